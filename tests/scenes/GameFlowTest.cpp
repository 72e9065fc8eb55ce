// The game scene from start-up to the decision, on fixture songs.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "data/SongReader.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "gameplay/AudioCntrl.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/GameManager.h"
#include "gameplay/Player2.h"
#include "gameplay/UiManager.h"

namespace {

using testing_game::GameHarness;

// Each test chooses a mode and song on the harness, opens the game scene, usually through
// StartSong, then sets the bar and runs frames until the song is decided. The helpers reach the
// interface through the current game manager, so they may be called only once the scene has been
// opened. The story position, GameManager::actualSong, is static and outlives the scene, which the
// tests on replay and on changing weeks depend on.
class GameFlow : public testing::Test {
protected:
    GameHarness h;
    void SetUp() override { h.StandardCatalogue(); }
    game::UiManager& ui() { return *h.gm()->uiManager; }
    bool WinShown() { return ui().winPanel->ActiveSelf(); }
    bool LoseShown() { return ui().losePanel->ActiveSelf(); }
    std::string Label() { return ui().songName->text; }
};

// The start must fall between 0.95 s and 1.15 s after the load: not yet after the first run, then
// within another 0.2 s. From then on the bar stands in the middle, at 0.5.
TEST_F(GameFlow, StartsOneFramePlusOneSecondAfterTheLoadWithBothTracksInOneFrame) {
    h.StoryMode(0);
    h.store().SetInt("diff", 0);
    h.OpenGameScene();
    // 1 s of game time after the manager's first frame: not before 0.95 s.
    h.RunFor(0.95);
    EXPECT_FALSE(h.Started());
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 0.2));
    EXPECT_EQ(h.LogCount("Game mode : Story Mode"), 1);
    EXPECT_EQ(h.LogCount("Game mode : Freeplay"), 0);
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/W0S0-NORMAL");
    EXPECT_FLOAT_EQ(h.gm()->score, 0.5f);
    EXPECT_TRUE(h.gm()->instMusic->IsPlaying());
    // Stage made from the paths: background, opponent and player.
    EXPECT_EQ(h.gm()->backgroundsParent->ChildCount(), 1u);
    EXPECT_TRUE(h.gm()->player2->animC);
    EXPECT_TRUE(h.gm()->playerAnim);
    EXPECT_TRUE(h.gm()->newBf_);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    // The removal line: one screen height below the bottom of the view.
    EXPECT_NEAR(h.gm()->arrowsLastPos->Position().y, -960.0f - 1920.0f, 0.01f);
}

// Equal commit values show that both tracks were handed to the audio output together. The count of
// two includes the voice that was asked about, as only two are playing.
TEST_F(GameFlow, InstrumentalAndVoicesStartTogether) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.Frame();
    const auto& voices = h.audio().Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].commit, voices[1].commit);
    EXPECT_EQ(h.audio().VoicesStartedWith(voices[0].id).size(), 2u);
}

// The stored difficulty is an index, not a ranking: 0 is normal, 1 is easy and 2 is hard. Only the
// chart changes with it; the instrumental clip is the same for all three.
TEST_F(GameFlow, DifficultyPicksTheChartListAndKeepsTheMusic) {
    const char* expected[] = {"SONG NAME : CHARTS/W1S0-NORMAL", "SONG NAME : CHARTS/W1S0-EASY",
                              "SONG NAME : CHARTS/W1S0-HARD"};
    for (int diff = 0; diff < 3; ++diff) {
        // A harness of its own for each difficulty, so that no scene or stored setting is left
        // over from the pass before.
        GameHarness g;
        g.StandardCatalogue();
        g.StoryMode(1, diff);
        ASSERT_TRUE(g.StartSong());
        EXPECT_EQ(g.gm()->uiManager->songName->text, expected[diff]);
        EXPECT_EQ(g.gm()->instMusic->clip->name, "Clips/inst4");
    }
}

// With no notes to hit, the bar creeps up from 0.5 by itself, and anything from the middle upwards
// loses. A loss leaves the story position at 0.
TEST_F(GameFlow, ChartWithoutPlayerNotesIsLostWhenTheMusicEnds) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    EXPECT_FALSE(h.Ended());
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(WinShown());
    EXPECT_FALSE(ui().gamePlayPanel->ActiveSelf());
    EXPECT_GT(h.gm()->score, 0.5f);
    EXPECT_EQ(game::GameManager::actualSong, 0);
    // The end stops the manager's work and silences the output.
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);
    // The text counts misses by the player, so a chart without player notes shows none although
    // the song is lost.
    EXPECT_EQ(ui().miss_txt_lose->text, "Miss : 0");
}

