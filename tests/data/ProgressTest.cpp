// The first runs and the balance changes, through the store.
#include "data/Progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/StoreKeys.h"
#include "engine/MemoryStore.h"

namespace {

using data::keys::WeekPrice;
using data::keys::WeekUnlocked;

// The return value tells that the first run took place. The mark it leaves in weekrunfirsttime is
// what makes a later call do nothing.
TEST(StoryFirstRun, AFreshStoreGetsTheGrantTheWeeksAndTheMark) {
    engine::MemoryStore store;
    EXPECT_TRUE(data::RunStoryFirstRun(store));
    EXPECT_EQ(store.GetInt("coins"), 10000);
    EXPECT_EQ(store.GetInt("week0unlocked"), 1);
    EXPECT_FALSE(store.HasInt(WeekPrice(0))) << "week 0 has no price key";
    for (int n = 1; n <= 5; ++n) {
        // Presence is checked apart from the value, because a missing key also reads as 0 and a
        // lock that was never written would look the same.
        EXPECT_TRUE(store.HasInt(WeekUnlocked(n))) << n;
        EXPECT_EQ(store.GetInt(WeekUnlocked(n)), 0) << n;
        // Prices rise by 5000 a week, from 5000 for week 1 to 25000 for week 5.
        EXPECT_EQ(store.GetInt(WeekPrice(n)), n * 5000) << n;
    }
    EXPECT_FALSE(store.HasInt(WeekUnlocked(6)));
    EXPECT_EQ(store.GetInt("weekrunfirsttime"), 1);
    EXPECT_FALSE(store.HasInt("runForFirstTime")) << "the free-play first run is its own";
}

TEST(StoryFirstRun, ABalanceAboveZeroGetsNoGrantAndASecondRunWritesNothing) {
    engine::MemoryStore store;
    store.SetInt("coins", 1000);  // a coin-shop reward before the selector opened
    EXPECT_TRUE(data::RunStoryFirstRun(store));
    EXPECT_EQ(store.GetInt("coins"), 1000);

    // A used store: the player bought week 2 and spent coins since.
    store.SetInt(WeekUnlocked(2), 1);
    // 123 is not the 15000 a first run would write for week 3, so a rewritten price would be
    // noticed. The balance of 0 set next would likewise earn the grant if the mark were not
    // respected.
    store.SetInt(WeekPrice(3), 123);
    store.SetInt("coins", 0);
    EXPECT_FALSE(data::RunStoryFirstRun(store));
    EXPECT_EQ(store.GetInt(WeekUnlocked(2)), 1);
    EXPECT_EQ(store.GetInt(WeekPrice(3)), 123);
    EXPECT_EQ(store.GetInt("coins"), 0) << "the grant belongs to the first run only";
}

TEST(FreePlayFirstRun, PricesAndLocksInListOrderThenTheMark) {
    engine::MemoryStore store;
    const std::vector<data::SongPrice> songs = {{"Sunny Loop", 1500}, {"Paper Planes", 2500}};
    EXPECT_TRUE(data::RunFreePlayFirstRun(store, songs));
    EXPECT_EQ(store.GetInt("Sunny Loop_price"), 1500);
    EXPECT_EQ(store.GetInt("Paper Planes_price"), 2500);
    EXPECT_TRUE(store.HasInt("Sunny Loop"));
    // The song's bare name is the key of its bought flag, and the name with _price holds its
    // price.
    EXPECT_EQ(store.GetInt("Sunny Loop"), 0);
    EXPECT_EQ(store.GetInt("runForFirstTime"), 1);
    EXPECT_EQ(store.GetInt("coins"), 0) << "a fresh free-play list pays no grant";

    // A song added to the content later gets no price; a bought one stays bought.
    store.SetInt("Sunny Loop", 1);
    // The mark stops the whole run, not just the songs already known, so the new song is not
    // written either.
    EXPECT_FALSE(data::RunFreePlayFirstRun(store, {{"Sunny Loop", 1500}, {"Late Song", 900}}));
    EXPECT_EQ(store.GetInt("Sunny Loop"), 1);
    EXPECT_FALSE(store.HasInt("Late Song_price"));
}

TEST(Coins, EveryChangeReadsTheStoreAndStaysWithinRange) {
    struct Case {
        const char* what;
        std::int32_t before;
        // The change is 64 bits wide while the balance has 32, so a sum past either end can be
        // held and then brought back to the limit instead of wrapping round.
        std::int64_t delta;
        std::int32_t after;
    };
    const Case cases[] = {
        {"a song's reward", 10000, 299, 10299},
        {"a claim", 10299, 4 * 299, 11495},
        {"an unlock below zero stays negative", 1000, -5000, -4000},
        {"up to the largest value", INT32_MAX - 10, 10, INT32_MAX},
        {"past the largest value stops there", INT32_MAX - 10, 1000, INT32_MAX},
        {"at the largest value stays there", INT32_MAX, 1, INT32_MAX},
        {"past the smallest value stops there", INT32_MIN + 5, -50, INT32_MIN},
    };
    for (const Case& c : cases) {
        engine::MemoryStore store;
        store.SetInt("coins", c.before);
        // The returned balance and the stored one must agree, also where the change was cut short:
        // INT32_MAX - 10 plus 1000 gives INT32_MAX in both.
        EXPECT_EQ(data::ChangeCoins(store, c.delta), c.after) << c.what;
        EXPECT_EQ(store.GetInt("coins"), c.after) << c.what;
    }
}

TEST(Coins, AnUnlockSetsTheFlagAndTakesThePriceTogether) {
    engine::MemoryStore store;
    store.SetInt("coins", 12000);
    EXPECT_EQ(data::Unlock(store, WeekUnlocked(1), 5000), 7000);
    EXPECT_EQ(store.GetInt(WeekUnlocked(1)), 1);
    EXPECT_EQ(store.GetInt("coins"), 7000);
    // A song listed after the first run has no stored price: it costs 0.
    EXPECT_EQ(data::Unlock(store, "Late Song", store.GetInt("Late Song_price")), 7000);
    EXPECT_EQ(store.GetInt("Late Song"), 1);
}

TEST(SongNames, ANameThatWouldBeAnotherSavedKeyIsRefused) {
    struct Case {
        const char* name;
        bool refused;
    };
    // Songs are saved under their own names, so a name must not match a key used for something
    // else. The match heeds case and the whole pattern: "Week" is refused but "week" is not, and
    // "weekly price" is no week's price key. A _price ending would collide with another song's
    // price.
    const Case cases[] = {
        {"Sunny Loop", false}, {"Week", true},         {"coins", true},        {"gamemode", true},
        {"week3unlocked", true}, {"week12price", true}, {"week", false},       {"weekly price", false},
        {"@best", true},       {"", true},              {"Foo_price", true},    {"week0unlocked", true},
        {"GDPRSET", true},     {"Velvet Groove", false},
    };
    // SongNameClash gives an empty text for a usable name, so a text that isn't empty means
    // refusal.
    for (const Case& c : cases) EXPECT_EQ(!data::SongNameClash(c.name).empty(), c.refused) << c.name;
}

}  // namespace
