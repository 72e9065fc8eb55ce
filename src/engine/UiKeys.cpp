/*
 * Gives a dialog keyboard focus, working it out afresh from the live objects each frame. Update
 * collects the pressable buttons, finds the focused one among them and lets the keys move or press
 * it. Mark then keeps the buttons' flags and PlaceFrame moves the frame that Start built. Handlers
 * may destroy the dialog, so Update returns straight after running them.
 */
#include "engine/UiKeys.h"

#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "engine/UiParts.h"

namespace engine {

namespace {

// Goes depth first, a parent before its children. An inactive or dying object drops its whole
// subtree, while a disabled button is skipped alone. PlaceFrame relies on the UiRect test made
// here.
void Collect(GameObject& o, std::vector<UiButton*>& out) {
    if (!o.ActiveSelf() || o.IsDestroyPending()) return;
    if (auto* b = o.Get<UiButton>(); b && b->IsEnabled() && b->interactable && o.Get<UiRect>()) out.push_back(b);
    for (auto& child : o.Children()) Collect(*child, out);
}

}  // namespace

bool UiKeys::Up() {
    UiKeys* keys = FindObjectOfType<UiKeys>();
    return keys && keys->IsActiveAndEnabled();
}

bool UiKeys::KeyDown(int key) const {
    const Key k = static_cast<Key>(key);
    return advertKeys ? Input::GetAdvertKeyDown(k) : Input::GetKeyDown(k);
}

void UiKeys::Start() {
    // The frame: four gold edges, last on the dialog so that it is drawn over it.
    GameObject& frame = ui::Rect(gameObject(), "FocusFrame", {0, 0}, {10, 10});
    struct Edge {
        Vec2 min, max, size;
    };
    // Anchors stretch each edge along the frame and sizeDelta adds only its thickness, so
    // PlaceFrame need resize just the frame.
    for (Edge e : {Edge{{0, 1}, {1, 1}, {0, 5}}, Edge{{0, 0}, {1, 0}, {0, 5}}, Edge{{0, 0}, {0, 1}, {5, 0}},
                   Edge{{1, 0}, {1, 1}, {5, 0}}}) {
        GameObject& bar = ui::Rect(frame, "Edge", {0, 0}, {0, 0});
        auto* r = bar.Get<UiRect>();
        r->anchorMin = e.min;
        r->anchorMax = e.max;
        r->sizeDelta = e.size;
        ui::Image(bar, nullptr, Color::Hex(0xffd23f));
    }
    frame.SetActive(false);
    frame_ = frame;
}

void UiKeys::Update() {
    std::vector<UiButton*> controls;
    Collect(gameObject(), controls);
    UiButton* current = nullptr;
    // If the focused button has since been hidden or disabled it is not in the list, so current
    // stays null and the frame goes.
    for (auto* c : controls) current = c == focused_.get() ? c : current;
    auto step = [&](int by) {
        if (controls.empty()) return;
        if (!current) {
            current = controls.front();
            for (auto* c : controls) current = c == first.get() ? c : current;
            return;
        }
        std::size_t i = 0;
        while (controls[i] != current) ++i;
        const std::size_t n = controls.size();
        // Adding n keeps the sum from dropping below zero: with 3 controls, i = 0 and by = -1 give
        // (0 + 3 + 2) % 3 = 2, the last one.
        current = controls[(i + n + static_cast<std::size_t>(by + static_cast<int>(n))) % n];
    };
    if (KeyDown(static_cast<int>(Key::Right)) || KeyDown(static_cast<int>(Key::Down)) ||
        KeyDown(static_cast<int>(Key::Tab)))
        step(1);
    if (KeyDown(static_cast<int>(Key::Left)) || KeyDown(static_cast<int>(Key::Up))) step(-1);
    if (KeyDown(static_cast<int>(Key::Enter)) || KeyDown(static_cast<int>(Key::Space))) {
        if (current) {
            Mark(current);
            auto calls = current->onClick;  // a press may take the dialog down
            for (auto& call : calls)
                if (call) call();
            return;
        }
        // With nothing framed yet, this key only brings up the frame.
        step(1);
    }
    if (KeyDown(static_cast<int>(Key::Escape)) || KeyDown(static_cast<int>(Key::Backspace))) {
        if (onEscape) {
            auto escape = onEscape;  // it may take the dialog down
            escape();
            return;
        }
    }
    Mark(current);
    PlaceFrame(current);
}

void UiKeys::Mark(UiButton* button) {
    if (focused_.get() == button) return;
    if (focused_) focused_->focused = false;
    focused_ = button;
    if (button) button->focused = true;
}

void UiKeys::PlaceFrame(UiButton* button) {
    GameObject* f = frame_.get();
    if (!f) return;
    f->SetActive(button != nullptr);
    if (!button) return;
    auto* box = f->Get<UiRect>();
    const Canvas* canvas = gameObject().Get<Canvas>();
    const float k = canvas ? canvas->ScaleFactor() : 1;
    const Rect r = button->gameObject().Get<UiRect>()->ScreenRect();
    const float pad = 6;
    box->anchorMin = box->anchorMax = box->pivot = {0, 0};
    // Screen pixels are divided by the canvas scale: at scale 2, x = 100 and w = 200 give position
    // 44 and width 112.
    box->anchoredPosition = {r.x / k - pad, r.y / k - pad};
    box->sizeDelta = {r.w / k + 2 * pad, r.h / k + 2 * pad};
}

}  // namespace engine
