#pragma once
// Keyboard control of a menu: the arrow keys move the focus to the nearest
// pressable control in that direction, return (or space) presses it, escape
// and the back key go back: out of the panel that is up, else `onBack`.
// While a panel of `panels` is shown only its controls take the focus. The
// focused control is framed once the keyboard has been used; a pointer press
// hides the frame again.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class ScrollList;

class MenuNavigator : public engine::Component {
public:
    struct Panel {
        engine::Ref<engine::GameObject> panel;
        std::function<void()> back;  // empty: escape does nothing while it is up
    };
    engine::Ref<engine::GameObject> root;        // where the controls are (the canvas)
    std::vector<Panel> panels;                   // later entries lie above earlier ones
    std::function<void()> onBack;
    engine::Ref<engine::GameObject> focusFrame;  // framed around the focused control
    engine::Ref<engine::GameObject> firstFocus;  // focused first, when pressable
    engine::Ref<ScrollList> list;                // scrolled to a focused control inside it

    void Update() override;

    // The controls that can take the focus now, in tree order.
    std::vector<engine::GameObject*> Pressable() const;
    engine::GameObject* Focused() const;
    void Focus(engine::GameObject& control);
    // Moves the focus like an arrow key (dx, dy: -1, 0 or 1; y up).
    void Move(int dx, int dy);
    // Presses the focused control as a click would.
    void Press();
    void Back();

private:
    engine::Ref<engine::GameObject> focused_;
    bool keyboard_ = false;
    const Panel* TopPanel() const;
    void PlaceFrame();
};

}  // namespace game
