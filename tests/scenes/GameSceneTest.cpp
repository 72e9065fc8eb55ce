// The game scene's layout, its scripted events and a song of the shipped
// content.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "SceneLookup.h"
#include "engine/ObjectFwd.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/CustomEvents.h"
#include "gameplay/Player2.h"
#include "gameplay/ScreenSize.h"
#include "gameplay/UiManager.h"
#if ARROWDUEL_HAVE_CONTENT
#include "content/ShippedContent.h"
#endif

namespace {

using testing_game::GameHarness;

struct ScreenCase {
    int w, h;
};

class LaneLayout : public testing::TestWithParam<ScreenCase> {};

// Runs once per entry of the Screens list below. The size is fixed in the harness constructor,
// before the scene is built, so the positions read here come from a layout made for that screen
// and not from a later resize.
TEST_P(LaneLayout, SpawnRowIs1372UnitsAboveTheReceptorRow) {
    GameHarness h(GetParam().w, GetParam().h);
    h.StandardCatalogue();
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    game::ArrowSpawner& s = *h.gm()->arrowSpawner;
    game::UiManager& ui = *h.gm()->uiManager;
    engine::GameObject* spawn[4] = {s.arrowLeft.get(), s.arrowDown.get(), s.arrowTop.get(), s.arrowRight.get()};
    engine::GameObject* row[4] = {s.arrowLeft_t.get(), s.arrowDown_t.get(), s.arrowTop_t.get(), s.arrowRight_t.get()};
    // The anchors are UI elements and the rows are world objects. They can be compared only after
    // the row's position has gone through the camera, which puts both in screen pixels.
    engine::GameObject* anchors[4] = {ui.arrowLeft_ui_t.get(), ui.arrowDown_ui_t.get(), ui.arrowTop_ui_t.get(),
                                      ui.arrowRight_ui_t.get()};
    game::ArrowTopFixed* receptors[4] = {h.gm()->left.get(), h.gm()->down.get(), h.gm()->up.get(),
                                         h.gm()->right.get()};
    // World width of the view, the one measure the sprite scale may depend on. A scale taken from
    // the height would pass on two screens of the same shape and fail on the taller one.
    const float width = game::ScreenSize::GetScreenToWorldWidth();
    engine::Camera* cam = engine::Camera::Main();
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        // The pointers are checked before they are dereferenced, so a scene object that was never
        // wired up fails the test with its lane number instead of crashing the run.
        ASSERT_TRUE(spawn[lane] && row[lane] && receptors[lane]);
        EXPECT_NEAR(engine::Position(*spawn[lane]).y - engine::Position(*row[lane]).y, 1372.0f, 0.05f);
        EXPECT_NEAR(engine::Position(*spawn[lane]).x, engine::Position(*row[lane]).x, 0.01f);
        // On its anchor, sized by the view width alone.
        const engine::Vec3 onScreen = cam->WorldToScreenPoint(engine::Position(*row[lane]));
        EXPECT_NEAR(onScreen.x, engine::Position(*anchors[lane]).x, 0.05f);
        EXPECT_NEAR(onScreen.y, engine::Position(*anchors[lane]).y, 0.05f);
        EXPECT_NEAR(engine::LocalScale(*spawn[lane]).x, width / 20, 0.001f);
        EXPECT_NEAR(engine::LocalScale(*row[lane]).y, width / 20, 0.001f);
        // The receptor sits on its row sprite.
        EXPECT_NEAR(engine::Position(receptors[lane]->gameObject()).y, engine::Position(*row[lane]).y, 0.05f);
        // Lanes must stand left, down, up, right from left to right, the order in which the four
        // arrays list them. A swapped pair shows here even when both sit on their own anchors.
        if (lane > 0) {
            EXPECT_GT(engine::Position(*row[lane]).x, engine::Position(*row[lane - 1]).x);
        }
    }
    // Both rows are on the screen: receptors near the bottom, spawn row near the top.
    EXPECT_GT(engine::Position(*row[0]).y, -960.0f);
    EXPECT_LT(engine::Position(*spawn[0]).y, 960.0f);
    // Together with the fixed distance this also bounds the spawn row: a receptor row between -960
    // and -600 puts it between 412 and 772, inside the upper half of the view.
    EXPECT_LT(engine::Position(*row[0]).y, -600.0f);
}

// The first and last sizes have the same 9:16 shape at different pixel counts, and the middle one
// is taller for the same width. Between them they separate a dependence on pixels from one on
// shape.
INSTANTIATE_TEST_SUITE_P(Screens, LaneLayout,
                         testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2520}, ScreenCase{540, 960}));

