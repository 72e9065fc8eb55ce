#pragma once
// Frames the player's or the opponent's side of the stage by moving and
// scaling the whole stage (the camera stays where it is).
#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class CameraCtrl : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerPos;    // framing of the player's side
    engine::Ref<engine::GameObject> opponentPos;  // framing of the opponent's side
    bool focusedOnPlayer = false;
    engine::Ref<engine::GameObject> wholeScene;   // the object that holds the stage

    static constexpr float kFocusSeconds = 0.5f;

    void FocusOnPlayer();
    void FocusOnOpponent();

private:
    void FocusOn(engine::GameObject& marker);
};

}  // namespace game
