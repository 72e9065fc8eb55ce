/*
 * Draws recent timing errors as ticks along a bar. Record places and colours a tick and resets its
 * age, and Update ages the ticks in unscaled time and hides them. The tick list is a ring matched
 * by index to state_, so both must stay the same length. The setting is read once, in Start.
 */
#include "engine/Object.h"
#include "gameplay/HitErrorMeter.h"

#include <algorithm>
#include <string>

#include "data/PlayerSettings.h"
#include "engine/Time.h"

namespace game {

namespace {

engine::Color RatingColor(const std::string& judgement) {
    if (judgement == "perfect") return engine::Color::Hex(0xFFFFFF);
    if (judgement == "good") return engine::Color::Hex(0x5BE37D);
    return engine::Color::Hex(0xFF8A5C);
}

}  // namespace

void HitErrorMeter::Start() {
    shown_ = settings::HitMeterShown();
    // A fresh Tick is already far past kFadeSeconds, so a tick left active in the scene is hidden
    // by the first Update.
    state_.assign(ticks.size(), Tick{});
    // The bar's own pieces show with the setting; ticks show as hits come.
    for (auto& child : gameObject().Children()) {
        bool isTick = false;
        for (auto& t : ticks)
            if (t && &t->gameObject() == child.get()) isTick = true;
        if (!isTick) child->SetActive(shown_);
    }
}

void HitErrorMeter::Record(double errorSeconds, const std::string& judgement) {
    if (!shown_ || !gameObject().ActiveInHierarchy() || ticks.empty()) return;
    if (state_.size() != ticks.size()) state_.assign(ticks.size(), Tick{});
    const int i = next_;
    // The slot moves on before the null check, so an empty slot uses up one hit and does not block
    // the ring.
    next_ = (next_ + 1) % static_cast<int>(ticks.size());
    newest_ = i;
    engine::UiImage* tick = ticks[static_cast<size_t>(i)].get();
    if (!tick) return;
    // Errors beyond the range stick to the bar's end. 0.05 s late gives 0.25, which is 42.5 to the
    // right at a halfWidth of 170.
    const double k = std::clamp(errorSeconds / kRangeSeconds, -1.0, 1.0);
    if (auto* rect = tick->gameObject().Get<engine::UiRect>())
        rect->anchoredPosition.x = static_cast<float>(k) * halfWidth;
    tick->color = RatingColor(judgement);
    tick->gameObject().SetActive(true);
    state_[static_cast<size_t>(i)].age = 0;
}

void HitErrorMeter::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    for (size_t i = 0; i < ticks.size() && i < state_.size(); ++i) {
        engine::UiImage* tick = ticks[i].get();
        if (!tick || !tick->gameObject().ActiveSelf()) continue;
        Tick& t = state_[i];
        t.age += dt;
        if (t.age >= kFadeSeconds) {
            tick->gameObject().SetActive(false);
            continue;
        }
        // The age test above keeps this factor over 0, so the cast never sees a negative value; at
        // 1.5 s the alpha is 115.
        tick->color = tick->color.WithAlpha(static_cast<std::uint8_t>(230 * (1 - t.age / kFadeSeconds)));
    }
}

float HitErrorMeter::NewestTickX() const {
    if (newest_ < 0 || !ticks[static_cast<size_t>(newest_)]) return 0;
    auto* rect = ticks[static_cast<size_t>(newest_)]->gameObject().Get<engine::UiRect>();
    return rect ? rect->anchoredPosition.x : 0;
}

int HitErrorMeter::TicksShown() const {
    int n = 0;
    for (auto& t : ticks)
        if (t && t->gameObject().ActiveSelf()) ++n;
    return n;
}

}  // namespace game
