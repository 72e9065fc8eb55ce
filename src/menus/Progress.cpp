/*
 * Coins and unlock flags live as integers in the engine's store; nothing is cached here, so each
 * call sees what the last one wrote.
 */
#include "menus/Progress.h"

#include <limits>

#include "engine/Store.h"

namespace game::menus {

namespace keys {
std::string WeekUnlocked(int week) { return "week" + std::to_string(week) + "unlocked"; }
std::string WeekPrice(int week) { return "week" + std::to_string(week) + "price"; }
}  // namespace keys

std::int32_t Balance() { return engine::Store::GetInt(keys::kCoins); }

Purchase BuyWithCoins(const std::string& unlockKey, std::int32_t price) {
    Purchase p;
    p.before = p.after = engine::Store::GetInt(keys::kCoins);
    // A price equal to the balance buys nothing: at 100 coins a price of 100 is refused, while 99
    // is paid and leaves 1.
    if (!(price < p.before)) return p;
    p.after = p.before - price;
    engine::Store::SetInt(unlockKey, 1);
    engine::Store::SetInt(keys::kCoins, p.after);
    p.bought = true;
    return p;
}

std::int32_t AddCoins(std::int32_t amount) {
    // The sum is made in 64 bits so it can be clamped before narrowing: 2147483600 plus 100 stores
    // 2147483647 instead of overflowing.
    std::int64_t sum = static_cast<std::int64_t>(engine::Store::GetInt(keys::kCoins)) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) sum = std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) sum = std::numeric_limits<std::int32_t>::min();
    engine::Store::SetInt(keys::kCoins, static_cast<std::int32_t>(sum));
    return static_cast<std::int32_t>(sum);
}

void UnlockForFree(const std::string& unlockKey) { engine::Store::SetInt(unlockKey, 1); }

}  // namespace game::menus
