// Press moments from the X server's stamps, set against our clock, and from
// the polls when there is no stamp.
#include "backends/sdl/PressStamps.h"

#include <gtest/gtest.h>

namespace {

constexpr double kHz = 1e9;  // counter ticks per second, as SDL's on Linux
constexpr std::uint64_t Ms(double ms) { return static_cast<std::uint64_t>(ms * 1e6); }

TEST(PressStamps, ServerStampsAreSetAgainstOurClockByTheSmallestGap) {
    sdl::PressStamps stamps(kHz);
    // The server's clock stands 1000 ms behind ours and stamps in whole
    // milliseconds (its clock cut down); events reach us 0.3 to 9 ms after
    // they happened (a frame's work delays some).
    struct Press {
        double at;   // on the server's clock, to the microsecond
        double lag;  // until we read it
    };
    const Press presses[] = {{50037.2, 6.0}, {50074.05, 0.3}, {50111.9, 9.0}, {50148.5, 2.5}, {50185.7, 0.8}};
    for (const Press& p : presses) {
        const double happened = p.at + 1000;  // on our clock
        const std::uint64_t read = Ms(happened + p.lag);
        stamps.ServerStamp(static_cast<std::uint32_t>(p.at), read, true);
        const double got = static_cast<double>(stamps.Stamp(read)) / 1e6;
        // Once the quickest delivery is seen, a press lands within its own
        // millisecond (the stamps are whole) and that delivery.
        if (p.lag != 6.0) {
            EXPECT_NEAR(got, happened, 1.0) << p.at;
        }
        EXPECT_LE(got, happened + p.lag + 1e-6) << "never after it was read";
    }
}

// Between presses the window asks the server for its time; those answers
// set the clocks against each other before the first press.
TEST(PressStamps, AnswersOfTheServerSetTheClockBeforeTheFirstPress) {
    sdl::PressStamps stamps(kHz);
    for (int i = 0; i < 10; ++i) stamps.ServerStamp(20000 + 100 * i, Ms(21000 + 100 * i + (i == 4 ? 0.2 : 3.0)), false);
    stamps.ServerStamp(21000, Ms(22009), true);  // the first press, read 9 ms late
    EXPECT_NEAR(static_cast<double>(stamps.Stamp(Ms(22009))) / 1e6, 22000 + 0.2, 1e-6);
}

TEST(PressStamps, ServerClockWrapsAround) {
    sdl::PressStamps stamps(kHz);
    stamps.ServerStamp(0xFFFFFFF0u, Ms(5000), false);  // 16 ms before the wrap
    stamps.ServerStamp(0x10u, Ms(5032), true);          // 16 ms after it
    EXPECT_NEAR(static_cast<double>(stamps.Stamp(Ms(5032))) / 1e6, 5032, 0.01) << "never after it was read";
    stamps.ServerStamp(0x20u, Ms(5050), true);
    EXPECT_NEAR(static_cast<double>(stamps.Stamp(Ms(5050))) / 1e6, 5048, 0.01);
}

TEST(PressStamps, WithoutAServerStampAPressCountsFromHalfwaySinceTheLastPoll) {
    sdl::PressStamps stamps(kHz);
    stamps.Polled(Ms(100));
    EXPECT_EQ(stamps.Stamp(Ms(101)), Ms(100.5));
    // A stamp is used once: the next press without one falls back.
    stamps.ServerStamp(1000, Ms(200), true);
    EXPECT_EQ(stamps.Stamp(Ms(200)), Ms(200));
    stamps.Polled(Ms(300));
    EXPECT_EQ(stamps.Stamp(Ms(316)), Ms(308));
}

// A touch carries SDL's stamp of its coming (whole milliseconds of
// SDL_GetTicks), and the page the age of its own touches: either puts the
// press back by that much, never after it was read, never more than a
// second before it.
TEST(PressStamps, StampsOfTouchesPutThePressBack) {
    const std::uint64_t read = Ms(50000);
    struct Case {
        const char* what;
        std::uint32_t eventMs, nowMs;
        double expectedMs;
    };
    const Case ticks[] = {{"read in the millisecond it came", 7000, 7000, 50000},
                          {"45 ms before", 7000, 7045, 49955},
                          {"longer ago than a second", 7000, 9500, 49000},
                          {"a stamp from after the read", 7010, 7000, 50000},
                          {"across the wrap of SDL's clock", 0xFFFFFFF0u, 0x10u, 49968}};
    for (const Case& c : ticks)
        EXPECT_EQ(sdl::FromTicks(c.eventMs, c.nowMs, read, kHz), Ms(c.expectedMs)) << c.what;
    const std::pair<double, double> ages[] = {{0, 50000}, {0.1375, 49862.5}, {-0.5, 50000}, {3, 49000}};
    for (auto [age, expectedMs] : ages) EXPECT_EQ(sdl::AgedBy(age, read, kHz), Ms(expectedMs)) << age;
}

}  // namespace
