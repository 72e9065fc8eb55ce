// Playing the lanes: hits and misses with their bar steps, counters, poses
// and popups; notes falling, freezing and being removed; the scheduler's
// lanes, the easy draw and the opponent's cues; pauses and keys in one frame.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "LaneRig.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "gameplay/ArrowController.h"
#include "gameplay/ButtomArrows.h"
#include "gameplay/Compliment.h"
#include "gameplay/TimingVolumes.h"

namespace {

using lanetest::LaneRig;

// The bar after n hits from 0.5, step by step as the game takes them.
float BarAfterHits(int n, float bar = 0.5f) {
    // Each hit takes two separate steps off the bar, and they stay separate here because one
    // subtraction of 0.033 could round to a different float. One hit gives 0.5 - 0.003 - 0.03 =
    // 0.467, two give 0.434. A lower bar is better for the player, since a miss adds to it.
    for (int i = 0; i < n; ++i) {
        bar -= 0.003f;
        bar -= 0.03f;
    }
    return bar;
}

// Matches a note to its lane by x position, within one unit of the lane's centre, and returns the
// first one found or nullptr. With several notes on a lane it does not say which is next to be
// played, so the tests use it where the lane has one note.
engine::GameObject* NoteOnLane(LaneRig& rig, int lane) {
    for (auto* n : rig.Notes())
        if (std::fabs(n->Position().x - lanetest::kLaneX[lane]) < 1) return n;
    return nullptr;
}

// An empty chart leaves the lane with nothing to hit, so the press goes down the miss path: the
// bar rises from 0.5 to 0.52, the receptor shows "press" rather than "confirm", and no popup is
// made.
TEST(Press, WithoutANoteIsAMiss) {
    LaneRig rig;
    rig.PlayNotes({});
    rig.Press(0, 0.5);
    rig.RunTo(0.52);
    EXPECT_EQ(rig.gm->totalMissed, 1);
    EXPECT_EQ(rig.gm->totalClicked, 0);
    EXPECT_FLOAT_EQ(rig.gm->score, 0.5f + 0.02f);
    EXPECT_EQ(rig.Receptor(0).animC->CurrentState(), "left press");
    EXPECT_EQ(rig.bf->CurrentState(), "BF NOTE LEFT MISS");
    EXPECT_FALSE(rig.Receptor(0).isUserHolding);
    EXPECT_EQ(rig.PopupsShown(), 0);
    EXPECT_TRUE(rig.stage->focusedOnPlayer) << "every press frames the player";
}

TEST(Press, OnTimeIsAHitWithPoseBurstAndPopup) {
    LaneRig rig;
    rig.PlayNotes({{2500, 1, 0}});
    // The key goes down without a release being scheduled yet, so the holding flag can be seen set
    // at 2.52 s. Press() would also schedule the release.
    rig.KeyDown(1, 2.5);
    rig.RunTo(2.52);
    EXPECT_EQ(rig.gm->totalClicked, 1);
    EXPECT_EQ(rig.gm->perfectShot, 1);
    EXPECT_FLOAT_EQ(rig.gm->score, BarAfterHits(1));
    EXPECT_EQ(rig.Receptor(1).animC->CurrentState(), "down confirm");
    EXPECT_EQ(rig.bf->CurrentState(), "BF NOTE DOWN");
    EXPECT_EQ(rig.Receptor(1).animC_juicy->CurrentState(), "JUICY");
    EXPECT_TRUE(rig.Receptor(1).isUserHolding);
    EXPECT_EQ(rig.PopupsShown(), 1);
    EXPECT_EQ(rig.lanes.popupDisplay->sprite, rig.lanes.popup->perfect);
    // Notes(true) lists just the notes still shown, while Notes() counts hidden ones too. The two
    // checks together tell a note that was merely hidden from one that was really released.
    ASSERT_EQ(rig.Notes(true).size(), 0u) << "the hit note is hidden";
    ASSERT_EQ(rig.Notes().size(), 0u) << "and released at the end of its frame";

    rig.KeyUp(1, 2.6);
    rig.RunTo(2.62);
    EXPECT_FALSE(rig.Receptor(1).isUserHolding);
    EXPECT_FLOAT_EQ(rig.gm->score, BarAfterHits(1)) << "a release changes nothing else";

    // 0.7 s after the hit the popup must be gone, while the inactive template it came from must
    // survive, or the next hit would have nothing to show.
    rig.RunTo(3.2);
    EXPECT_EQ(rig.PopupsShown(), 0) << "the popup takes itself away";
    EXPECT_TRUE(rig.lanes.popupTemplate) << "the template stays";
    EXPECT_FALSE(rig.lanes.popupTemplate->ActiveSelf());
}

// A lane's window opens when the note touches the receptor's box, 0.2 s before its beat, and
// closes 0.4 s later. For a beat at 2.5 s that is 2.3 to 2.7 s, so 2.45 and 2.55 both fall inside.
// The first hit releases the note but does not close the window, so the second press counts in
// full, bar step and popup included.
TEST(Press, TwoPressesInOneWindowAreTwoHits) {
    LaneRig rig;
    rig.PlayNotes({{2500, 2, 0}});
    rig.Press(2, 2.45, 0.02);
    rig.Press(2, 2.55, 0.02);
    rig.RunTo(2.6);
    EXPECT_EQ(rig.gm->totalClicked, 2);
    EXPECT_EQ(rig.gm->totalMissed, 0);
    EXPECT_FLOAT_EQ(rig.gm->score, BarAfterHits(2));
    EXPECT_EQ(rig.PopupsShown(), 2);
}

// The first note's window runs from 2.8 to 3.2 s. The second note touches at 3.1 s and becomes the
// lane's last note, but the reset set by the first still fires at 3.2 s. So the press at 3.15 s
// takes the second note, and the press right on that note's beat at 3.3 s is a miss.
TEST(Press, TwoNotesThreeTenthsApartShareTheFirstNotesWindow) {
    LaneRig rig;
    rig.PlayNotes({{3000, 0, 0}, {3300, 0, 0}});
    rig.Press(0, 3.15);  // after the second contact (3.1), before the first reset (3.2)
    rig.Press(0, 3.30);  // the second note's beat: the window closed at 3.2
    rig.RunTo(3.25);
    // Only the second note is hit (hidden and released); the first falls on
    // below its receptor.
    auto notes = rig.Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0]->ActiveSelf());
    // At 3.25 s the first note is 0.25 s past its beat, which at 700 units a second puts it about
    // 175 units below the receptor.
    EXPECT_LT(notes[0]->Position().y, lanetest::kReceptorY);
    rig.RunTo(3.4);
    ASSERT_EQ(rig.judged.size(), 2u);
    EXPECT_TRUE(rig.judged[0].hit);
    EXPECT_FALSE(rig.judged[1].hit);
}