struct EndCase {
    float bar;
    bool win;
};

// The bar is held still (game clock stopped, the music left running) so the
// value at the end is exact.
class BarAtTheEnd : public GameFlow, public testing::WithParamInterface<EndCase> {};

// The comparison is strict: 0.49999 wins and exactly 0.5 loses. A win moves the story position
// from 0 to 1, and a loss leaves it alone.
TEST_P(BarAtTheEnd, BelowTheMiddleWinsAndTheMiddleLoses) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    // A time scale of zero stops the drift of the bar but neither the music nor the check for its
    // end, so the decision still comes when the 2 s track runs out.
    engine::Time::SetTimeScale(0);
    h.gm()->score = GetParam().bar;
    h.RunFor(1.0);
    EXPECT_FALSE(h.Ended()) << "the music is still playing";
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 2));
    EXPECT_FLOAT_EQ(ui().slider->Value(), GetParam().bar);
    EXPECT_EQ(WinShown(), GetParam().win);
    EXPECT_EQ(LoseShown(), !GetParam().win);
    EXPECT_EQ(game::GameManager::actualSong, GetParam().win ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarAtTheEnd,
                         testing::Values(EndCase{0.5f, false}, EndCase{0.49999f, true}, EndCase{0.0f, true},
                                         EndCase{0.9f, false}));

// The upper limit works independently of the music and is strict too: 0.98 may stand for half a
// second, while 0.9801 loses on the very next frame. That the voices are still playing afterwards
// shows that the bar, not the end of the track, decided it.
TEST_F(GameFlow, BarAboveTheLimitEndsAtOnceWithMusicLeft) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.gm()->PauseGame();  // no drift: the bar stays where it is put
    h.gm()->score = 0.98f;
    h.RunFor(0.5);
    EXPECT_FALSE(h.Ended()) << "0.98 itself is not above the limit";
    h.gm()->score = 0.9801f;
    h.Frame();
    EXPECT_TRUE(h.Ended());
    EXPECT_TRUE(LoseShown());
    EXPECT_TRUE(h.gm()->voices->IsPlaying());
}

// The opponent's cue at 0.5 s would turn the camera away from the player and start a singing
// animation. The camera is first set on the player so that a cue that still ran would show. One
// second is run, well past the cue, and neither has changed.
TEST_F(GameFlow, EndDropsTheCuesNotYetDue) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.gm()->cameraCtrl->focusedOnPlayer = true;
    h.gm()->score = 0.99f;  // lost at once, before the cue at 0.5 s
    h.Frame();
    ASSERT_TRUE(h.Ended());
    h.RunFor(1);
    EXPECT_EQ(h.gm()->player2->animC->CurrentState(), "IDLE");
    EXPECT_TRUE(h.gm()->cameraCtrl->focusedOnPlayer);
}

// After the win the scene keeps running for another second with the bar still below the middle.
// The end condition stays true all that time, so without a guard the position would go on past 1.
TEST_F(GameFlow, DecidedExactlyOnce) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    h.gm()->score = 0.1f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    EXPECT_EQ(game::GameManager::actualSong, 1);
    h.RunFor(1);
    EXPECT_EQ(game::GameManager::actualSong, 1) << "the win advanced the position once";
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(LoseShown());
}

struct TrackCase {
    int week;
    int song;             // story position
    double expectedEnd;   // seconds of music before the decision
};

class DecidingTrack : public GameFlow, public testing::WithParamInterface<TrackCase> {};

// Counts the music time in steps of one frame, with 6 s as the bound against a song that is never
// decided. The story position has to be set before the scene opens, because it picks the song.
TEST_P(DecidingTrack, FollowsTheWeek) {
    game::GameManager::actualSong = GetParam().song;
    h.StoryMode(GetParam().week);
    ASSERT_TRUE(h.StartSong());
    double played = 0;
    while (!h.Ended() && played < 6) {
        h.Frame();
        played += GameHarness::kFrame;
    }
    ASSERT_TRUE(h.Ended());
    EXPECT_NEAR(played, GetParam().expectedEnd, 0.05);
}

// In week 0 the instrumental decides, in the other weeks the voices do. Week 1 therefore ends
// after 2 s although its instrumental lasts 4 s, and a week without a voice clip has nothing to
// wait for.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecidingTrack,
    testing::Values(TrackCase{0, 0, 2.0},   // week 0 without voices: the instrumental
                    TrackCase{0, 1, 2.0},   // week 0 with 4 s of voices: still the instrumental
                    TrackCase{1, 0, 2.0},   // week 1: 2 s of voices end it before the 4 s instrumental
                    TrackCase{2, 0, 0.0}));  // week 2 without a voice clip: decided at once

