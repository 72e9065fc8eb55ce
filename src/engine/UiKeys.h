#pragma once
// The keyboard on a dialog drawn over the game (a house advert, the rating
// prompt): the arrow keys and tab move a gold frame over its controls in the
// order they were built, return (or space) presses the framed one, escape
// calls `onEscape`. The first key shows the frame on `first` when it can be
// pressed, else on the first control. Put it on the dialog's root (the
// object with its canvas). While one is up the game's own screens leave the
// keys alone (UiKeys::Up).
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class UiButton;

class UiKeys : public Component {
public:
    Ref<UiButton> first;
    std::function<void()> onEscape;  // empty: escape does nothing
    // Reads the keys the host holds back from the game while a full-screen
    // advert covers it (Input::GetAdvertKeyDown), not the game's keys.
    bool advertKeys = false;

    void Start() override;
    void Update() override;

    // Whether a dialog with its own keyboard is up over the game.
    static bool Up();

private:
    Ref<UiButton> focused_;
    Ref<GameObject> frame_;
    bool KeyDown(int key) const;
    void Mark(UiButton* button);
    void PlaceFrame(UiButton* button);
};

}  // namespace engine
