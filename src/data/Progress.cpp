#include "data/Progress.h"

#include <algorithm>
#include <limits>

#include "data/StoreKeys.h"
#include "engine/Store.h"

namespace data {
namespace {

std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t ChangeCoins(platform::KeyValueStore& store, std::int64_t delta) {
    std::int32_t balance = 0;
    store.Update([&](platform::KeyValueStore& keys) {
        balance = Saturated(static_cast<std::int64_t>(keys.GetInt(keys::coins.name)) + delta);
        keys.SetInt(keys::coins.name, balance);
    });
    return balance;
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
        if (keys.GetInt(keys::coins.name) == 0) keys.SetInt(keys::coins.name, kStartingCoins);
        keys.SetInt(keys::week0Unlocked.name, kUnlocked);
        for (int n = 1; n <= kFirstRunLastWeek; ++n) {
            keys.SetInt(keys::WeekUnlocked(n), 0);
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
            keys.SetInt(keys::SongPrice(song.name), song.price);
            keys.SetInt(keys::SongUnlocked(song.name), 0);
        }
        keys.SetInt(keys::runForFirstTime.name, kDoneMark);
    });
    return ran;
}

std::int32_t Unlock(platform::KeyValueStore& store, const std::string& unlockKey, std::int32_t price) {
    std::int32_t balance = 0;
    store.Update([&](platform::KeyValueStore& keys) {
        keys.SetInt(unlockKey, kUnlocked);
        balance = ChangeCoins(keys, -static_cast<std::int64_t>(price));
    });
    return balance;
}

}  // namespace data
