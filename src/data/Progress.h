#pragma once
// The changes of saved progress that belong together, each one change of the
// store (platform::KeyValueStore::Update): read at the moment of the change,
// written back at once, on disk together or not at all. Keys: StoreKeys.h.
//
// Every change of the coin balance goes through ChangeCoins:
//   first run of the week selector with a balance of 0   set to 10000 (RunStoryFirstRun)
//   a coin-shop rewarded video or offerwall succeeds      + 1000
//   the win or lose panel of a song opens                 + 100 to 299
//   the claim on that panel pays                          + 4 x that amount
//   a week or song unlocked with coins                    - its price (Unlock)
// The balance stays within the 32-bit range: a change that would pass the
// largest (or smallest) value stops at it instead of wrapping. A negative
// balance is kept as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyValueStore.h"

namespace data {

// Adds `delta` (negative takes coins) to the balance; returns the new balance.
std::int32_t ChangeCoins(platform::KeyValueStore& store, std::int64_t delta);
// The same on the running game's store.
std::int32_t ChangeCoins(std::int64_t delta);

// First run of the story week selector, when "weekrunfirsttime" reads 0: the
// starting grant if the balance reads 0, week 0 unlocked, weeks 1 to 5 locked
// with their prices, then the mark. Returns whether it ran (false: done before).
bool RunStoryFirstRun(platform::KeyValueStore& store);

// First run of the free-play list, when "runForFirstTime" reads 0: for each
// song in list order its price key, then its lock flag 0; then the mark.
struct SongPrice {
    std::string name;
    std::int32_t price = 0;
};
bool RunFreePlayFirstRun(platform::KeyValueStore& store, const std::vector<SongPrice>& songs);

// The price of an unlock as read from the store: a stored price below 0
// (never written by the game) is the catalogue's.
inline std::int32_t StoredPrice(std::int32_t stored, std::int32_t catalogue) { return stored < 0 ? catalogue : stored; }

// An unlock bought with coins: the flag at `unlockKey` := 1 and the price
// taken off the balance, in one change. Returns the new balance.
std::int32_t Unlock(platform::KeyValueStore& store, const std::string& unlockKey, std::int32_t price);

}  // namespace data
