// The host's small services: random numbers, the log and the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HostServicesTest.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"

using namespace engine;
using namespace enginetest;

namespace {

TEST_F(HostServicesTest, RandomRangesStayInBoundsAndRepeatWithASeed) {
    std::vector<int> first;
    Random::InitState(42);
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(100, 300);
        ASSERT_GE(v, 100);
        ASSERT_LT(v, 300);
        sawLo |= v == 100;
        sawTop |= v == 299;
        if (i < 20) first.push_back(v);
        float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawLo && sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    Random::InitState(42);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) {
        again.push_back(Random::Range(100, 300));
        Random::Range(-1.5f, 2.5f);
    }
    EXPECT_EQ(first, again);
}

TEST(RandomSeedTest, HostSeedSettingMakesRunsRepeat) {
    auto draw = [](std::uint32_t seed) {
        headless::HeadlessOptions o;
        o.settings.randomSeed = seed;
        headless::HeadlessRunner run(o);
        std::vector<int> v;
        for (int i = 0; i < 10; ++i) v.push_back(Random::Range(0, 1000000));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST_F(HostServicesTest, LogLinesAndStoreReachTheBackend) {
    Log::Write("Game mode : Freeplay");
    EXPECT_EQ(run.log().Lines().back(), "Game mode : Freeplay");
    EXPECT_EQ(Store::GetInt("absent"), 0);
    EXPECT_EQ(Store::GetString("absent"), "");
    Store::SetInt("coins", 10000);
    Store::SetString("gamemode", "freeplay");
    EXPECT_EQ(run.store().GetInt("coins"), 10000);
    EXPECT_EQ(Store::GetString("gamemode"), "freeplay");
}

}  // namespace
