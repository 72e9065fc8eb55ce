// The hit-error meter during play and the song's summary with its personal
// best.
#include <gtest/gtest.h>

#include "LaneRig.h"
#include "data/PlayerSettings.h"
#include "engine/Scene.h"
#include "gameplay/HitErrorMeter.h"
#include "gameplay/SongSummary.h"

namespace {

namespace settings = game::settings;
using lanetest::LaneRig;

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
            rig.RunTo(3.0 + i + offsets[i] + 0.01);
            if (on) {
                EXPECT_NEAR(meter->NewestTickX(), expectedX[i], 0.8) << i;
            }
        }
        EXPECT_EQ(meter->TicksShown(), on ? 3 : 0);
        EXPECT_EQ(meter->gameObject().Find("Bar")->ActiveSelf(), on);
        if (on) {
            rig.RunTo(5.0 + game::HitErrorMeter::kFadeSeconds + 0.1);
            EXPECT_EQ(meter->TicksShown(), 0) << "ticks fade out";
        }
    }
}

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
    EXPECT_NEAR(s.MeanErrorMs(), (5 * 4 - 50 + 10) / 7.0, 1e-9);
    EXPECT_EQ(game::AccuracyText(6950), "69.50 %");
    EXPECT_EQ(game::AccuracyText(10000), "100.00 %");
    EXPECT_EQ(game::MeanErrorText(-2.86), "-3 ms EARLY");
    EXPECT_EQ(game::MeanErrorText(0.4), "ON THE BEAT");
    EXPECT_EQ(game::SongStats{}.AccuracyHundredths(), 10000);
}

TEST(SongSummary, EndOfTheSongKeepsTheBestPerSongAndDifficulty) {
    LaneRig rig;
    auto* summary = engine::FindObjectOfType<game::SongSummary>();
    ASSERT_NE(summary, nullptr);
    rig.gm->songSummary = *summary;
    rig.PlayNotes({{3000, 0, 0}, {4000, 1, 0}});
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
    EXPECT_EQ(rig.store.GetInt("@best/Rig Song/2"), 8251);
    EXPECT_FALSE(settings::OfferPersonalBest("Rig Song", 2, 8000)) << "a worse run keeps the best";
    EXPECT_TRUE(settings::OfferPersonalBest("Rig Song", 2, 9000));
    EXPECT_EQ(settings::ReadPersonalBest("Rig Song", 2), 9000);
}

}  // namespace
