/*
 * Turns pointer drags, the wheel and requests to show an object into one clamped offset, which
 * SetOffset applies to the content's anchored position. Update follows a single pointer from press
 * to release and treats it as a drag once it has moved past the threshold. Pointer positions and
 * rectangles are in screen pixels while offsets are in reference pixels, so distances are divided
 * by Scale on the way.
 */
#include "menus/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace game {

namespace {
bool IsInside(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}
void CancelPresses(engine::GameObject& o) {
    for (auto* b : o.GetAll<engine::UiButton>()) b->CancelPress();
    for (auto& child : o.Children()) CancelPresses(*child);
}
}  // namespace

float ScrollList::Scale() const {
    for (const engine::GameObject* p = &gameObject(); p; p = p->Parent())
        if (auto* c = p->Get<engine::Canvas>()) return c->ScaleFactor();
    return 1;
}

float ScrollList::ViewportHeight() const {
    auto* rect = gameObject().Get<engine::UiRect>();
    return rect ? rect->ScreenRect().h / Scale() : 0;
}

// Content shorter than the viewport gives 0, which keeps the clamp range in SetOffset valid and
// the list at its top.
float ScrollList::MaxOffset() const { return std::max(0.0f, contentHeight - ViewportHeight()); }

void ScrollList::SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, MaxOffset());
    if (content)
        if (auto* r = content->Get<engine::UiRect>()) r->anchoredPosition.y = offset_;
    if (onScroll) onScroll();
}

void ScrollList::ScrollIntoView(const engine::GameObject& object) {
    auto* view = gameObject().Get<engine::UiRect>();
    auto* target = object.Get<engine::UiRect>();
    if (!view || !target || !IsInside(&object, gameObject())) return;
    engine::Rect v = view->ScreenRect(), t = target->ScreenRect();
    const float margin = 8 * Scale();
    float shift = 0;  // screen pixels the content must move up
    // Screen y grows upward, so t.y is the bottom edge. At scale 1, with a view bottom of 100 and
    // a target bottom of 90, the shift is 108 - 90 = 18 and the offset grows by 18.
    if (t.y < v.y + margin) shift = (v.y + margin) - t.y;
    else if (t.y + t.h > v.y + v.h - margin) shift = (v.y + v.h - margin) - (t.y + t.h);
    if (shift != 0) SetOffset(offset_ + shift / Scale());
}

void ScrollList::Update() {
    auto* view = gameObject().Get<engine::UiRect>();
    if (!view) return;
    engine::Rect area = view->ScreenRect();

    if (pointer_ < 0) {
        for (int id = 0; id <= 10; ++id) {
            if (!engine::Input::GetPointerDown(id)) continue;
            engine::Vec2 p = engine::Input::PointerPosition(id);
            engine::GameObject* hit = engine::Input::PointerTarget(id);
            // Only a press on the list itself (not on a panel above it) scrolls it.
            if (!area.Contains(p) || (hit && !IsInside(hit, gameObject()))) continue;
            pointer_ = id;
            pressY_ = p.y;
            pressOffset_ = offset_;
            dragging_ = false;
            break;
        }
    }
    if (pointer_ >= 0) {
        float y = engine::Input::PointerPosition(pointer_).y;
        if (!dragging_ && std::fabs(y - pressY_) > dragThreshold) {
            dragging_ = true;
            // Runs once per drag, on the frame the threshold is passed, so the button under the
            // finger does not click on release.
            if (content) CancelPresses(*content);
        }
        // Measured from the press, not from the last frame, so clamping at an end adds no drift:
        // pressed at offset 100 and moved up 50 pixels at scale 2, the offset is 125.
        if (dragging_) SetOffset(pressOffset_ + (y - pressY_) / Scale());
        // Tested after the move, so the last position before release still counts.
        if (!engine::Input::GetPointer(pointer_)) {
            pointer_ = -1;
            dragging_ = false;
        }
    }

    float wheel = engine::Input::MouseScrollDelta();
    if (wheel != 0 && area.Contains(engine::Input::PointerPosition(0))) SetOffset(offset_ - wheel * wheelStep);
}

}  // namespace game