// While the clock stands still a press is nothing: a note frozen in its
// window is not to be hit at leisure, and a lane with no note is no miss.
TEST(Press, WhilePausedDoesNothingAndTheWindowStandsStill) {
    LaneRig rig;
    rig.PlayNotes({{3000, 3, 0}});
    // The rig's schedule runs on real time, so presses can still be delivered while the game's
    // time scale is 0.
    rig.At(2.95, [] { engine::Time::SetTimeScale(0); });
    rig.Press(3, 4.5);  // 1.55 s of real time later, still paused: in the window
    rig.Press(0, 4.7);  // a lane with no note
    rig.Press(3, 5.5);
    // Stops after the pause has begun and before the first paused press at 4.5 s, so the values
    // read below are a baseline that the presses have had no chance to change.
    rig.RunTo(4.4);
    engine::GameObject* note = rig.Notes().front();
    // The clock stopped from the start of the frame that ends at 2.95 s.
    const float standing = note->Position().y;
    // The frame ending at 2.95 s adds no game time, so the note stands where the frame before left
    // it, at about 2.933 s. It is then 0.067 s short of its beat, which at 700 units a second is
    // about 46.7 units above the receptor. The tolerance of 1.5 units is far less than the 11.7
    // units of one frame's fall.
    EXPECT_NEAR(standing - lanetest::kReceptorY, 700 * (3.0 - (2.95 - 1.0 / 60)), 1.5)
        << "notes stand still in a pause";
    const float bar = rig.gm->score;
    const std::string poseBefore = rig.bf->CurrentState();
    const std::string rightBefore = rig.Receptor(3).animC->CurrentState();
    rig.RunTo(5.6);
    EXPECT_TRUE(rig.judged.empty()) << "no hit and no miss while paused";
    EXPECT_EQ(rig.gm->totalClicked, 0);
    EXPECT_EQ(rig.gm->totalMissed, 0);
    // Compared exactly, not as nearly equal floats: in a pause even the bar's slow drift must not
    // move it.
    EXPECT_EQ(rig.gm->score, bar) << "the bar stays";
    EXPECT_EQ(rig.bf->CurrentState(), poseBefore);
    EXPECT_EQ(rig.Receptor(3).animC->CurrentState(), rightBefore) << "the receptor shows no press";
    EXPECT_FALSE(rig.Receptor(3).isUserHolding);
    ASSERT_FALSE(rig.Notes(true).empty());
    EXPECT_FLOAT_EQ(rig.Notes(true).front()->Position().y, standing) << "the note is still there, unhit";
    EXPECT_TRUE(rig.Receptor(3).collided) << "game time stood still: the window is still open";

    // Going on, the same press hits the note it waited with.
    engine::Time::SetTimeScale(1);
    rig.Press(3, 5.7);
    rig.Press(0, 5.8);  // and a press on an empty lane is a miss again
    rig.RunTo(6.2);
    ASSERT_EQ(rig.judged.size(), 2u);
    EXPECT_TRUE(rig.judged[0].hit);
    EXPECT_FALSE(rig.judged[1].hit);
    EXPECT_EQ(rig.gm->totalClicked, 1);
    EXPECT_EQ(rig.gm->totalMissed, 1);
    EXPECT_FALSE(rig.Receptor(3).collided) << "the window ran out after the pause";
}

