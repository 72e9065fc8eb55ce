// Press moments from the X server's stamps, set against our clock, and from
// the polls when there is no stamp.
#include "app/PressStamps.h"

#include <gtest/gtest.h>

namespace {

constexpr double kHz = 1e9;  // counter ticks per second, as SDL's on Linux
constexpr std::uint64_t Ms(double ms) { return static_cast<std::uint64_t>(ms * 1e6); }

TEST(PressStamps, ServerStampsAreSetAgainstOurClockByTheSmallestGap) {
    app::PressStamps stamps(kHz);
    // The server's clock stands 1000 ms behind ours; events reach us 0.3 to
    // 9 ms after the server stamped them (a frame's work delays some).
    const double lags[] = {6.0, 0.3, 9.0, 2.5, 0.8};
    std::uint32_t server = 50000;
    for (double lag : lags) {
        server += 37;
        const std::uint64_t read = Ms(server + 1000 + lag);
        stamps.ServerStamp(server, read, true);
        const double got = static_cast<double>(stamps.Stamp(read)) / 1e6;
        // After the quickest delivery (0.3 ms) is seen, stamps land within it.
        if (lag != 6.0) {
            EXPECT_NEAR(got, server + 1000 + 0.3, 0.31) << lag;
        }
        EXPECT_LE(got, server + 1000 + lag + 1e-6) << "never after it was read";
    }
}

TEST(PressStamps, ServerClockWrapsAround) {
    app::PressStamps stamps(kHz);
    stamps.ServerStamp(0xFFFFFFF0u, Ms(5000), false);  // 16 ms before the wrap
    stamps.ServerStamp(0x10u, Ms(5032), true);          // 16 ms after it
    EXPECT_NEAR(static_cast<double>(stamps.Stamp(Ms(5032))) / 1e6, 5032, 0.01);
}

TEST(PressStamps, WithoutAServerStampAPressCountsFromHalfwaySinceTheLastPoll) {
    app::PressStamps stamps(kHz);
    stamps.Polled(Ms(100));
    EXPECT_EQ(stamps.Stamp(Ms(101)), Ms(100.5));
    // A stamp is used once: the next press without one falls back.
    stamps.ServerStamp(1000, Ms(200), true);
    EXPECT_EQ(stamps.Stamp(Ms(200)), Ms(200));
    stamps.Polled(Ms(300));
    EXPECT_EQ(stamps.Stamp(Ms(316)), Ms(308));
}

}  // namespace
