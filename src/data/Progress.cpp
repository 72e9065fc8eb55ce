/*
 * Makes the changes to saved progress, grouping those that belong together in one store Update.
 * Each first-run function tests its mark inside the callback, fills in the starting values and
 * sets the mark, so a later call changes nothing. Every change by an amount of coins ends in the
 * AddInt of the first ChangeCoins.
 */
#include "data/Progress.h"

#include "data/StoreKeys.h"
#include "engine/Store.h"

namespace data {

std::int32_t ChangeCoins(platform::KeyValueStore& store, std::int64_t delta) {
    // An amount, not a new balance: a change that waits to be saved adds to
    // what another copy of the game saved meanwhile.
    return store.AddInt(keys::coins.name, delta);
}

std::int32_t ChangeCoins(std::int64_t delta) {
    std::int32_t balance = 0;
    engine::Store::Update([&](platform::KeyValueStore& keys) { balance = ChangeCoins(keys, delta); });
    return balance;
}

bool RunStoryFirstRun(platform::KeyValueStore& store) {
    bool ran = false;
    store.Update([&](platform::KeyValueStore& keys) {
        if (keys.GetInt(keys::weekRunFirstTime.name) != 0) return;
        ran = true;
        // Coins already held at the first run are kept; the grant replaces only a balance of 0.
        if (keys.GetInt(keys::coins.name) == 0) keys.SetInt(keys::coins.name, kStartingCoins);
        keys.SetInt(keys::week0Unlocked.name, kUnlocked);
        for (int n = 1; n <= kFirstRunLastWeek; ++n) {
            keys.SetInt(keys::WeekUnlocked(n), 0);
            // The price grows with the week number: week 3 costs three steps.
            keys.SetInt(keys::WeekPrice(n), n * kWeekPriceStep);
        }
        keys.SetInt(keys::weekRunFirstTime.name, kDoneMark);
    });
    return ran;
}

bool RunFreePlayFirstRun(platform::KeyValueStore& store, const std::vector<SongPrice>& songs) {
    bool ran = false;
    store.Update([&](platform::KeyValueStore& keys) {
        if (keys.GetInt(keys::runForFirstTime.name) != 0) return;
        ran = true;
        for (const SongPrice& song : songs) {
            if (!SongNameClash(song.name).empty()) continue;  // its keys are other keys of the store
            keys.SetInt(keys::SongPrice(song.name), song.price);
            keys.SetInt(keys::SongUnlocked(song.name), 0);
        }
        keys.SetInt(keys::runForFirstTime.name, kDoneMark);
    });
    return ran;
}

std::int32_t Unlock(platform::KeyValueStore& store, const std::string& unlockKey, std::int32_t price) {
    // A price of -50 becomes 0, so the flag is still set and the balance stays as it was. The
    // balance is not compared with the price here.
    if (price < 0) price = 0;  // an unlock never adds coins
    std::int32_t balance = 0;
    store.Update([&](platform::KeyValueStore& keys) {
        keys.SetInt(unlockKey, kUnlocked);
        balance = ChangeCoins(keys, -static_cast<std::int64_t>(price));
    });
    return balance;
}

}  // namespace data
