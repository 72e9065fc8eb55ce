/*
 * Turns key presses into focus moves and button clicks. Each Update first lets a pointer press end
 * keyboard mode, then handles the keys, then repairs a lost focus and places the frame last, so
 * the frame matches the outcome of that same frame. The set of pressable controls is not cached:
 * Pressable walks the tree anew for each question, and Focused checks the remembered control
 * against it, so controls that are hidden, disabled or covered by a panel drop out by themselves.
 */
#include "menus/MenuNavigator.h"

#include <cmath>
#include <limits>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "engine/UiKeys.h"
#include "menus/ScrollList.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Key;

// The root counts as inside itself, so a panel that is its own button can take the focus.
bool IsInside(const GameObject* o, const GameObject& root) {
    for (; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

// Needs a UiRect on the object; Pressable admits only controls that have one.
engine::Vec2 Centre(const GameObject& o) {
    engine::Rect r = o.Get<engine::UiRect>()->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

float CanvasScale(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (auto* c = p->Get<engine::Canvas>()) return c->ScaleFactor();
    return 1;
}

}  // namespace

// Searched from the back because later entries lie on top. The result points into `panels`, so it
// must not be kept across a change of that vector.
const MenuNavigator::Panel* MenuNavigator::TopPanel() const {
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (it->panel && it->panel->ActiveInHierarchy()) return &*it;
    return nullptr;
}

std::vector<GameObject*> MenuNavigator::Pressable() const {
    std::vector<GameObject*> out;
    if (!root) return out;
    const Panel* top = TopPanel();
    if (!top && panelsOnly) return out;
    // Parents come before their children. An inactive object cuts off its whole branch, while a
    // disabled button is only left out itself and its children are still visited. A panel's
    // controls are found only if the panel lies under `root`.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.ActiveSelf() || o.IsDestroyPending()) return;
        if (auto* b = o.Get<engine::UiButton>(); b && b->IsEnabled() && b->interactable && o.Get<engine::UiRect>())
            if (!top || IsInside(&o, *top->panel)) out.push_back(&o);
        for (auto& child : o.Children()) walk(*child);
    };
    if (root->ActiveInHierarchy()) walk(*root);
    return out;
}

// Reports null while the remembered control cannot be pressed, but leaves `focused_` as it is, so
// the control counts again if it becomes pressable before another takes the focus.
GameObject* MenuNavigator::Focused() const {
    GameObject* f = focused_.get();
    if (!f) return nullptr;
    for (GameObject* p : Pressable())
        if (p == f) return f;
    return nullptr;
}

void MenuNavigator::Focus(GameObject& control) {
    focused_ = control;
    if (list) list->ScrollIntoView(control);
}

// Null only for an empty list, which is why Next and Move check for that before they dereference
// the result.
GameObject* MenuNavigator::FirstFocus(const std::vector<GameObject*>& candidates) const {
    if (candidates.empty()) return nullptr;
    auto pressable = [&](GameObject* wanted) {
        for (GameObject* c : candidates)
            if (wanted && c == wanted) return c;
        return static_cast<GameObject*>(nullptr);
    };
    if (const Panel* top = TopPanel()) {
        GameObject* first = pressable(top->first.get());
        return first ? first : candidates.front();
    }
    if (GameObject* first = pressable(firstFocus.get())) return first;
    for (const auto& then : thenFocus)
        if (GameObject* next = pressable(then.get())) return next;
    return candidates.front();
}

void MenuNavigator::Next() {
    std::vector<GameObject*> candidates = Pressable();
    if (candidates.empty()) return;
    GameObject* current = Focused();
    if (!current) {
        Focus(*FirstFocus(candidates));
        return;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == current) {
            // The remainder wraps the end round: with three controls, index 2 leads to 0.
            Focus(*candidates[(i + 1) % candidates.size()]);
            return;
        }
}

void MenuNavigator::Move(int dx, int dy) {
    std::vector<GameObject*> candidates = Pressable();
    if (candidates.empty()) return;
    GameObject* current = Focused();
    if (!current) {
        Focus(*FirstFocus(candidates));
        return;
    }
    engine::Vec2 from = Centre(*current);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* c : candidates) {
        if (c == current) continue;
        engine::Vec2 to = Centre(*c);
        float vx = to.x - from.x, vy = to.y - from.y;
        float along = vx * static_cast<float>(dx) + vy * static_cast<float>(dy);
        // Drops controls behind the current one or level with it; a move of (0, 0) therefore
        // changes nothing once something is focused.
        if (along <= 1) continue;
        float across = std::fabs(vx * static_cast<float>(dy) - vy * static_cast<float>(dx));
        // Sideways distance costs double, so a control nearly in line beats a closer one off to
        // the side. Going right, an offset of (100, 10) scores 100 + 20 = 120 and (60, 50) scores
        // 60 + 100 = 160, so the first wins. Equal scores keep the earlier control in tree order.
        float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (best) Focus(*best);
}

void MenuNavigator::Press() {
    GameObject* f = Focused();
    if (!f) return;
    auto* b = f->Get<engine::UiButton>();
    // The handlers run from a copy, since one of them may alter the button's list or destroy the
    // button.
    auto calls = b->onClick;
    for (auto& call : calls)
        if (call) call();
}

void MenuNavigator::Back() {
    if (const Panel* top = TopPanel()) {
        // A panel without a `back` still swallows the key; `onBack` is not reached while any panel
        // is up.
        if (top->back) top->back();
        return;
    }
    if (onBack) onBack();
}

void MenuNavigator::Update() {
    for (int id = 0; id <= 10; ++id)
        if (engine::Input::GetPointerDown(id)) keyboard_ = false;
    // The keys belong to someone else: a key being bound, the lanes of a
    // song with no panel up, a dialog over the screen (the rating prompt).
    if ((keysTaken && keysTaken()) || (panelsOnly && !TopPanel()) || engine::UiKeys::Up()) {
        // Still needed here, so that a pointer press hides the frame even while the keys are not
        // the navigator's.
        PlaceFrame();
        return;
    }
    struct Step {
        Key key;
        int dx, dy;
    };
    for (Step s : {Step{Key::Left, -1, 0}, Step{Key::Right, 1, 0}, Step{Key::Up, 0, 1}, Step{Key::Down, 0, -1}}) {
        if (!engine::Input::GetKeyDown(s.key)) continue;
        keyboard_ = true;
        Move(s.dx, s.dy);
    }
    if (engine::Input::GetKeyDown(Key::Tab)) {
        keyboard_ = true;
        Next();
    }
    if (engine::Input::GetKeyDown(Key::Enter) || engine::Input::GetKeyDown(Key::Space)) {
        keyboard_ = true;
        // With no focus yet, the first press only shows where it is; pressing again activates the
        // control.
        if (!Focused()) Move(0, 0);
        else Press();
    }
    if (engine::Input::GetKeyDown(Key::Escape) || engine::Input::GetKeyDown(Key::Backspace)) {
        keyboard_ = true;
        Back();
    }
    // A player on the keyboard keeps a focus: when the focused control goes
    // (a panel opens or closes over it) the focus moves to the main action.
    if (keyboard_ && !Focused())
        if (GameObject* first = FirstFocus(Pressable())) Focus(*first);
    PlaceFrame();
}

void MenuNavigator::PlaceFrame() {
    GameObject* f = keyboard_ ? Focused() : nullptr;
    engine::UiButton* button = f ? f->Get<engine::UiButton>() : nullptr;
    // The mark moves only when the button changes, and the old one is cleared first so that two
    // are not marked at once.
    if (marked_.get() != button) {
        if (marked_) marked_->focused = false;
        marked_ = button ? engine::Ref<engine::UiButton>(*button) : engine::Ref<engine::UiButton>();
    }
    if (button) button->focused = true;
    if (!focusFrame) return;
    focusFrame->SetActive(f != nullptr);
    if (!f) return;
    auto* frame = focusFrame->Get<engine::UiRect>();
    if (!frame) return;
    engine::Rect r = f->Get<engine::UiRect>()->ScreenRect();
    // Screen pixels are divided by the canvas scale to get canvas units. At scale 2, a control at
    // x 300 and 200 wide gives a frame at 150 - 6 = 144, with width 100 + 12 = 112.
    float k = CanvasScale(*focusFrame);
    const float pad = 6;
    frame->anchorMin = frame->anchorMax = {0, 0};
    frame->pivot = {0, 0};
    frame->anchoredPosition = {r.x / k - pad, r.y / k - pad};
    frame->sizeDelta = {r.w / k + 2 * pad, r.h / k + 2 * pad};
}

}  // namespace game