// Adds a week 3 to the standard catalogue with two songs whose titles begin alike. The harness is
// built anew for each test and sets actualSong to 0, so a test gets "Odd Friend" unless it chooses
// song 1 before opening the scene.
class ScriptedEvents : public testing::Test {
protected:
    GameHarness h;
    void SetUp() override {
        h.StandardCatalogue();
        // The title inside the chart, not its path, is "Odd Friend". The second chart extends that
        // title, so a match on the beginning of the name would wrongly run the events for it too.
        h.Chart("Charts/odd", testing_game::OpponentOnlyChart("Odd Friend"));
        h.Chart("Charts/other", testing_game::OpponentOnlyChart("Odd Friend Remix"));
        // Four-second tracks leave room for the longest run here: 0.95 s to the last event and 3 s
        // more for the walk make 3.95 s.
        h.Record("Weeks/Week3", R"({"normal": ["Charts/odd", "Charts/other"], "easy": ["Charts/odd", "Charts/other"],
            "hard": ["Charts/odd", "Charts/other"], "insts": ["Clips/inst4", "Clips/inst4"],
            "voices": ["Clips/voice4", "Clips/voice4"]})");
        h.StoryMode(3);
    }
    // Reads the current scene's manager, so the scene must have been opened first. The tests call
    // it straight after OpenGameScene, before any frame has run.
    game::CustomEvents& events() { return *h.gm()->customEvents; }
};

TEST_F(ScriptedEvents, RunForTheOddFriendSongAfterTheirDelays) {
    h.OpenGameScene();
    // Milliseconds, written while the scene still waits to start. Each delay counts from the start
    // of the song and not from the event before it: chained, the walk would begin at 0.9 s, but it
    // is expected by 0.65 s.
    events().durList = {300, 600, 900};
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 3));
    // Taken before the swap, so that the later check looks at the character who opened the song,
    // whatever the manager's playerAnim refers to by then.
    engine::GameObject& firstPlayer = h.gm()->playerAnim->gameObject();
    engine::GameObject& walker = *events().blueWalkObj;
    const engine::Vec3 target = engine::Position(*events().blueTargetPos);
    EXPECT_FALSE(engine::ActiveSelf(walker));
    EXPECT_FALSE(engine::ActiveSelf(*events().boxPlayer));

    h.RunFor(0.25);
    EXPECT_EQ(h.LogCount("bf scared"), 0);
    h.RunFor(0.1);
    EXPECT_EQ(h.LogCount("bf scared"), 1);
    EXPECT_EQ(h.gm()->playerAnim->CurrentState(), "BF SCARED");

    h.RunFor(0.3);
    EXPECT_EQ(h.LogCount("blueWalk"), 1);
    EXPECT_TRUE(engine::ActiveSelf(walker));
    EXPECT_NE(engine::Position(walker), target) << "walks over 3 s";

    h.RunFor(0.3);
    EXPECT_EQ(h.LogCount("bf box"), 1);
    EXPECT_TRUE(engine::ActiveSelf(*events().boxPlayer));
    EXPECT_FALSE(engine::ActiveSelf(firstPlayer));
    auto* buttons = engine::Get<game::ArrowButtonController>(h.gm()->uiManager->gameObject());
    ASSERT_NE(buttons, nullptr);
    // The lane buttons must drive the new character's animator after the swap. Left on the old
    // one, presses would animate a character that is no longer active.
    EXPECT_EQ(buttons->bfAnimC.get(), engine::Get<engine::Animator>(*events().boxPlayer));

    h.RunFor(3);
    EXPECT_NEAR(engine::Position(walker).x, target.x, 0.01f);
    EXPECT_NEAR(engine::Position(walker).y, target.y, 0.01f);
    // Three in all, although 3 s have passed since the last event: none of them repeats.
    EXPECT_EQ(h.LogCount("bf scared") + h.LogCount("blueWalk") + h.LogCount("bf box"), 3);
}

TEST_F(ScriptedEvents, DoNotRunForAnyOtherSong) {
    // Set after the harness is built, since its constructor puts the index back to 0, and before
    // the scene opens.
    game::GameManager::actualSong = 1;
    h.OpenGameScene();
    events().durList = {100, 100, 100};
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 3));
    h.RunFor(1);
    EXPECT_EQ(h.LogContaining("bf scared") + h.LogContaining("blueWalk") + h.LogContaining("bf box"), 0);
    EXPECT_FALSE(engine::ActiveSelf(*events().boxPlayer));
}