TEST(Press, KeysInOneFrameRunLeftRightUpDown) {
    LaneRig rig;
    rig.PlayNotes({});
    // The keys are queued in the order 1, 2, 3, 0, which is neither the expected order 0, 3, 2, 1
    // nor its reverse. The judged order therefore has to come from the game's own reading of the
    // keys. None of them is released, which the check at 1.0 s relies on.
    for (int lane : {1, 2, 3, 0}) rig.KeyDown(lane, 0.5);
    rig.RunTo(0.52);
    ASSERT_EQ(rig.judged.size(), 4u);
    EXPECT_EQ(rig.judged[0].lane, 0);
    EXPECT_EQ(rig.judged[1].lane, 3);
    EXPECT_EQ(rig.judged[2].lane, 2);
    EXPECT_EQ(rig.judged[3].lane, 1);
    for (auto& j : rig.judged) EXPECT_NEAR(j.t, 0.5, 1e-9) << "one frame";
    rig.RunTo(1.0);
    EXPECT_EQ(rig.gm->totalMissed, 4) << "holding a key does not repeat the press";
}

TEST(Press, LaneButtonsTakeSeveralTouchesAtOnce) {
    LaneRig rig;
    rig.PlayNotes({{2500, 0, 0}, {2500, 3, 0}});
    // Pointers are given in screen coordinates, so the target is the middle of the button's
    // rectangle on screen. Lane 2 is the button named "arrowTopBtn".
    auto centre = [&](int lane) {
        const char* names[4] = {"arrowLeftBtn", "arrowDownBtn", "arrowTopBtn", "arrowRightBtn"};
        auto* button = engine::SceneManager::GetActiveScene().Find(names[lane]);
        engine::Rect r = button->Get<engine::UiRect>()->ScreenRect();
        return engine::Vec2(r.x + r.w / 2, r.y + r.h / 2);
    };
    // Both touches land in the same frame under different pointer ids. Lifting pointer 1 at 2.6 s
    // must end the hold of lane 0 alone, so each lane has to follow its own pointer.
    rig.At(2.5, [&] {
        rig.host->PointerDown(1, centre(0));
        rig.host->PointerDown(2, centre(3));
    });
    rig.At(2.6, [&] { rig.host->PointerUp(1, centre(0)); });
    rig.RunTo(2.55);
    EXPECT_EQ(rig.gm->totalClicked, 2);
    EXPECT_TRUE(rig.Receptor(0).isUserHolding);
    EXPECT_TRUE(rig.Receptor(3).isUserHolding);
    rig.RunTo(2.65);
    EXPECT_FALSE(rig.Receptor(0).isUserHolding);
    EXPECT_TRUE(rig.Receptor(3).isUserHolding);
}

