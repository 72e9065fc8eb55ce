#pragma once
// Scripted stage events: the player's scared pose, a figure walking on, and
// the swap of the player character for a replacement.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class CustomEvents : public engine::Component {
public:
    // Delays in ms: 0 the scared pose, 1 the walk-on, 2 the character swap.
    std::vector<float> durList;
    engine::Ref<engine::GameObject> blueWalkObj;
    engine::Ref<engine::GameObject> blueTargetPos;
    engine::Ref<engine::GameObject> boxPlayer;

    // The song whose start runs the scripted events.
    static constexpr const char* kEventSong = "Odd Friend";
    static constexpr float kWalkSeconds = 3.0f;

    // Called when the song starts: starts the three delayed events (one per
    // delay in durList) when the chart's song is named kEventSong, nothing
    // for any other song.
    void CustomEventStart();

    engine::Routine WaitThenPlayScared();
    engine::Routine WaitThenBlayBlue();
    engine::Routine WaitThenPlayBox();
    engine::Routine WaitThenPlayBox(float dur);

private:
    float DelaySeconds(size_t index) const;
    void SwapCharacter();
};

}  // namespace game
