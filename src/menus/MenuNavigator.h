#pragma once
// Keyboard control of a screen: the arrow keys move the focus to the nearest
// pressable control in that direction, tab to the next one in the screen's
// order (the order its controls were built in, so a new control joins by
// itself), return (or space) presses it, escape and the back key go back:
// out of the panel that is up, else `onBack`. While a panel of `panels` is
// shown only its controls take the focus. The first key shows the focus on
// the main action (the panel's `first`, else `firstFocus`, else the first
// control). The focused control is framed once the keyboard has been used,
// and marked (UiButton::focused); a pointer press hides the frame again.
// While the keyboard is in use the focus never goes missing: when its
// control goes, the main action of what is up takes it.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class UiButton;
}

namespace game {

class ScrollList;

class MenuNavigator : public engine::Component {
public:
    struct Panel {
        engine::Ref<engine::GameObject> panel;
        std::function<void()> back;  // empty: escape does nothing while it is up
        engine::Ref<engine::GameObject> first;  // focused first while it is up, when pressable
    };
    engine::Ref<engine::GameObject> root;        // where the controls are (the canvas)
    std::vector<Panel> panels;                   // later entries lie above earlier ones
    std::function<void()> onBack;
    engine::Ref<engine::GameObject> focusFrame;  // framed around the focused control
    engine::Ref<engine::GameObject> firstFocus;  // focused first, when pressable
    // Tried in turn when `firstFocus` cannot be pressed (a locked week: its UNLOCK).
    std::vector<engine::Ref<engine::GameObject>> thenFocus;
    engine::Ref<ScrollList> list;                // scrolled to a focused control inside it
    // Only the panels take the keyboard: with none up the keys are the
    // screen's own (the lanes of a song).
    bool panelsOnly = false;
    // While it reads true the keys belong to someone else (a key being
    // bound): the navigator leaves them alone.
    std::function<bool()> keysTaken;

    void Update() override;

    // The controls that can take the focus now, in tree order.
    std::vector<engine::GameObject*> Pressable() const;
    engine::GameObject* Focused() const;
    void Focus(engine::GameObject& control);
    // Moves the focus like an arrow key (dx, dy: -1, 0 or 1; y up); with
    // nothing focused, shows the focus on the main action.
    void Move(int dx, int dy);
    // Moves the focus to the next control in order, after the last to the first.
    void Next();
    // Presses the focused control as a click would.
    void Press();
    void Back();

private:
    engine::Ref<engine::GameObject> focused_;
    engine::Ref<engine::UiButton> marked_;
    bool keyboard_ = false;
    const Panel* TopPanel() const;
    engine::GameObject* FirstFocus(const std::vector<engine::GameObject*>& candidates) const;
    void PlaceFrame();
};

}  // namespace game