TEST(Judgement, RatesByTheCurrentTextWhateverItsCase) {
    // The text is searched for a word, not compared as a whole, and "perfect" is looked for before
    // "good": "PerFectly gOOd" holds both and rates perfect. A text with neither word counts as
    // bad.
    const std::pair<const char*, const char*> cases[] = {
        {"PERFECT", "perfect"}, {"perfect", "perfect"}, {"GOOD", "good"},
        {"", "bad"},            {"BAD", "bad"},         {"PerFectly gOOd", "perfect"},
    };
    for (auto [text, expected] : cases) {
        // A fresh rig for each text, because the counters and popups add up within one game.
        LaneRig rig;
        rig.gm->cmp = text;
        rig.gm->ShowCompliment();
        // The comparison gives true or false, which the counter must match as 1 or 0, so each case
        // also checks that the other two counters stayed at zero.
        EXPECT_EQ(rig.gm->perfectShot, std::string(expected) == "perfect") << text;
        EXPECT_EQ(rig.gm->goodShot, std::string(expected) == "good") << text;
        EXPECT_EQ(rig.gm->badShot, std::string(expected) == "bad") << text;
        EXPECT_EQ(rig.PopupsShown(), 1);
    }
}

TEST(Judgement, ZonesWriteTheirValueInCapitalsForTheirOwnLaneOnly) {
    LaneRig rig;
    // The two beats are 120 ms apart so that the lanes are in different zones at once. At 2.96 s
    // lane 1's note is 40 ms early, about 28 units above its receptor, while lane 3's note is
    // already 80 ms late.
    rig.PlayNotes({{3000, 1, 0}, {2880, 3, 0}});
    rig.RunTo(2.96);
    EXPECT_EQ(rig.Receptor(1).cmp, "PERFECT");
    // The other lane's note enters its late "bad" zone at 2.97 s: only its
    // own lane's text changes.
    rig.RunTo(3.0);
    // By 3.0 s lane 3's note is 0.12 s past its beat, about 84 units below the receptor. If zones
    // wrote to a shared text, this "BAD" would also replace lane 1's "PERFECT".
    EXPECT_EQ(rig.Receptor(3).cmp, "BAD");
    EXPECT_EQ(rig.Receptor(1).cmp, "PERFECT");
    EXPECT_EQ(rig.Receptor(0).cmp, "") << "a lane without notes has no text yet";
}

// ---- Notes ------------------------------------------------------------------

TEST(Notes, AnUnplayedNoteFallsToTheRemovalLineAndCostsNothing) {
    LaneRig rig;
    rig.PlayNotes({{2000, 2, 0}});
    rig.RunTo(2.1);
    ASSERT_NE(NoteOnLane(rig, 2), nullptr);
    // From the receptor at -710 to the removal line at -2880: 3.1 s more.
    rig.RunTo(5.0);
    ASSERT_NE(NoteOnLane(rig, 2), nullptr);
    // 2170 units at 700 a second take 3.1 s, so a note with its beat at 2.0 s crosses the line at
    // 5.1 s. The checks at 5.0 and 5.2 s bracket that moment.
    rig.RunTo(5.2);
    EXPECT_EQ(NoteOnLane(rig, 2), nullptr);
    EXPECT_EQ(rig.gm->totalClicked + rig.gm->totalMissed, 0);
    EXPECT_FLOAT_EQ(rig.gm->score, 0.5f);
}

// One way of playing the same 1.5 s hold note. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct HoldCase {
    const char* name;
    double pressAt, releaseAt;  // < 0: no press
};