TEST_F(ScriptedEvents, StandStillWhileTheClockIsStopped) {
    h.OpenGameScene();
    // The first event is due at 0.5 s; the other two, at 100 s, are out of reach. The 1 s pause is
    // twice the delay, so an event timed by a clock that ignores the pause would have fired by its
    // end.
    events().durList = {500, 100000, 100000};
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 3));
    h.gm()->PauseGame();
    h.RunFor(1);
    EXPECT_EQ(h.LogCount("bf scared"), 0);
    h.gm()->ResumeGame();
    h.RunFor(0.6);
    EXPECT_EQ(h.LogCount("bf scared"), 1);
}

TEST_F(ScriptedEvents, SwapWithItsOwnDelayInSeconds) {
    game::GameManager::actualSong = 1;  // no scripted song: nothing else runs
    ASSERT_TRUE(h.StartSong());
    // This delay is in seconds, unlike the milliseconds of durList. The checks at 0.45 s and 0.55
    // s stand on either side of it.
    events().StartRoutine(events().WaitThenPlayBox(0.5f));
    h.RunFor(0.45);
    EXPECT_EQ(h.LogCount("bf box"), 0);
    h.RunFor(0.1);
    EXPECT_EQ(h.LogCount("bf box"), 1);
    EXPECT_TRUE(engine::ActiveSelf(*events().boxPlayer));
}

#if ARROWDUEL_HAVE_CONTENT
// Week 2 opens with "Odd Friend": the shipped stage, its lanes and its
// scripted events, with nobody pressing.
TEST(ShippedContent, OddFriendPlaysItsScriptedEventsAndIsLostUnplayed) {
    GameHarness h;
    content::RegisterShippedContent();
    h.StoryMode(2);
    ASSERT_TRUE(h.StartSong());
    EXPECT_EQ(h.gm()->uiManager->songName->text, "SONG NAME : ODD FRIEND");
    EXPECT_EQ(testing_scenes::ChildrenOf(*h.gm()->backgroundsParent).size(), 1u);
    EXPECT_TRUE(h.gm()->player2->animC);
    EXPECT_TRUE(h.gm()->playerAnim);
    EXPECT_TRUE(h.gm()->voices->IsPlaying());
    // The limit is virtual time, stepped frame by frame, so a minute of song does not take a
    // minute to test. The box swap comes last of the three events, which is why the other two can
    // be checked right after it.
    ASSERT_TRUE(h.RunUntil([&] { return h.LogCount("bf box") == 1; }, 60));
    EXPECT_EQ(h.LogCount("bf scared"), 1);
    EXPECT_EQ(h.LogCount("blueWalk"), 1);
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 120));
    EXPECT_TRUE(engine::ActiveSelf(*h.gm()->uiManager->losePanel));
    EXPECT_EQ(h.LogContaining("cannot"), 0);
}

// The song's tracks are made from the moment the scene opens; on a machine
// slow enough that they are not done when the start wait ends, the song
// waits for them (one line says so) and then starts on them.
TEST(ShippedContent, ASongWaitsForTracksStillBeingMade) {
    // Must match the logged line in full, since LogCount compares whole lines.
    const std::string line = "The song's tracks are not made yet: the song starts when they are";
    {
        GameHarness h;
        content::RegisterShippedContent();
        h.StoryMode(1);
        // Held before the scene opens, because that is when the making of the tracks begins. Held
        // later, they could already be done.
        h.audio().HoldGeneratedSound(true);
        h.OpenGameScene();
        EXPECT_FALSE(h.RunUntil([&] { return h.Started(); }, 3));
        EXPECT_EQ(h.LogCount(line), 1);
        h.audio().HoldGeneratedSound(false);
        // About six frames: once the tracks exist the song must start at once and not go through
        // its start wait again.
        ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 0.1));
        EXPECT_TRUE(h.gm()->instMusic->IsPlaying());
        EXPECT_TRUE(h.gm()->voices->IsPlaying());
        EXPECT_EQ(h.LogCount(line), 1);
    }
    {
        // Tracks made in time start the song after its second, without a word.
        GameHarness h;
        content::RegisterShippedContent();
        h.StoryMode(1);
        ASSERT_TRUE(h.StartSong());
        EXPECT_EQ(h.LogCount(line), 0);
    }
    {
        // A free-play song's tracks are found from its own keys.
        GameHarness h;
        content::RegisterShippedContent();
        h.FreePlay(4, 2);
        h.audio().HoldGeneratedSound(true);
        h.OpenGameScene();
        EXPECT_FALSE(h.RunUntil([&] { return h.Started(); }, 2));
        EXPECT_EQ(h.LogCount(line), 1);
        h.audio().HoldGeneratedSound(false);
        ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 0.1));
        EXPECT_TRUE(h.gm()->instMusic->IsPlaying());
    }
}
#endif

}  // namespace