// Week 1 has songs 0 to 2. A win on song 2 would give position 3, which wraps to 0.
TEST_F(GameFlow, StoryPositionWrapsAtTheEndOfTheWeek) {
    game::GameManager::actualSong = 2;
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/W1S2-NORMAL");
    h.gm()->score = 0.1f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 5));
    EXPECT_EQ(game::GameManager::actualSong, 0);
    // Next plays the week's first song again.
    ui().NextLevel();
    ASSERT_TRUE(h.RunToTheNextSong());
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/W1S0-NORMAL");
}

// There is one position for all weeks, not one for each. A win on song 0 of week 0 makes it 1, and
// week 1 then opens on its own song 1.
TEST_F(GameFlow, StoryPositionCarriesOverToAnotherWeek) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    h.gm()->score = 0.1f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    EXPECT_EQ(game::GameManager::actualSong, 1);
    // The player picks week 1 from the menus: it starts with its song 1.
    h.StoryMode(1);
    h.OpenGameScene();
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 3));
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/W1S1-NORMAL");
}

// Position 2 does not exist in a week of one song. The position is put back to 0 and the first
// song plays, with one line in the log instead of a failed start.
TEST_F(GameFlow, PositionBeyondAShorterWeekPlaysItsFirstSong) {
    game::GameManager::actualSong = 2;  // week 2 has one song
    h.StoryMode(2);
    ASSERT_TRUE(h.StartSong());
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/W2S0-NORMAL");
    EXPECT_EQ(game::GameManager::actualSong, 0);
    EXPECT_EQ(h.LogContaining("is beyond the 1 songs of Weeks/Week2"), 1);
}

// A difficulty of 5 matches none of the three chart lists, so the chart set in the scene stays.
// The music still comes from week 1, whose instrumental is Clips/inst4.
TEST_F(GameFlow, OtherDifficultyKeepsTheSceneChart) {
    h.StoryMode(1, 5);
    h.OpenGameScene();
    // The scene's own chart is the first song of week 0.
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 3));
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/W0S0-NORMAL");
    EXPECT_EQ(h.gm()->instMusic->clip->name, "Clips/inst4");
}

struct ReplayCase {
    bool win;
    const char* next;
};

class ReplayAfterTheEnd : public GameFlow, public testing::WithParamInterface<ReplayCase> {};

// Replay loads whatever song the story position names. After a win the position has already moved
// on, so replay plays song 1; after a loss it is still 0 and the same song returns. The bar starts
// again at 0.5 either way.
TEST_P(ReplayAfterTheEnd, PlaysTheSongAtTheCurrentPosition) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.gm()->score = GetParam().win ? 0.1f : 0.6f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 5));
    ASSERT_EQ(WinShown(), GetParam().win);
    ui().ReplayLevel();
    ASSERT_TRUE(h.RunToTheNextSong());
    EXPECT_EQ(Label(), GetParam().next);
    EXPECT_FALSE(h.Ended());
    EXPECT_FLOAT_EQ(h.gm()->score, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayAfterTheEnd,
                         testing::Values(ReplayCase{true, "SONG NAME : CHARTS/W1S1-NORMAL"},
                                         ReplayCase{false, "SONG NAME : CHARTS/W1S0-NORMAL"}));

// The first argument is the song and the second the week. They are stored separately, so song 4
// can be played under the rules of week 1.
TEST_F(GameFlow, FreePlaySetUpAndItsLogLines) {
    h.FreePlay(4, 1);
    ASSERT_TRUE(h.StartSong());
    EXPECT_EQ(h.LogCount("Game mode : Freeplay"), 1);
    EXPECT_EQ(h.LogCount("We are debugging : ===> Week index = 1"), 1);
    EXPECT_EQ(h.LogCount("We are debugging : ===> Free play soong index = 4"), 1);
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/FP4");
    // Week 1 in free play: the voices decide.
    EXPECT_EQ(h.gm()->actualWeekIndex, 1);
}

// The win panel appears as in story mode, but the position belongs to the story and must not move.
TEST_F(GameFlow, FreePlayWinDoesNotMoveTheStoryPosition) {
    h.FreePlay(0, 0);
    ASSERT_TRUE(h.StartSong());
    h.gm()->score = 0.1f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    EXPECT_TRUE(WinShown());
    EXPECT_EQ(game::GameManager::actualSong, 0);
}