class HoldNote : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldNote, FreezesAtTheReceptorAndGoesAfterItsHoldLength) {
    const HoldCase c = GetParam();
    LaneRig rig;
    rig.RunTo(0.004);
    rig.PlayNotes({{3000, 2, 1500}});
    // A negative pressAt means that neither key event is scheduled, so releaseAt is not looked at
    // either.
    if (c.pressAt >= 0) {
        rig.KeyDown(2, c.pressAt);
        rig.KeyUp(2, c.releaseAt);
    }
    rig.RunTo(2.9);
    auto& receptor = rig.Receptor(2);
    engine::GameObject* hold = receptor.LastNote();
    ASSERT_NE(hold, nullptr);
    // Contact at 2.8 s: it stands on the receptor, sprite hidden, tail shown.
    EXPECT_NEAR(hold->Position().y, lanetest::kReceptorY, 0.01);
    EXPECT_FALSE(hold->Get<engine::SpriteRenderer>()->IsEnabled());
    ASSERT_GT(hold->ChildCount(), 0u);
    EXPECT_TRUE(hold->GetChild(0).ActiveSelf());
    EXPECT_FLOAT_EQ(hold->GetChild(0).Get<engine::TrailRenderer>()->time, 1.5f);
    EXPECT_TRUE(receptor.NeedToHold());
    EXPECT_FLOAT_EQ(receptor.holdDur, 1.5f);
    // The raw pointer would dangle once the note is destroyed. The Ref turns false instead, which
    // is how the end of the hold is seen below.
    engine::Ref<engine::GameObject> held = hold;

    rig.RunTo(3.1);
    if (c.pressAt >= 0) {
        EXPECT_TRUE(held->ActiveSelf()) << "a hit does not hide a held note";
        EXPECT_FLOAT_EQ(rig.bf->GetFloat("motionT"), 1.5f) << "the pose is told the hold length";
    }
    // The window opened at the contact at 2.8 s and closes 0.4 s later, at 3.2 s. The hold state
    // is cleared then, although the note itself stays on the receptor for another 1.1 s.
    rig.RunTo(3.25);
    EXPECT_FALSE(receptor.NeedToHold()) << "cleared when the window closes";
    EXPECT_FLOAT_EQ(receptor.holdDur, 0);

    // Destroyed 1.5 s of game time after its contact, held or not.
    rig.RunTo(4.28);
    EXPECT_TRUE(held);
    EXPECT_NEAR(held->Position().y, lanetest::kReceptorY, 0.01);
    // Contact at 2.8 s plus 1.5 s of hold is 4.3 s, between the checks at 4.28 and 4.33 s. The
    // length counts from the contact and not from the beat, and the player's release does not
    // shorten it.
    rig.RunTo(4.33);
    EXPECT_FALSE(held);
}

