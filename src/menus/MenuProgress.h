#pragma once
// The progress changes the menus make, on the running game's store. Every
// change reads the balance at the moment it is made; an unlock is judged by
// the balance stored at the press, and its flag and deduction are one
// change of the store (data/Progress.h). Keys: data/StoreKeys.h.
#include <cstdint>
#include <string>

#include "data/StoreKeys.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"

namespace game::menus {

// Not progress: whether the title's "how to play" card has been seen.
inline constexpr const char* kHowToPlaySeen = "@menu/howToPlaySeen";

std::int32_t Balance();

// An unlock with coins, judged by the balance stored at the moment of the
// press: bought only when the price is less than the balance (strictly).
// Then, in one change of the store, the unlock flag (1), the deduction and,
// when `priceKey` is given, the price it was bought for. A press the balance
// cannot pay writes nothing.
struct Purchase {
    bool bought = false;
    std::int32_t before = 0;  // the balance when pressed
    std::int32_t after = 0;   // the balance stored now
};
Purchase BuyWithCoins(const std::string& unlockKey, std::int32_t price, const std::string& priceKey = "");

// Adds coins to the stored balance; returns the new balance.
std::int32_t AddCoins(std::int32_t amount);

// Writes an unlock flag (1) that was paid for some other way.
void UnlockForFree(const std::string& unlockKey);

// The shown balance after an unlock runs down from the balance before it,
// one step per frame, and ends on the stored balance (already reduced at the
// press); `running` is cleared when it ends.
engine::Routine CountCoinsDown(engine::Ref<engine::UiText> shown, std::int32_t start, std::int32_t price,
                               engine::RoutineId& running);

}  // namespace game::menus
