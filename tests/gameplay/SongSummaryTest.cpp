// The hit-error meter during play and the song's summary with its personal
// best.
#include <gtest/gtest.h>

#include "LaneRig.h"
#include "data/PlayerSettings.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "gameplay/HitErrorMeter.h"
#include "gameplay/SongSummary.h"

namespace {

namespace settings = game::settings;
using lanetest::LaneRig;

// The three presses are 30 ms early, 60 ms late and exact, and the expected tick positions follow
// one scale of 0.85 units per millisecond: -30 ms gives -25.5 and 60 ms gives 51. The tolerance of
// 0.8 units is under one millisecond, much finer than a frame at 60 fps.
TEST(HitErrorMeter, MarksEachHitEarlyOrLateWhenTurnedOn) {
    for (bool on : {true, false}) {
        LaneRig rig(60, 0, 7, [on](headless::MemoryStore& s) { s.SetInt(settings::kHitMeter, on ? 1 : 0); });
        game::HitErrorMeter* meter = rig.lanes.hitMeter.get();
        ASSERT_NE(meter, nullptr);
        rig.PlayNotes({{3000, 0, 0}, {4000, 1, 0}, {5000, 2, 0}});
        const double offsets[] = {-0.030, 0.060, 0.0};
        const float expectedX[] = {-25.5f, 51.0f, 0.0f};
        for (int i = 0; i < 3; ++i) {
            rig.Press(i, 3.0 + i + offsets[i]);
            // Stops 10 ms after this press and before the next, so the newest tick belongs to note
            // i.
            rig.RunTo(3.0 + i + offsets[i] + 0.01);
            if (on) {
                EXPECT_NEAR(meter->NewestTickX(), expectedX[i], 0.8) << i;
            }
        }
        // The clock stands at 5.01 s here and the first tick dates from 2.97 s, so all three show
        // together only while the fade time is longer than about two seconds.
        EXPECT_EQ(meter->TicksShown(), on ? 3 : 0);
        EXPECT_EQ(engine::ActiveSelf(*engine::FindChild(meter->gameObject(), "Bar")), on);
        if (on) {
            // Counted from the last press at 5.0 s, so even the youngest tick has outlived its
            // fade.
            rig.RunTo(5.0 + game::HitErrorMeter::kFadeSeconds + 0.1);
            EXPECT_EQ(meter->TicksShown(), 0) << "ticks fade out";
        }
    }
}

// Ten notes are judged: five perfect, a miss, a good, a bad, one that passed unhit and a last
// perfect. The miss ends the combo at 5, the good and the bad build a new one of 2, and the passed
// note ends that, which leaves 1.
TEST(SongStats, AccuracyComboAndMeanError) {
    game::SongStats s;
    for (int i = 0; i < 5; ++i) s.Hit("perfect", true, 0.004);
    s.Miss();
    s.Hit("good", true, -0.050);
    s.Hit("bad", false, 0);
    s.NotePassed();
    s.Hit("perfect", true, 0.010);
    EXPECT_EQ(s.longestCombo, 5);
    EXPECT_EQ(s.combo, 1);
    // (6 + 0.65 + 0.3) / 10 judged
    EXPECT_EQ(s.AccuracyHundredths(), 6950);
    // The bad hit came with hasError false, so it stays out of the mean: seven errors adding up to
    // -20 ms give about -2.86 ms.
    EXPECT_NEAR(s.MeanErrorMs(), (5 * 4 - 50 + 10) / 7.0, 1e-9);
    EXPECT_EQ(game::AccuracyText(6950), "69.50 %");
    EXPECT_EQ(game::AccuracyText(10000), "100.00 %");
    EXPECT_EQ(game::MeanErrorText(-2.86), "-3 ms EARLY");
    EXPECT_EQ(game::MeanErrorText(0.4), "ON THE BEAT");
    // With nothing judged there is no total to divide by, and the accuracy reads as full.
    EXPECT_EQ(game::SongStats{}.AccuracyHundredths(), 10000);
}

TEST(SongStats, PointsAndEarlyAndLateCounts) {
    game::SongStats s;
    EXPECT_EQ(game::TimingLine(s), "EARLY 0   LATE 0") << "no hit: not on the beat either";
    struct Case {
        const char* judgement;
        bool hasError;
        double error;
        int points, early, late;
    };
    // Points: 300 perfect, 200 good, 100 bad, nothing for a miss. Early and
    // late: an error beyond 10 ms either way; 10 ms itself is on the beat.
    const Case cases[] = {
        {"perfect", true, 0.0, 300, 0, 0},     {"perfect", true, -0.011, 600, 1, 0},
        {"perfect", true, 0.010, 900, 1, 0},   {"perfect", true, -0.010, 1200, 1, 0},
        {"good", true, 0.060, 1400, 1, 1},     {"bad", true, -0.120, 1500, 2, 1},
        {"bad", false, 0.0, 1600, 2, 1},       {"good", true, 0.0101, 1800, 2, 2},
    };
    // One SongStats runs through all the rows, so each row expects running totals, not its own
    // share, and the order of the rows matters. The second row, for example, expects 600 points:
    // 300 from the first and 300 of its own.
    for (const Case& c : cases) {
        s.Hit(c.judgement, c.hasError, c.error);
        EXPECT_EQ(s.points, c.points) << c.judgement << " " << c.error;
        EXPECT_EQ(s.early, c.early) << c.judgement << " " << c.error;
        EXPECT_EQ(s.late, c.late) << c.judgement << " " << c.error;
    }
    s.Miss();
    s.NotePassed();
    EXPECT_EQ(s.points, 1800) << "a miss and an unhit note add nothing";
    EXPECT_EQ(s.combo, 0);
    EXPECT_EQ(s.longestCombo, 8);
    // The seven measured errors add up to -60.9 ms, a mean of -8.7 that is shown as -9.
    EXPECT_EQ(game::TimingLine(s), "EARLY 2   LATE 2   -9 ms EARLY");
    EXPECT_EQ(game::StatsLine(s), "ACCURACY " + game::AccuracyText(s.AccuracyHundredths()) + "   MAX COMBO 8");
}

// The table holds both sides of each limit: a grade starts at its limit, so 9500 is an S and 9499
// an A, and SS needs exactly 10000.
TEST(SongStats, GradeOfTheAccuracyInHundredths) {
    const struct {
        int hundredths;
        const char* grade;
    } table[] = {
        {10000, "SS"}, {9999, "S"}, {9500, "S"}, {9499, "A"}, {9000, "A"}, {8999, "B"},
        {8000, "B"},   {7999, "C"}, {7000, "C"}, {6999, "D"}, {0, "D"},
    };
    for (const auto& row : table) EXPECT_STREQ(game::Grade(row.hundredths), row.grade) << row.hundredths;
}

TEST(SongSummary, PressesInTheLanesAddPointsAndCountEarlyAndLate) {
    LaneRig rig;
    auto* summary = engine::FindObjectOfType<game::SongSummary>();
    ASSERT_NE(summary, nullptr);
    // The game manager gets the summary by hand here, before any note is judged, so that the
    // lanes' judgements reach its stats.
    rig.gm->songSummary = *summary;
    rig.PlayNotes({{3000, 0, 0}, {4000, 1, 0}, {5000, 2, 0}, {6000, 3, 0}});
    rig.Press(0, 3.0);    // perfect, on the beat
    rig.Press(1, 4.06);   // good, late
    rig.Press(2, 4.97);   // perfect, early
    rig.Press(3, 6.5);    // nothing there: a miss
    rig.RunTo(6.6);
    const game::SongStats& s = summary->stats;
    EXPECT_EQ(s.points, 300 + 200 + 300);
    EXPECT_EQ(s.early, 1);
    EXPECT_EQ(s.late, 1);
    EXPECT_EQ(s.longestCombo, 3);
    EXPECT_EQ(s.combo, 0);
}

// One perfect and one good make (1 + 0.65) / 2, an accuracy of 82.50 % or 8250 hundredths.
TEST(SongSummary, EndOfTheSongKeepsTheBestPerSongAndDifficulty) {
    LaneRig rig;
    auto* summary = engine::FindObjectOfType<game::SongSummary>();
    ASSERT_NE(summary, nullptr);
    rig.gm->songSummary = *summary;
    rig.PlayNotes({{3000, 0, 0}, {4000, 1, 0}});
    // Title and difficulty together form the key of the best, so both are set before the song ends
    // and the result is kept.
    rig.reader->actualSong->song = "Rig Song";
    rig.store.SetInt("diff", 2);
    rig.Press(0, 3.0);
    rig.Press(1, 4.06);  // good
    rig.RunTo(4.5);
    rig.gm->stopGame = true;
    rig.RunTo(4.6);
    ASSERT_TRUE(summary->Shown());
    EXPECT_EQ(settings::ReadPersonalBest("Rig Song", 2), 8250);
    EXPECT_EQ(settings::ReadPersonalBest("Rig Song", 0), -1) << "per difficulty";
    // The stored number is the best plus one, 8251 for 8250. A best of zero would be stored as 1
    // and stays apart from the -1 that an unplayed difficulty reads.
    EXPECT_EQ(rig.store.GetInt("@best/Rig Song/2"), 8251);
    EXPECT_FALSE(settings::OfferPersonalBest("Rig Song", 2, 8000)) << "a worse run keeps the best";
    EXPECT_TRUE(settings::OfferPersonalBest("Rig Song", 2, 9000));
    EXPECT_EQ(settings::ReadPersonalBest("Rig Song", 2), 9000);
}

}  // namespace