// "Held" lets go at 4.6 s, after the note's end at 4.3 s, and "Released" lets go long before it.
// With "NeverPressed" they show that the note's lifetime does not depend on the key.
INSTANTIATE_TEST_SUITE_P(Holds, HoldNote,
                         ::testing::Values(HoldCase{"Held", 3.0, 4.6}, HoldCase{"Released", 3.0, 3.1},
                                           HoldCase{"NeverPressed", -1, -1}),
                         [](const ::testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

// A note that needs holding is not hidden by a hit. That state must be cleared when the hold's
// window closes at 3.2 s, or the tap that makes contact at 3.6 s would be treated as a hold too
// and stay on screen. At 3.85 s the hold note still has 0.45 s to stand.
TEST(Notes, TapAfterAHoldInTheSameLaneIsHiddenOnAHit) {
    LaneRig rig;
    rig.PlayNotes({{3000, 2, 1500}, {3800, 2, 0}});
    rig.Press(2, 3.0, 0.3);
    rig.Press(2, 3.8);
    rig.RunTo(3.85);
    EXPECT_EQ(rig.gm->totalClicked, 2);
    EXPECT_EQ(rig.Receptor(2).LastNote(), nullptr)
        << "the hold no longer keeps the lane's taps on screen: the hit tap is released";
    EXPECT_EQ(rig.Notes().size(), 1u) << "only the hold note is left, frozen to its end";
}

TEST(Notes, HoldingTheLaneKeepsTheReceptorLitUntilRelease) {
    LaneRig rig;
    rig.PlayNotes({{3000, 1, 1500}});
    // The key is down from 3.0 to 4.0 s. The receptor's motionT is 0 while it is held and 1 after
    // the release; on the player's animator the same name carries the hold length in seconds.
    rig.Press(1, 3.0, 1.0);
    rig.RunTo(3.02);
    EXPECT_FLOAT_EQ(rig.Receptor(1).animC->GetFloat("motionT"), 0);
    rig.RunTo(3.8);
    EXPECT_EQ(rig.Receptor(1).animC->CurrentState(), "down confirm");
    EXPECT_EQ(rig.bf->CurrentState(), "BF NOTE DOWN");
    rig.RunTo(4.05);
    EXPECT_FLOAT_EQ(rig.Receptor(1).animC->GetFloat("motionT"), 1);
}

// ---- Scheduling ----------------------------------------------------------------

TEST(Scheduling, LanesOutsideZeroToThreeMakeNothingButCuesStillTurnTheStage) {
    LaneRig rig;
    // Set to true beforehand so that the opponent's cue has something to turn; otherwise the check
    // below could pass without any cue being taken.
    rig.stage->focusedOnPlayer = true;
    // The lane must equal 0, 1, 2 or 3 exactly. The 1.5 is there because rounding or cutting it to
    // a whole number would wrongly make a note on a real lane.
    rig.Play({LaneRig::Section(true, {{1000, 4, 0}, {1000, 5, 0}, {1000, 6, 0}, {1000, 7, 0}, {1000, 1.5f, 0}}),
              LaneRig::Section(false, {{500, 6, 0}})});
    rig.RunTo(1.2);
    EXPECT_EQ(rig.notesMade, 0);
    EXPECT_TRUE(rig.Notes().empty());
    EXPECT_FALSE(rig.stage->focusedOnPlayer) << "the cue turned the stage";
    EXPECT_EQ(rig.opponent->CurrentState(), "IDLE") << "but sang nothing";
}

TEST(Scheduling, OpponentCuesSingAtTheirChartTime) {
    LaneRig rig;
    rig.Play({LaneRig::Section(false, {{800, 0, 0}, {1200, 3, 300}})});
    // A cue has no note that must fall first, so it acts at its chart time itself: nothing at 0.79
    // s for the 800 ms entry, the pose by 0.82 s.
    rig.RunTo(0.79);
    EXPECT_EQ(rig.opponent->CurrentState(), "IDLE");
    rig.RunTo(0.82);
    EXPECT_EQ(rig.opponent->CurrentState(), "LEFT");
    rig.RunTo(1.22);
    EXPECT_EQ(rig.opponent->CurrentState(), "RIGHT");
}

TEST(Scheduling, TwoEntriesAtOneTimeMakeTwoNotesAndSectionsMayOverlap) {
    LaneRig rig;
    // Equal entries are not merged, an empty section is passed over, and a later section may hold
    // an earlier beat. With a fall of 1.96 s the notes appear at 0.54 and 1.04 s, so all three
    // exist by 1.2 s.
    rig.Play({LaneRig::Section(true, {{3000, 1, 0}, {3000, 1, 0}}), LaneRig::Section(true, {}),
              LaneRig::Section(true, {{2500, 1, 0}})});
    rig.RunTo(1.2);
    EXPECT_EQ(rig.notesMade, 3);
    EXPECT_EQ(rig.Notes().size(), 3u);
}

// Counts the notes that a 200-note chart really makes at a difficulty and seed, and can collect
// which ones. The beats run from 2000 to 3990 ms, so with 1960 ms of fall the last note appears at
// 2030 ms, before the run stops at 2.1 s.
int NotesMadeAt(int diff, std::uint32_t seed, std::set<int>* kept = nullptr) {
    LaneRig rig(60, diff, seed);
    std::vector<std::vector<float>> entries;
    for (int i = 0; i < 200; ++i) entries.push_back({float(2000 + 10 * i), float(i % 4), 0});
    rig.PlayNotes(entries);
    int made = 0;
    game::ArrowSpawner::onNoteSpawned = [&](int, float, double arrival) {
        ++made;
        // The arrival is on the game's clock, so the start of the song is taken off to get chart
        // time. The beats are 10 ms apart, so the rounded millisecond names one entry and two sets
        // can be compared note by note.
        if (kept) kept->insert(int(std::lround((arrival - rig.start) * 1000)));
    };
    rig.RunTo(2.1);
    return made;
}

TEST(Scheduling, EasyDropsAboutHalfTheNotesDrawnPerNote) {
    std::set<int> a, b, c;
    const int madeA = NotesMadeAt(1, 7, &a);
    const int madeB = NotesMadeAt(1, 7, &b);
    const int madeC = NotesMadeAt(1, 8, &c);
    // Half of 200 is 100. The limits are wide because the count depends on the seed: with an even
    // chance for each note the spread is about 7, so 60 and 140 are more than five times that
    // away.
    EXPECT_GT(madeA, 60);
    EXPECT_LT(madeA, 140);
    EXPECT_EQ(a, b) << "the same seed drops the same notes";
    EXPECT_EQ(madeA, madeB);
    EXPECT_NE(a, c) << "another seed drops others";
    EXPECT_GT(madeC, 60);
    // Difficulties 0 and 2 drop nothing, so the draw belongs to difficulty 1 alone.
    EXPECT_EQ(NotesMadeAt(0, 7), 200);
    EXPECT_EQ(NotesMadeAt(2, 7), 200);
}

// ---- The smaller pieces ------------------------------------------------------------

TEST(Pieces, LaneMarkerConfirmsOnlyWithATaggedNoteInside) {
    LaneRig rig;
    auto& scene = engine::SceneManager::GetActiveScene();
    engine::GameObject& marker = scene.Create("Marker");
    marker.SetPosition({500, 0, 0});
    auto& box = marker.Add<engine::Collider>();
    box.isTrigger = true;
    box.size = {100, 100};
    auto& anim = marker.Add<engine::Animator>();
    anim.controller = lanetest::Poses({"idle"});
    auto& buttom = marker.Add<game::ButtomArrows>();
    buttom.animC = anim;

    // Lies inside the marker's box but carries no tag, so it shows that overlap alone does not
    // count as a note.
    engine::GameObject& stranger = scene.Create("Stranger");
    stranger.SetPosition({500, 0, 0});
    stranger.Add<engine::Collider>().size = {10, 10};
    // Overlaps are found while a frame runs, so the marker knows nothing of an object until the
    // frame after it was placed.
    rig.Frame(0.01);
    EXPECT_FALSE(buttom.CollidedWithArrow());
    buttom.OnPointerDown({});
    EXPECT_FALSE(anim.GetBool("IsConfirmed"));

    engine::GameObject& note = scene.Create("Tagged");
    note.SetTag("arrowTop");
    note.SetPosition({500, 0, 0});
    note.Add<engine::Collider>().size = {10, 10};
    rig.Frame(0.01);
    EXPECT_TRUE(buttom.CollidedWithArrow());
    EXPECT_TRUE(rig.log.Contains("collided"));
    buttom.OnPointerDown({});
    EXPECT_TRUE(anim.GetBool("IsConfirmed"));
    EXPECT_TRUE(rig.log.Contains("pressed + collided"));
    engine::Ref<engine::GameObject> tagged = note;
    rig.Frame(0.01);
    EXPECT_FALSE(tagged) << "the note is taken away";
    // 110 frames of 0.01 s make 1.1 s, just past the 1 s after which the confirm flag falls back.
    for (int i = 0; i < 110; ++i) rig.Frame(0.01);
    EXPECT_FALSE(anim.GetBool("IsConfirmed")) << "back after 1 s";
}

TEST(Pieces, PressableArrowFollowsThePointer) {
    LaneRig rig;
    auto& obj = engine::SceneManager::GetActiveScene().Create("Pressable");
    auto& anim = obj.Add<engine::Animator>();
    anim.controller = lanetest::Poses({"idle"});
    // No animator is handed over here, unlike for the marker above. The component must find the
    // one on its own object, or the flag would not change.
    auto& arrow = obj.Add<game::ArrowController>();
    rig.Frame(0.01);
    arrow.OnPointerDown({});
    EXPECT_TRUE(anim.GetBool("IsPressed"));
    arrow.OnPointerUp({});
    EXPECT_FALSE(anim.GetBool("IsPressed"));
}

TEST(Pieces, TimingVolumesKeepTheirWorldSizeAtAnyScale) {
    LaneRig rig;
    for (float scale : {54.0f, 20.0f}) {
        // A box with a fixed local size would shrink with its object, here to 20/54 or about 0.37
        // of its world size, and the hit timing would shrink with it. The frame that follows gives
        // the component its chance to correct the box.
        rig.lanes.receptorRow[0]->SetLocalScale({scale, scale, scale});
        rig.Frame(0.01);
        auto* box = rig.lanes.receptorRow[0]->Get<engine::Collider>();
        EXPECT_NEAR(box->WorldBounds().h, 2 * game::lanes::kReceptorHalfHeight, 1e-3);
        EXPECT_NEAR(box->WorldBounds().w, game::lanes::kLaneBoxWidth, 1e-3);
    }
}

}  // namespace
