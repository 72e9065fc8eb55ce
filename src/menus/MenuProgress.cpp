/*
 * Reads and changes the coin balance and unlock flags in the store, and animates the shown balance
 * after a purchase.
 */
#include "menus/MenuProgress.h"

#include "data/Progress.h"
#include "engine/Store.h"

namespace game::menus {

std::int32_t Balance() { return engine::Store::GetInt(data::keys::coins.name); }

Purchase BuyWithCoins(const std::string& unlockKey, std::int32_t price, const std::string& priceKey) {
    Purchase p;
    // The check and the writes share one update, so the balance that was judged is the one
    // reduced.
    engine::Store::Update([&](platform::KeyValueStore& keys) {
        p.before = p.after = keys.GetInt(data::keys::coins.name);
        if (!(price < p.before)) return;
        if (!priceKey.empty()) keys.SetInt(priceKey, price);
        p.after = data::Unlock(keys, unlockKey, price);
        p.bought = true;
    });
    return p;
}

std::int32_t AddCoins(std::int32_t amount) { return data::ChangeCoins(amount); }

void UnlockForFree(const std::string& unlockKey) { engine::Store::SetInt(unlockKey, data::kUnlocked); }

engine::Routine CountCoinsDown(engine::Ref<engine::UiText> shown, std::int32_t start, std::int32_t price,
                               engine::RoutineId& running) {
    // A price of 1000 gives steps of 40 over 26 frames, from `start` down to `start` - 1000. Below
    // 25 the step is 0 and `start` shows for one frame.
    const std::int32_t step = price / 25;
    const std::int32_t last = step > 0 ? price / step : 0;
    for (std::int32_t i = 0; i <= last; ++i) {
        if (shown) shown->text = std::to_string(start - i * step);
        co_await engine::end_of_frame();
    }
    // This is the caller's own variable, so it must outlive the routine.
    running = {};
    if (shown) shown->text = std::to_string(Balance());
}

}  // namespace game::menus
