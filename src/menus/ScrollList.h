#pragma once
// A vertical list that scrolls by drag (mouse or finger), by the wheel, and
// to whatever control the keyboard focuses. It sits on the viewport object;
// `content` is its child anchored at the viewport's top, moved up by the
// scroll offset. A press that turns into a drag clicks nothing.
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class ScrollList : public engine::Component {
public:
    engine::Ref<engine::GameObject> content;
    float contentHeight = 0;    // reference pixels
    float wheelStep = 90;       // reference pixels per wheel step
    float dragThreshold = 12;   // screen pixels before a press becomes a drag
    // Called whenever the offset is set (a list that builds only the rows in
    // view brings them up to date here, before anything is drawn or hit).
    std::function<void()> onScroll;

    void Update() override;

    float Offset() const { return offset_; }
    float MaxOffset() const;
    float ViewportHeight() const;  // reference pixels
    void SetOffset(float offset);  // clamped to 0..MaxOffset
    // Scrolls the least that shows the object whole (it must lie in `content`).
    void ScrollIntoView(const engine::GameObject& object);

private:
    float offset_ = 0;
    int pointer_ = -1;
    float pressY_ = 0, pressOffset_ = 0;
    bool dragging_ = false;
    float Scale() const;  // screen pixels per reference pixel
};

}  // namespace game