struct NextCase {
    int song;
    int next;
};

class FreePlayNext : public GameFlow, public testing::WithParamInterface<NextCase> {};

// The next song is the current one plus one, with 17 followed by 0, and its week is the remainder
// by 3: song 17 gives week 2, song 0 week 0 and song 4 week 1. The stored song changes only when
// the video has reported its reward, so the old value is checked right after the press.
TEST_P(FreePlayNext, AfterARewardedVideoTakesTheNextSongAndItsWeek) {
    h.FreePlay(GetParam().song, GetParam().song % 3);
    ASSERT_TRUE(h.StartSong());
    h.gm()->score = 0.1f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    ui().NextLevel();
    EXPECT_EQ(h.ads().Shows().size(), 1u);
    EXPECT_EQ(h.store().GetInt("freeplaysong"), GetParam().song) << "nothing before the video reports";
    ASSERT_TRUE(h.RunToTheNextSong());
    EXPECT_EQ(h.store().GetInt("freeplaysong"), GetParam().next);
    EXPECT_EQ(h.store().GetInt("Week"), GetParam().next % 3);
    EXPECT_EQ(h.store().GetString("gamemode"), "freeplay");
    EXPECT_EQ(Label(), "SONG NAME : CHARTS/FP" + std::to_string(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(Cases, FreePlayNext, testing::Values(NextCase{16, 17}, NextCase{17, 0}, NextCase{3, 4}));

// Two ways to get no reward: no video is available, so none is shown, or one is shown and fails.
// In both, the stored song stays 2 and the scene is not loaded again, so the player can press Next
// once more.
TEST_F(GameFlow, FreePlayNextWithoutAVideoOrWithAFailedOneStays) {
    h.FreePlay(2, 2);
    ASSERT_TRUE(h.StartSong());
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    h.ads().SetAvailable(false);
    ui().NextLevel();
    h.RunFor(0.5);
    EXPECT_EQ(h.ads().Shows().size(), 0u);
    h.ads().SetAvailable(true);
    h.ads().SetDefaultOutcome(false);
    ui().NextLevel();
    h.RunFor(0.5);
    EXPECT_EQ(h.ads().Shows().size(), 1u);
    EXPECT_EQ(h.store().GetInt("freeplaysong"), 2);
    EXPECT_TRUE(h.Ended()) << "still the same scene";
    EXPECT_TRUE(LoseShown());
}

// Stopping the clock alone would hold the bar but still let the end of the music decide the song.
// The stopGame flag holds the end test as well, so the decision waits although the track runs out
// during the pause.
TEST_F(GameFlow, PauseHoldsTheBarAndTheEndTest) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    h.RunFor(0.5);
    // What the pause panel does: stop the clock and hold the manager.
    engine::Time::SetTimeScale(0);
    h.gm()->stopGame = true;
    const float held = h.gm()->score;
    h.RunFor(2.5);  // the instrumental ends during the pause
    EXPECT_FALSE(h.gm()->instMusic->IsPlaying());
    EXPECT_EQ(h.gm()->score, held);
    EXPECT_FALSE(WinShown());
    EXPECT_FALSE(LoseShown());
    // Resumed: decided on the first frame after the hold is released.
    engine::Time::SetTimeScale(1);
    h.gm()->stopGame = false;
    h.Frame();
    EXPECT_TRUE(LoseShown());
}

// The bar drifts by about 0.001 for each second of game time: half a second adds 0.0005 after
// resuming and nothing while the time scale is zero.
TEST_F(GameFlow, PauseAndResumeSetClockAndVolume) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    h.gm()->PauseGame();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
    const float held = h.gm()->score;
    h.RunFor(0.5);
    EXPECT_EQ(h.gm()->score, held) << "no drift while the clock stands";
    h.gm()->ResumeGame();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
    h.RunFor(0.5);
    EXPECT_NEAR(h.gm()->score, held + 0.0005f, 0.00005f);
}

// Claim does not wait for the video. It returns what has been recorded so far, so the first call
// gives false, and the true from the second call comes from the video that the first one started.
TEST_F(GameFlow, ClaimReturnsAtOnceAndRecordsALaterReward) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    EXPECT_FALSE(h.gm()->Claim()) << "the video has not run yet";
    h.RunFor(0.2);
    EXPECT_TRUE(h.gm()->Claim()) << "the first video reported its reward";
}

