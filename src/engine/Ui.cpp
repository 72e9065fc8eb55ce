// Interface widgets: canvas scaling, rectangle layout, buttons and the
// pointer hit test.
#include "engine/Ui.h"

#include <algorithm>

#include "engine/HostImpl.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace engine {

namespace {
// Lays out widgets in screen pixels and decides which one a pointer meets. UiRect::ScreenRect
// works its rectangle out from its ancestors at each call, scaled by the nearest Canvas, so a
// change to an anchor or the screen shows at once. HostImpl::CanvasRoots lists the outermost
// canvases in drawing order, and HitTest walks their trees in that order, testing against the same
// rectangles. UiButton turns a press and a release over its rectangle into a click.
Rect ScreenArea() { return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

const Canvas* CanvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (auto* c = p->Get<Canvas>()) return c;
    return nullptr;
}
}  // namespace

float Canvas::ScaleFactor() const {
    if (referenceResolution.y <= 0) return 1;
    const float byHeight = static_cast<float>(Screen::Height()) / referenceResolution.y;
    if (!fitInside || referenceResolution.x <= 0) return byHeight;
    // On a 1080 x 2400 screen with a 540 x 960 reference, height gives 2.5 and width 2, so the
    // scale is 2.
    return std::min(byHeight, static_cast<float>(Screen::Width()) / referenceResolution.x);
}

Rect UiRect::ScreenRect() const {
    const GameObject& self = gameObject();
    // A canvas object fills the screen, whatever its own UiRect's anchors say.
    if (self.Get<Canvas>()) return ScreenArea();
    Rect parent = ScreenArea();
    // The nearest ancestor with a UiRect is the parent, and objects without one are passed over.
    // Reaching the canvas first leaves the whole screen.
    for (const GameObject* p = self.Parent(); p; p = p->Parent()) {
        if (p->Get<Canvas>()) break;
        if (auto* r = p->Get<UiRect>()) {
            parent = r->ScreenRect();
            break;
        }
    }
    const Canvas* canvas = CanvasOf(self);
    float scale = canvas ? canvas->ScaleFactor() : 1;
    // With the default values on a 1080 x 1920 screen the scale is 2: both anchors fall at (540,
    // 960), the size is 200 x 200 and the lower-left corner is (440, 860). Anchors set apart
    // stretch the widget, and sizeDelta then adds to their span or, when negative, insets it.
    float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
    float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
    float w = (ax1 - ax0) + sizeDelta.x * scale;
    float h = (ay1 - ay0) + sizeDelta.y * scale;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * scale;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * scale;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Vec3 UiRect::ScreenPosition() const {
    Rect r = ScreenRect();
    return {r.x + pivot.x * r.w, r.y + pivot.y * r.h, 0};
}

void UiSlider::SetValue(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

void UiButton::OnPointerDown(const PointerEvent& e) {
    if (!interactable) return;
    pressedInside_ = true;
    pressSecondsBefore_ = e.secondsBefore;
    // Runs a copy, since a handler may change the list while it is being walked.
    auto calls = onPointerDown;
    for (auto& f : calls)
        if (f) f();
}

void UiButton::OnPointerUp(const PointerEvent& e) {
    bool wasPressed = pressedInside_;
    // Cleared ahead of the interactable test, so a button switched off during a press doesn't stay
    // pressed.
    pressedInside_ = false;
    if (!interactable) return;
    auto calls = onPointerUp;
    for (auto& f : calls)
        if (f) f();
    // The up handlers above run even after CancelPress; only the click needs a press still held.
    if (!wasPressed) return;
    const UiRect* rect = gameObject().Get<UiRect>();
    // A button without a UiRect has no area to leave, so a release anywhere clicks.
    if (rect && !rect->ScreenRect().Contains(e.position)) return;
    auto clicks = onClick;
    for (auto& f : clicks)
        if (f) f();
}

std::vector<HostImpl::CanvasRoot> HostImpl::CanvasRoots() const {
    // The registered canvases (a few) in place of a walk over every object.
    struct Found {
        CanvasRoot root;
        std::vector<std::size_t> place;
    };
    std::vector<Found> found;
    for (Component* member : canvases) {
        GameObject& o = member->gameObject();
        if (!o.ActiveInHierarchy() || o.IsDestroyPending()) continue;
        // An object's first canvas stands for it.
        const Canvas* c = o.Get<Canvas>();
        if (c != member || !c->IsEnabled()) continue;
        // A canvas inside another canvas is drawn as part of the outer one.
        bool inner = false;
        // Any canvas further up counts here, even a disabled one.
        for (GameObject* p = o.Parent(); p && !inner; p = p->Parent()) inner = p->Get<Canvas>() != nullptr;
        if (inner) continue;
        std::vector<std::size_t> place = TreePlace(o);
        if (place.empty()) continue;  // in neither scene
        found.push_back({{c, &o}, std::move(place)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.place < b.place; });
    std::vector<CanvasRoot> roots;
    roots.reserve(found.size());
    for (auto& f : found) roots.push_back(f.root);
    // Must be stable: canvases of equal sortingOrder keep the tree order from the sort above.
    std::stable_sort(roots.begin(), roots.end(), [](const CanvasRoot& a, const CanvasRoot& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    return roots;
}

// The topmost raycast target under the point: canvases by sorting order (the
// last drawn wins), widgets in tree order (later siblings on top).
GameObject* HostImpl::HitTest(Vec2 point) const {
    GameObject* hit = nullptr;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        // ActiveSelf is enough, because the roots are active in the hierarchy and the walk never
        // goes below an inactive object.
        if (!o.ActiveSelf() || o.IsDestroyPending()) return;
        const UiRect* rect = o.Get<UiRect>();
        if (rect) {
            bool target = false;
            // The interactable flag isn't asked, so a button that is switched off still takes the
            // press from whatever lies beneath.
            for (auto* b : o.GetAll<UiButton>())
                if (b->IsEnabled()) target = true;
            for (auto* img : o.GetAll<UiImage>())
                if (img->IsEnabled() && img->raycastTarget) target = true;
            // Each later match replaces the earlier one, so the walk must run to its end.
            if (target && rect->ScreenRect().Contains(point)) hit = &o;
        }
        // Children are tried even when the point misses their parent, as they may reach outside
        // its rectangle.
        for (auto& child : o.Children()) walk(*child);
    };
    for (auto& c : CanvasRoots()) walk(*c.object);
    return hit;
}

}  // namespace engine
