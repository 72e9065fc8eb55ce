// When a note arrives and how a press is judged: the notes meet their
// receptors at their chart times at any frame rate, and a press placed at a
// given distance from the beat is judged perfect, good, bad or missed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>
#include <algorithm>

#include "LaneRig.h"
#include "data/PlayerSettings.h"
#include "engine/ObjectFwd.h"
#include "gameplay/HitErrorMeter.h"

namespace {

using lanetest::LaneRig;
using lanetest::MusicRig;

constexpr double kBeat = 3.0;  // chart time of the note in these tests

// ---- Arrival ----------------------------------------------------------------

class Arrival : public ::testing::TestWithParam<int> {};

TEST_P(Arrival, NoteMeetsItsReceptorAtItsChartTimeWhateverTheFrameRate) {
    LaneRig rig(GetParam());
    rig.RunTo(0.013);  // start the song off the frame grid
    rig.PlayNotes({{3000, 1, 0}, {4217, 3, 0}, {500, 2, 0}});
    struct Probe {
        double songTime;
        int lane;
        float expectedAbove;  // units above the receptor at that time
    };
    // Mid-flight and at the beat; the early note (due at 0.5 s) starts on the
    // spawn row at the song's start and arrives 1.96 s later.
    const Probe probes[] = {
        {1.96, 2, 0}, {2.5, 1, 350}, {3.0, 1, 0}, {3.5, 3, 700 * 0.717f}, {4.217, 3, 0},
    };
    for (const Probe& p : probes) {
        rig.exact = true;
        rig.At(p.songTime, [] {});
        rig.RunTo(p.songTime);
        engine::GameObject* note = nullptr;
        for (auto* n : rig.Notes())
            if (std::fabs(engine::Position(*n).x - lanetest::kLaneX[p.lane]) < 1) note = n;
        ASSERT_NE(note, nullptr) << "lane " << p.lane << " at " << p.songTime;
        // Frozen notes aside, the physics clock may stand up to one 2 ms step
        // behind the frame: 1.4 units.
        EXPECT_NEAR(engine::Position(*note).y - lanetest::kReceptorY, p.expectedAbove, 1.5)
            << "lane " << p.lane << " at " << p.songTime << " s, " << GetParam() << " fps";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Arrival, ::testing::Values(60, 30, 144, 24, 7));

// ---- Judgement by press time ---------------------------------------------------

struct PressCase {
    int offsetMs;  // press time minus the beat
    const char* expected;  // "perfect", "good", "bad" or "miss"
};

constexpr PressCase kPressCases[] = {
    {-260, "miss"}, {-195, "bad"},   {-95, "bad"},  {-85, "good"}, {-49, "good"}, {-41, "perfect"},
    {0, "perfect"}, {41, "perfect"}, {49, "good"},  {85, "good"},  {95, "bad"},   {185, "bad"},
};

struct Timing {
    int fps;
    PressCase press;
};

class PressTiming : public ::testing::TestWithParam<Timing> {};

TEST_P(PressTiming, PressIsJudgedByItsDistanceFromTheBeat) {
    const Timing param = GetParam();
    LaneRig rig(param.fps);
    rig.RunTo(0.005);
    rig.PlayNotes({{float(kBeat * 1000), 2, 0}});
    rig.Press(2, kBeat + param.press.offsetMs / 1000.0);
    rig.RunTo(kBeat + 0.5);

    ASSERT_EQ(rig.judged.size(), 1u);
    const auto& j = rig.judged[0];
    const std::string got = j.hit ? j.judgement : "miss";
    EXPECT_EQ(got, param.press.expected) << param.press.offsetMs << " ms at " << param.fps << " fps";
    EXPECT_NEAR(j.t, kBeat + param.press.offsetMs / 1000.0, 1e-6) << "the press is taken at its own time";
    EXPECT_EQ(rig.gm->totalClicked, rig.gm->perfectShot + rig.gm->goodShot + rig.gm->badShot);
}

std::vector<Timing> AllTimings() {
    std::vector<Timing> out;
    for (int fps : {60, 30, 144, 50})
        for (const PressCase& c : kPressCases) out.push_back({fps, c});
    return out;
}

INSTANTIATE_TEST_SUITE_P(WindowEdges, PressTiming, ::testing::ValuesIn(AllTimings()),
                         [](const ::testing::TestParamInfo<Timing>& info) {
                             int ms = info.param.press.offsetMs;
                             return std::to_string(info.param.fps) + "fps_" + (ms < 0 ? "early" : "late") +
                                    std::to_string(std::abs(ms)) + "ms";
                         });

// ---- Scroll speed ------------------------------------------------------------------

// The scroll speed changes how fast notes fall and how early they show, never
// when they must be hit nor how a press is judged: the same press, early or
// late, gets the same judgement at every speed.
TEST(ScrollSpeed, APressIsJudgedTheSameAtEverySpeed) {
    const struct {
        int offsetMs;
        const char* expected;
    } presses[] = {{-150, "bad"}, {-60, "good"}, {60, "good"}, {150, "bad"}, {-20, "perfect"}, {260, "miss"}};
    struct Run {
        int tenths, fps;
        float holdMs;  // 0: a tap note; else a hold note, frozen at its receptor
    };
    std::vector<Run> runs;
    for (int tenths : {5, 10, 30})
        for (int fps : {60, 30})
            for (float holdMs : {0.0f, 600.0f}) runs.push_back({tenths, fps, holdMs});
    for (const Run& r : runs)
        for (const auto& press : presses) {
            LaneRig rig(r.fps, 0, 7, [&r](headless::MemoryStore& store) {
                store.SetInt(game::settings::kScrollSpeed, r.tenths);
            });
            rig.RunTo(0.005);
            rig.PlayNotes({{float(kBeat * 1000), 1, r.holdMs}});
            rig.Press(1, kBeat + press.offsetMs / 1000.0);
            rig.RunTo(kBeat + 0.6);
            ASSERT_EQ(rig.judged.size(), 1u);
            const auto& j = rig.judged[0];
            EXPECT_EQ(j.hit ? j.judgement : "miss", press.expected)
                << press.offsetMs << " ms at " << r.tenths / 10.0 << "x, " << r.fps << " fps, "
                << (r.holdMs > 0 ? "hold" : "tap") << " note";
        }
}

// Notes fall at 700 units a second times the speed from the same spawn row,
// so they show 1.96 s divided by the speed before their beat; a note due
// before the song's start reaches its receptor when it would at 1x.
TEST(ScrollSpeed, NotesFallFasterAndShowLaterButMeetTheirReceptorsOnTheBeat) {
    for (int tenths : {5, 10, 30}) {
        const double speed = tenths / 10.0;
        LaneRig rig(60, 0, 7, [tenths](headless::MemoryStore& store) {
            store.SetInt(game::settings::kScrollSpeed, tenths);
        });
        rig.RunTo(0.013);
        rig.PlayNotes({{float(kBeat * 1000), 1, 0}, {500, 2, 0}});
        auto noteIn = [&](int lane) -> engine::GameObject* {
            for (auto* n : rig.Notes())
                if (std::fabs(engine::Position(*n).x - lanetest::kLaneX[lane]) < 1) return n;
            return nullptr;
        };
        const double lead = 1.96 / speed;
        std::vector<std::tuple<double, int, double>> probes = {
            {kBeat - lead * 0.5, 1, 686.0}, {kBeat, 1, 0.0}, {1.96, 2, 0.0}};
        std::sort(probes.begin(), probes.end());
        for (const auto& [songTime, lane, above] : probes) {
            rig.At(songTime, [] {});
            rig.RunTo(songTime);
            engine::GameObject* note = noteIn(lane);
            ASSERT_NE(note, nullptr) << "lane " << lane << " at " << songTime << " s, " << speed << "x";
            EXPECT_NEAR(engine::Position(*note).y - lanetest::kReceptorY, above, 1.5 * speed)
                << "lane " << lane << " at " << songTime << " s, " << speed << "x";
        }
    }
    LaneRig fast(60, 0, 7, [](headless::MemoryStore& store) { store.SetInt(game::settings::kScrollSpeed, 30); });
    fast.RunTo(0.013);
    fast.PlayNotes({{float(kBeat * 1000), 1, 0}});
    fast.RunTo(kBeat - 1.96 / 3 - 0.05);
    EXPECT_TRUE(fast.Notes().empty()) << "at 3x a note shows 1.96 s / 3 before its beat, not sooner";
    fast.RunTo(kBeat - 1.96 / 3 + 0.05);
    EXPECT_EQ(fast.Notes().size(), 1u);
}

// The window stays open 0.4 s from the contact, 0.2 s before the beat: a press
// just inside its late end hits, one a frame past it misses.
TEST(PressTiming, WindowClosesFourTenthsOfASecondAfterContact) {
    for (int fps : {60, 30}) {
        for (double offset : {0.195, 0.2 + 1.0 / fps + 0.005}) {
            LaneRig rig(fps);
            rig.RunTo(0.005);
            rig.PlayNotes({{float(kBeat * 1000), 0, 0}});
            rig.Press(0, kBeat + offset);
            rig.RunTo(kBeat + 0.6);
            ASSERT_EQ(rig.judged.size(), 1u);
            EXPECT_EQ(rig.judged[0].hit, offset < 0.2) << offset << " s late at " << fps << " fps";
        }
    }
}

// Presses on the frame grid, as a real display takes them: the press is seen
// at the end of its frame, so at most one frame late.
TEST(PressTiming, PressOnTheFrameGridIsSeenAtTheEndOfItsFrame) {
    LaneRig rig(60);
    rig.exact = false;
    rig.PlayNotes({{float(kBeat * 1000), 1, 0}});
    rig.Press(1, kBeat - 0.030);
    rig.RunTo(kBeat + 0.5);
    ASSERT_EQ(rig.judged.size(), 1u);
    EXPECT_TRUE(rig.judged[0].hit);
    EXPECT_EQ(rig.judged[0].judgement, "perfect");
    EXPECT_GE(rig.judged[0].t, kBeat - 0.030 - 1e-9);
    EXPECT_LT(rig.judged[0].t, kBeat - 0.030 + 1.0 / 60 + 1e-9);
}

// Presses a millisecond either side of the perfect and good edges, in a
// chart where the other three lanes' notes cross their own zone edges just
// before each press (and are pressed exactly on their beats): the ratings
// depend on the press alone.
TEST(PressTiming, EdgesToTheMillisecondWhateverTheOtherLanesDo) {
    struct Edge {
        int offsetMs;
        const char* expected;
    };
    constexpr Edge kEdges[] = {{-91, "bad"},    {-89, "good"}, {-46, "good"}, {-44, "perfect"},
                               {44, "perfect"}, {46, "good"},  {89, "good"},  {91, "bad"}};
    // How long before the target press each other lane's probe crosses an
    // edge: early bad (0.25 s before its beat), good (0.09 s before) and
    // late good (0.045 s after).
    constexpr double kOthers[3][2] = {{0, 0.2495}, {1, 0.0895}, {3, -0.0455}};
    for (int fps : {60, 144, 50}) {
        LaneRig rig(fps);
        rig.RunTo(0.003);
        std::vector<std::vector<float>> chart;
        std::vector<std::pair<int, double>> presses;  // lane, song time
        for (size_t i = 0; i < std::size(kEdges); ++i) {
            const double beat = 3.0 + 1.0 * double(i);
            const double press = beat + kEdges[i].offsetMs / 1000.0;
            chart.push_back({float(beat * 1000), 2, 0});
            presses.push_back({2, press});
            for (auto [lane, before] : kOthers) {
                const double otherBeat = press + before;
                chart.push_back({float(otherBeat * 1000), float(lane), 0});
                presses.push_back({int(lane), otherBeat});
            }
        }
        rig.PlayNotes(chart);
        for (auto [lane, t] : presses) rig.Press(lane, t, 0.02);
        rig.RunTo(3.0 + std::size(kEdges) + 0.5);

        std::vector<std::string> lane2;
        for (const auto& j : rig.judged) {
            if (j.lane == 2) lane2.push_back(j.hit ? j.judgement : "miss");
            else EXPECT_EQ(j.judgement, "perfect") << "lane " << j.lane << " at " << j.t << " s, " << fps << " fps";
        }
        ASSERT_EQ(lane2.size(), std::size(kEdges)) << fps << " fps";
        for (size_t i = 0; i < lane2.size(); ++i)
            EXPECT_EQ(lane2[i], kEdges[i].expected) << kEdges[i].offsetMs << " ms at " << fps << " fps";
    }
}

// A hold note snaps onto its receptor at the contact, but its timing probe
// keeps falling, so it is judged by the same clock as a tap note.
TEST(PressTiming, HoldNoteIsJudgedByTheBeatNotByWhereItStands) {
    for (auto [offsetMs, expected] : {std::pair{-150, "bad"}, {-60, "good"}, {10, "perfect"}, {70, "good"}}) {
        LaneRig rig(60);
        rig.RunTo(0.005);
        rig.PlayNotes({{float(kBeat * 1000), 3, 1000}});
        rig.Press(3, kBeat + offsetMs / 1000.0, 0.8);
        rig.RunTo(kBeat + 0.5);
        ASSERT_EQ(rig.judged.size(), 1u);
        EXPECT_TRUE(rig.judged[0].hit);
        EXPECT_EQ(rig.judged[0].judgement, expected) << offsetMs << " ms";
    }
}

// ---- Presses read late -----------------------------------------------------------

// A press the window reads only after it has run frames past the moment the
// press was made (its display handed it over late) is judged at that moment:
// the window as it stood then, the probe carried back to where it stood. A
// key or a finger on the lane's strip alike.
struct LateCase {
    int fps;
    bool music;      // notes on the instrumental's clock, or on game time
    double lateBy;   // how long after the press the game reads it (s)
    bool touch = false;
};

class PressReadLate : public ::testing::TestWithParam<LateCase> {};

TEST_P(PressReadLate, IsJudgedAtTheMomentItWasMade) {
    const LateCase c = GetParam();
    struct Edge {
        int offsetMs;
        const char* expected;
    };
    constexpr Edge kEdges[] = {{-205, "miss"}, {-195, "bad"}, {-91, "bad"},   {-89, "good"}, {-46, "good"},
                               {-44, "perfect"}, {0, "perfect"}, {44, "perfect"}, {46, "good"},  {89, "good"},
                               {91, "bad"},     {185, "bad"}};
    MusicRig rig(c.fps, 20);
    rig.RunTo(0.004);
    std::vector<std::vector<float>> chart;
    for (size_t i = 0; i < std::size(kEdges); ++i) chart.push_back({float((3.0 + i) * 1000), 2, 0});
    if (c.music) rig.Start(chart);
    else rig.PlayNotes(chart);
    for (size_t i = 0; i < std::size(kEdges); ++i) {
        const double press = 3.0 + double(i) + kEdges[i].offsetMs / 1000.0;
        if (c.touch) rig.TouchReadLate(2, press, press + c.lateBy);
        else rig.PressReadLate(2, press, press + c.lateBy);
    }
    rig.RunTo(3.0 + std::size(kEdges) + 0.5);
    ASSERT_EQ(rig.judged.size(), std::size(kEdges));
    for (size_t i = 0; i < std::size(kEdges); ++i) {
        const auto& j = rig.judged[i];
        EXPECT_EQ(j.hit ? j.judgement : "miss", kEdges[i].expected)
            << kEdges[i].offsetMs << " ms, read " << c.lateBy * 1000 << " ms late";
    }
}

INSTANTIATE_TEST_SUITE_P(Lateness, PressReadLate,
                         ::testing::Values(LateCase{60, false, 0.004}, LateCase{60, false, 1.0 / 60 + 0.003},
                                           LateCase{60, true, 0.004}, LateCase{60, true, 0.020},
                                           LateCase{144, false, 0.012}, LateCase{144, true, 1.0 / 144 + 0.001},
                                           LateCase{144, true, 0.024}, LateCase{60, false, 0.004, true},
                                           LateCase{60, true, 0.020, true}, LateCase{60, true, 0.045, true},
                                           LateCase{144, false, 1.0 / 144 + 0.001, true}),
                         [](const ::testing::TestParamInfo<LateCase>& i) {
                             return std::to_string(i.param.fps) + "fps_" + (i.param.music ? "music" : "gameclock") +
                                    "_late" + std::to_string(int(std::lround(i.param.lateBy * 10000))) + "tenthsOfMs" +
                                    (i.param.touch ? "_touch" : "");
                         });

// The hit-error meter and the song's mean early or late see the press's own
// moment too.
TEST(PressReadLate, MarksTheMeterAtTheMomentOfThePress) {
    LaneRig rig(60, 0, 7, [](headless::MemoryStore& s) { s.SetInt(game::settings::kHitMeter, 1); });
    game::HitErrorMeter* meter = rig.lanes.hitMeter.get();
    ASSERT_NE(meter, nullptr);
    rig.PlayNotes({{3000, 0, 0}});
    rig.PressReadLate(0, 3.0 - 0.030, 3.0 - 0.018);
    rig.RunTo(3.1);
    ASSERT_EQ(rig.judged.size(), 1u);
    EXPECT_EQ(rig.judged[0].judgement, "perfect");
    EXPECT_NEAR(meter->NewestTickX(), -25.5f, 0.8) << "30 ms early, not 18";
}

}  // namespace
