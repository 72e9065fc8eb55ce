// Tweens: eases, loops, rates and their ends.
#include <gtest/gtest.h>

#include <cmath>

#include "HostServicesTest.h"
#include "engine/Time.h"
#include "engine/Tween.h"

using namespace engine;
using namespace enginetest;

namespace {

// Runs tweens on scene objects at 60 frames per second and compares the object's rotation,
// position or scale with values worked out by hand. Durations are chosen so that a whole number of
// frames lands on a known point: 30 frames are half of a one-second tween or one whole loop of
// half a second. Most tests use a linear ease, so the expected value follows directly from the
// time passed. Tween handles are kept where a test also asks whether the tween is still active.
struct RotateCase {
    const char* name;
    float from, to;
    float midway;  // the angle at the middle of a linear tween
};

class RotateTest : public HostServicesTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateTest, RotatesTheShorterWayRound) {
    const RotateCase& c = GetParam();
    GameObject& o = Make("o");
    // Must come before the tween is made, as this is the angle it is meant to start from.
    o.SetLocalRotationZ(c.from);
    Tweens::Rotate(o, c.to, 1).SetEase(Ease::Linear);
    run.RunFrames(30);  // half way
    // Compared without wrapping. From 350 to 10 the short way is +20, so the middle is 360 and not
    // 0; from 0 to 270 it is -90, so the middle is -45.
    EXPECT_NEAR(o.RotationZ(), c.midway, 0.01);
    run.RunSeconds(1);
    // The end may be whole turns away from the target: 0 to 270 ends at -90, and -90 - 270 + 720 =
    // 360, which leaves 0. Adding 720 keeps the value from going negative.
    float end = std::fmod(o.RotationZ() - c.to + 720, 360);
    // A tiny error below the target leaves a remainder just under 360, such as 359.9999, so the
    // distance is taken from the nearer end.
    EXPECT_NEAR(std::min(end, 360 - end), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateTest,
                         ::testing::Values(RotateCase{"forward", 0, 90, 45}, RotateCase{"backward", 90, 0, 45},
                                           RotateCase{"acrossZero", 350, 10, 360},
                                           RotateCase{"acrossZeroBack", 10, 350, 0},
                                           RotateCase{"negativeTarget", 0, -90, -45},
                                           RotateCase{"over180", 0, 270, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostServicesTest, MoveUsesTheDefaultEaseAndEndsOnTarget) {
    GameObject& o = Make("o");
    Tween t = Tweens::Move(o, {100, 0, 0}, 1);
    run.RunFrames(30);  // half way in time
    // The default ease gives 0.75 at half time, so x is 75 where a linear tween would be at 50.
    EXPECT_NEAR(o.Position().x, 100 * Evaluate(kDefaultEase, 0.5f), 0.01);
    EXPECT_NEAR(Evaluate(kDefaultEase, 0.5f), 0.75f, 1e-6) << "out-quad";
    EXPECT_TRUE(t.IsActive());
    run.RunSeconds(1);
    // Compared exactly: a finished tween sits on its target, with no rounding left over from the
    // steps.
    EXPECT_EQ(o.Position(), (Vec3{100, 0, 0}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(HostServicesTest, YoyoGoesBackAndForthForever) {
    GameObject& o = Make("o");
    Tweens::Scale(o, {2, 2, 1}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    std::vector<float> peaks;
    for (int i = 0; i < 4; ++i) {
        // One loop of 0.5 s, so each sample falls on a turning point: 2 at the far end, 1 back at
        // the start.
        run.RunFrames(30);
        peaks.push_back(o.LocalScale().x);
    }
    EXPECT_NEAR(peaks[0], 2, 1e-3);
    EXPECT_NEAR(peaks[1], 1, 1e-3);
    EXPECT_NEAR(peaks[2], 2, 1e-3);
    EXPECT_NEAR(peaks[3], 1, 1e-3);
}

TEST_F(HostServicesTest, IncrementalLoopsGoOnByTheSameChange) {
    GameObject& o = Make("o");
    Tweens::Move(o, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    run.RunSeconds(3);
    // Each loop starts where the one before ended: 0 to 10, 10 to 20, 20 to 30. The three take 1.5
    // s, and the rest of the time shows that no fourth follows.
    EXPECT_NEAR(o.Position().x, 30, 1e-3);
}

TEST_F(HostServicesTest, RestartLoopsStartOverAndCountedLoopsEnd) {
    GameObject& o = Make("o");
    Tween t = Tweens::Move(o, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
    run.RunFrames(45);  // 0.75 s: half way into the second loop
    // The second loop began at 0 again and is 0.25 s into its 0.5 s, which gives 5; an incremental
    // loop would be at 15.
    EXPECT_NEAR(o.Position().x, 5, 1e-3);
    run.RunSeconds(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(o.Position().x, 10, 1e-3);
}

TEST_F(HostServicesTest, TweensStandStillAtRateZeroUnlessRealtime) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    Tweens::Move(a, {10, 0, 0}, 0.5f);
    Tweens::Move(b, {10, 0, 0}, 0.5f).SetUpdateRealtime();
    Time::SetTimeScale(0);
    run.RunSeconds(1);
    EXPECT_EQ(a.Position().x, 0);
    // The full second of real time is twice the tween's length, so it has ended on its target
    // while the other has not moved.
    EXPECT_EQ(b.Position().x, 10);
    Time::SetTimeScale(1);
}

TEST_F(HostServicesTest, TweensEndWithTheirObjectOrWhenKilled) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    Tween ta = Tweens::Move(a, {10, 0, 0}, 1);
    Tween tb = Tweens::Move(b, {10, 0, 0}, 1);
    run.RunFrames(10);
    Destroy(a);
    tb.Kill();
    // Read after Kill(), so the check below shows that a killed tween stays where it was and does
    // not jump to its target.
    float bx = b.Position().x;
    run.RunSeconds(1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(b.Position().x, bx);
}

}  // namespace
