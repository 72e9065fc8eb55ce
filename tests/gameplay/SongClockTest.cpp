// The notes' clock: over a whole song the notes stay on the music as the
// sound device plays it, even when that device runs fast and a frame
// hitches; the player's offset moves the notes and the judgement together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LaneRig.h"
#include "data/PlayerSettings.h"
#include "engine/AudioClip.h"
#include "engine/ObjectFwd.h"
#include "gameplay/SongClock.h"

namespace {

using lanetest::LaneRig;
using lanetest::MusicRig;

enum class Hitch { LongFrame, ClockSkips };

struct DriftCase {
    const char* name;
    int fps;
    Hitch hitch;
};

class NotesOnTheMusic : public ::testing::TestWithParam<DriftCase> {};

// A three-minute song on a device 0.5 % fast, with a 200 ms hitch halfway:
// at every frame each falling note stands where the music puts it, to 1 ms.
TEST_P(NotesOnTheMusic, NoteStaysWithinAMillisecondOfTheMusicAllSong) {
    const DriftCase c = GetParam();
    constexpr double kSong = 180, kRate = 1.005, kHitchAt = 90, kHitch = 0.2;
    MusicRig rig(c.fps, kSong + 5, kRate);
    std::vector<std::vector<float>> chart;
    std::vector<double> beats[4];
    for (int i = 0; i * 0.5 < kSong - 3; ++i) {
        const double beat = 2.0 + 0.5 * i + 0.0137 * (i % 7);  // off any frame or step grid
        chart.push_back({float(beat * 1000), float(i % 4), 0});
        beats[i % 4].push_back(double(float(beat * 1000)) / 1000);
    }
    rig.Start(chart);

    double worst = 0, worstAt = 0;
    int measured = 0;
    bool hitched = false;
    const double frame = 1.0 / c.fps;
    while (rig.SongTime() < kSong) {
        if (!hitched && rig.SongTime() >= kHitchAt) {
            hitched = true;
            if (c.hitch == Hitch::LongFrame) {
                rig.Frame(kHitch);  // nothing drawn for 200 ms; the sound plays on
            } else {
                rig.SkipAhead(kHitch);  // the host's clock left the stall out
                rig.Frame(frame);
            }
        } else {
            rig.Frame(frame);
        }
        // The notes stand where the last physics step left them.
        const double stepReal = rig.now - (engine::Time::GameTime() - engine::Time::FixedTime());
        const double music = rig.MusicAt(stepReal);
        for (engine::GameObject* note : rig.Notes(true)) {
            int lane = 0;
            for (int l = 0; l < 4; ++l)
                if (std::fabs(engine::Position(*note).x - lanetest::kLaneX[l]) < 1) lane = l;
            const double above = (engine::Position(*note).y - lanetest::kReceptorY) / 700.0;
            if (above > 1.95) continue;  // just made: its first step is still to come
            const double arrives = music + above;  // music time at which it reaches the receptor
            double nearest = 1e9;
            for (double b : beats[lane])
                if (std::fabs(b - arrives) < std::fabs(nearest - arrives)) nearest = b;
            const double error = std::fabs(arrives - nearest);
            ++measured;
            if (error > worst) {
                worst = error;
                worstAt = rig.SongTime();
            }
        }
    }
    EXPECT_GT(measured, 10000);
    EXPECT_LE(worst * 1000, 1.0) << "worst " << worst * 1000 << " ms at " << worstAt << " s of the song";
    RecordProperty("worst_error_us", std::to_string(int(std::lround(worst * 1e6))));
    std::printf("[ drift ] %s: worst %.3f ms over %d note-frames (device %.1f %% fast, 200 ms hitch at %.0f s)\n",
                c.name, worst * 1000, measured, (kRate - 1) * 100, kHitchAt);
}

INSTANTIATE_TEST_SUITE_P(Drift, NotesOnTheMusic,
                         ::testing::Values(DriftCase{"LongFrameAt60fps", 60, Hitch::LongFrame},
                                           DriftCase{"ClockSkipsAt60fps", 60, Hitch::ClockSkips},
                                           DriftCase{"LongFrameAt144fps", 144, Hitch::LongFrame}),
                         [](const ::testing::TestParamInfo<DriftCase>& i) { return std::string(i.param.name); });

// The bot's presses land where the music's beats are: every one perfect,
// late in the song on a fast device.
TEST(NotesOnTheMusic, PressesOnTheMusicsBeatsRatePerfect) {
    MusicRig rig(60, 70, 1.005);
    std::vector<std::vector<float>> chart;
    for (int i = 0; i < 8; ++i) chart.push_back({float(60000 + 700 * i), float(i % 4), 0});
    rig.Start(chart);
    // Song time in the rig is real time since the start; the device plays
    // 0.5 % fast, so beat b sounds at real time b / 1.005.
    for (int i = 0; i < 8; ++i) rig.Press(i % 4, (60 + 0.7 * i) / 1.005, 0.03);
    rig.RunTo(66);
    ASSERT_EQ(rig.judged.size(), 8u);
    for (auto& j : rig.judged) EXPECT_EQ(j.hit ? j.judgement : "miss", "perfect") << j.t;
}

// ---- The player's offset ----------------------------------------------------

struct OffsetCase {
    int offsetMs;
    int pressMs;  // press time minus the beat
    const char* expected;
};

class Offset : public ::testing::TestWithParam<OffsetCase> {};

// An offset of 30 ms: the notes are drawn and judged 30 ms later, so a press
// 30 ms after the beat is on the note.
TEST_P(Offset, MovesTheNotesAndTheJudgementTogether) {
    const OffsetCase c = GetParam();
    for (bool withMusic : {false, true}) {
        MusicRig rig(60, 10, 1.0);
        rig.store.SetInt(game::settings::kOffsetMs, c.offsetMs);
        if (withMusic) {
            rig.Start({{3000, 1, 0}});
        } else {
            rig.PlayNotes({{3000, 1, 0}});
        }
        rig.Press(1, 3.0 + c.pressMs / 1000.0);
        // The note reaches its receptor at the beat plus the offset.
        rig.At(3.0 + c.offsetMs / 1000.0, [] {});
        rig.RunTo(3.0 + c.offsetMs / 1000.0);
        if (c.pressMs > c.offsetMs) {
            ASSERT_EQ(rig.Notes(true).size(), 1u);
            EXPECT_NEAR(engine::Position(*rig.Notes(true)[0]).y, lanetest::kReceptorY, 1.5)
                << (withMusic ? "music" : "no music");
        }
        rig.RunTo(3.6);
        ASSERT_EQ(rig.judged.size(), 1u);
        EXPECT_EQ(rig.judged[0].hit ? rig.judged[0].judgement : "miss", c.expected)
            << "offset " << c.offsetMs << ", press " << c.pressMs << (withMusic ? ", music" : ", no music");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Offset,
                         ::testing::Values(OffsetCase{30, 30, "perfect"}, OffsetCase{30, -20, "good"},
                                           OffsetCase{30, 74, "perfect"}, OffsetCase{30, 76, "good"},
                                           OffsetCase{-40, -40, "perfect"}, OffsetCase{0, 30, "perfect"},
                                           OffsetCase{0, 46, "good"}),
                         [](const ::testing::TestParamInfo<OffsetCase>& i) {
                             auto ms = [](int v) { return (v < 0 ? "minus" : "plus") + std::to_string(std::abs(v)); };
                             return "offset_" + ms(i.param.offsetMs) + "_press_" + ms(i.param.pressMs);
                         });

}  // namespace