// The scene is registered with a builder that only counts its calls. The frame after MainMenu
// carries out the load, and the count shows that it was built once.
TEST_F(GameFlow, MenuLoadsMain) {
    int built = 0;
    engine::SceneManager::Register("Main", [&](engine::Scene&) { ++built; });
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 3));
    ui().MainMenu();
    h.Frame();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Main");
}

// The music object made in Main survives the change to the game scene. The search passes over
// objects that are not active, so a null result here means switched off, not destroyed.
TEST_F(GameFlow, MenuMusicIsSilencedAtTheStart) {
    // The menus keep their music object across scene changes.
    engine::SceneManager::Register("Main", [](engine::Scene& scene) {
        scene.Create("MenuMusic").Add<game::AudioCntrl>();
    });
    engine::SceneManager::LoadScene("Main");
    h.Frame();
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    EXPECT_EQ(engine::FindObjectOfType<game::AudioCntrl>(), nullptr) << "its object is deactivated";
}

// The camera is put on the player beforehand, so that the turn to the opponent is a visible change
// and not the state it happened to start in.
TEST_F(GameFlow, OpponentCueTurnsTheStageAndSings) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    h.gm()->cameraCtrl->focusedOnPlayer = true;
    h.RunFor(0.6);  // the cue at 0.5 s
    EXPECT_FALSE(h.gm()->cameraCtrl->focusedOnPlayer);
    EXPECT_EQ(h.gm()->player2->animC->CurrentState(), "DOWN");
}

struct BadChartCase {
    const char* name;
    const char* text;
    const char* fault;
};

class UnreadableChart : public GameFlow, public testing::WithParamInterface<BadChartCase> {};

// The chart is read before anything else is set up. A fault in it therefore leaves no mode line,
// no stage and no sound, only one line naming both the chart and the fault. Three seconds are run,
// well past the usual delay of one second, to show that no start follows later.
TEST_P(UnreadableChart, LogsOneLineAndPlaysNothing) {
    h.Chart("Charts/broken", GetParam().text);
    // The same broken chart stands in all three lists, so the result does not depend on the stored
    // difficulty.
    h.Record("Weeks/Week3", R"({"normal": ["Charts/broken"], "easy": ["Charts/broken"], "hard": ["Charts/broken"],
                                "insts": ["Clips/inst2"], "voices": [""]})");
    h.StoryMode(3);
    h.OpenGameScene();
    h.RunFor(3);
    ASSERT_NE(h.gm(), nullptr);
    EXPECT_TRUE(h.gm()->SetupFailed());
    EXPECT_FALSE(h.gm()->gameStarted);
    EXPECT_EQ(h.LogContaining("Chart Charts/broken"), 1);
    EXPECT_EQ(h.LogContaining(GetParam().fault), 1);
    EXPECT_EQ(h.LogCount("Game mode : Story Mode"), 0);
    EXPECT_TRUE(h.audio().Voices().empty()) << "nothing plays";
    EXPECT_EQ(h.gm()->backgroundsParent->ChildCount(), 0u) << "no stage";
    EXPECT_FALSE(h.Ended());
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableChart,
    testing::Values(BadChartCase{"NotJson", "<html>oops</html>", "not JSON"},
                    BadChartCase{"NoSong", R"({"notes": []})", "no song"},
                    BadChartCase{"WrongKind", R"({"song": {"notes": [{"mustHitSection": 1}]}})",
                                 "mustHitSection is a number"}),
    [](const testing::TestParamInfo<BadChartCase>& info) { return info.param.name; });

// The start fails in the same way when the week itself has no record: one line, no voices, and
// SetupFailed tells a caller that waiting longer is of no use.
TEST_F(GameFlow, MissingWeekRecordStopsTheStartWithOneLine) {
    h.StoryMode(4);  // no record for week 4
    h.OpenGameScene();
    h.RunFor(2);
    EXPECT_TRUE(h.gm()->SetupFailed());
    EXPECT_EQ(h.LogContaining("The song cannot start"), 1);
    EXPECT_TRUE(h.audio().Voices().empty());
}

// The manager that came first stays in charge. The later one removes the whole object it sits on,
// not just itself, and the object is gone once the frame has run.
TEST_F(GameFlow, SecondGameManagerRemovesItsOwnObject) {
    h.StoryMode(0);
    h.OpenGameScene();
    game::GameManager* first = h.gm();
    engine::GameObject& extra = engine::SceneManager::GetActiveScene().Create("Extra");
    extra.Add<game::GameManager>();
    h.Frame();
    EXPECT_EQ(h.gm(), first);
    EXPECT_EQ(h.Find("Extra"), nullptr);
}

}  // namespace
