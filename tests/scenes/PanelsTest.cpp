// The panels around a song: pause, the end panels with their reward and
// claim, the next free-play song, and a song that cannot start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "SceneLookup.h"
#include "backends/headless/MemoryUrlOpener.h"
#include "backends/services/RatingDialog.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/GameManager.h"
#include "gameplay/SongSummary.h"
#include "gameplay/UiManager.h"
#include "platform/RatingPrompt.h"
#include "services/SdkInitializer.h"

namespace {

using testing_game::GameHarness;
using PauseState = game::UiManager::PauseState;

// Fixture for tests that play on one harness, h. Tests that loop over cases build a harness of
// their own for each case; its constructor resets the song index and points the resource search at
// its own folder, so within such a loop the code works through g and not through h.
class Panels : public testing::Test {
protected:
    GameHarness h;
    void SetUp() override { h.StandardCatalogue(); }
    // Looks the manager up anew on each call, so after a replay it gives the new scene's panels. A
    // reference kept across a scene change would point into the old scene.
    game::UiManager& ui() { return *h.gm()->uiManager; }
    bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && engine::ActiveInHierarchy(*panel); }
    // Plays the current song to its end, won (bar held low) or lost.
    void PlayToTheEnd(bool win) {
        // A failed ASSERT leaves this helper alone, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(h.StartSong());
        // Set once, just after the start. The bar then drifts upwards, but from 0.1 it does not
        // reach the losing side before a 2 s or 4 s song is over. Untouched, it ends lost, as
        // these charts give the player nothing to hit.
        if (win) h.gm()->score = 0.1f;
        ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 6));
    }
    int Coins() { return h.store().GetInt("coins"); }
    // Chooses the panel by the result, with anything but "win" taken as the lose panel, so it is
    // meaningful only after the song has ended. Both panels keep the control under a child named
    // "Card".
    engine::GameObject& ClaimButton() {
        auto& panel = ui().GameState() == "win" ? *ui().winPanel : *ui().losePanel;
        return *engine::FindChild(*engine::FindChild(panel, "Card"), "ClaimBtn");
    }
};

// ---- Reward and claim -----------------------------------------------------------

TEST_F(Panels, AWonAndALostSongPayTheSameRangeOnTopOfTheStoredBalance) {
    for (bool win : {true, false}) {
        GameHarness g;
        g.StandardCatalogue();
        // A balance that is not zero tells adding to the store from overwriting it: a reward of
        // 150 must leave 5150, not 150.
        g.store().SetInt("coins", 5000);  // a used store
        g.StoryMode(0);
        ASSERT_TRUE(g.StartSong());
        if (win) g.gm()->score = 0.1f;
        ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
        auto& panelUi = *g.gm()->uiManager;
        EXPECT_EQ(panelUi.GameState(), win ? "win" : "lose");
        // The amount is random, so the test checks its range once and then uses the amount itself
        // for the balance and the text.
        const int paid = panelUi.NewCoin();
        EXPECT_GE(paid, 100);
        EXPECT_LE(paid, 299);
        EXPECT_EQ(g.store().GetInt("coins"), 5000 + paid) << "paid at once, read from the store";
        g.RunFor(6);  // the count-up ends on the amount
        auto& coins = win ? *panelUi.coinsTxt_win : *panelUi.coinsTxt_lose;
        EXPECT_EQ(coins.text, std::to_string(paid));
    }
}

TEST_F(Panels, CountUpsStepOncePerFrame) {
    struct Case {
        int amount;
        bool claim;
        std::vector<std::string> firstFrames;
        int frames;  // texts written, the last one included
        std::string last;
    };
    // The reward counts by ones for a tenth of the amount and then jumps: 0 to 9 and 100 make 11
    // texts, 0 to 28 and 299 make 30. The claim counts on from the reward in fours: 1196 / 4 is
    // 299 steps, with the starting text 300, ending at 299 + 1196 = 1495.
    const Case cases[] = {
        {100, false, {"0", "1", "2"}, 11, "100"},
        {299, false, {"0", "1", "2"}, 30, "299"},
        {4 * 299, true, {"299", "303", "307"}, 300, "1495"},
    };
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The claim reads its starting amount from the text, so the text must hold a number
        // beforehand. The reward count-up overwrites it with "0".
        engine::UiText& text = *ui().coinsTxt_win;
        text.text = "299";
        std::vector<std::string> seen;
        if (c.claim) ui().StartRoutine(ui().ShowCoinsIncreasingInWallet(c.amount, text));
        else ui().StartRoutine(ui().ShowCoinIncreasing(c.amount, text));
        // Recorded before any frame runs: the routine has to write its first text as it is
        // started, or the reward cases would begin with the old "299".
        seen.push_back(text.text);
        // Five frames beyond the expected end show that nothing more is written after the final
        // amount.
        for (int frame = 0; frame < c.frames + 5; ++frame) {
            h.Frame();
            if (seen.back() != text.text) seen.push_back(text.text);
        }
        // Also guards the next check, which takes the first three texts and needs that many to
        // exist.
        ASSERT_EQ(static_cast<int>(seen.size()), c.frames);
        EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3), c.firstFrames);
        EXPECT_EQ(seen.back(), c.last);
    }
}

TEST_F(Panels, AClaimPaysFourTimesOnceAndOnlyForAWatchedVideo) {
    h.store().SetInt("coins", 1000);
    h.StoryMode(0);
    PlayToTheEnd(false);
    // With a reward of 150 the balances go 1000, 1150 and, after the one paid claim, 1750, and the
    // panel's text ends on 750.
    const int paid = ui().NewCoin();
    const int afterReward = Coins();
    EXPECT_EQ(afterReward, 1000 + paid);

    // No video to show: nothing is paid and the control stays.
    h.ads().SetAvailable(false);
    ASSERT_TRUE(h.TapControl("Claim"));
    h.RunFor(0.5);
    EXPECT_EQ(Coins(), afterReward);
    EXPECT_TRUE(engine::ActiveSelf(ClaimButton()));

    // A video that fails or is closed early pays nothing either.
    h.ads().SetAvailable(true);
    h.ads().QueueOutcome(false);
    ASSERT_TRUE(h.TapControl("Claim"));
    h.RunFor(0.5);
    // One show, not two: the earlier tap with no video available never reached the point of
    // showing one.
    EXPECT_EQ(h.ads().Shows().size(), 1u);
    EXPECT_EQ(Coins(), afterReward);
    EXPECT_TRUE(engine::ActiveSelf(ClaimButton()));
    EXPECT_FALSE(ui().ClaimDone());

    // Closed before the reward: no report comes, nothing is paid, and the
    // control works again once the video is gone.
    h.ads().QueueOutcome(headless::ScriptedAds::Next{headless::ScriptedAds::Outcome::Close, 0.5});
    ASSERT_TRUE(h.TapControl("Claim"));
    h.RunFor(1);
    EXPECT_EQ(h.ads().Shows().size(), 2u);
    EXPECT_EQ(Coins(), afterReward);
    EXPECT_TRUE(engine::ActiveSelf(ClaimButton()));

    // A watched one pays four times the reward and takes the control away.
    h.ads().QueueOutcome(true);
    ASSERT_TRUE(h.TapControl("Claim"));
    h.RunFor(0.5);
    EXPECT_EQ(Coins(), afterReward + 4 * paid);
    EXPECT_FALSE(engine::ActiveSelf(ClaimButton()));
    EXPECT_TRUE(ui().ClaimDone());

    // Once per panel: a second claim shows nothing and pays nothing.
    ui().Claim(ClaimButton());
    h.RunFor(0.5);
    EXPECT_EQ(h.ads().Shows().size(), 3u);
    EXPECT_EQ(Coins(), afterReward + 4 * paid);
    // The longest claim count-up takes 300 frames, or 5 s, so 6 s is enough for any reward.
    h.RunFor(6);
    EXPECT_EQ(ui().coinsTxt_lose->text, std::to_string(5 * paid));
}

TEST_F(Panels, TwoClaimsWhileOneVideoRunsPayOnce) {
    h.StoryMode(0);
    PlayToTheEnd(true);
    const int afterReward = Coins();
    // Keeps the video running for half a second, so that the second call comes while the first is
    // still undecided. If the claim were marked as used only when paid, both calls would show a
    // video.
    h.ads().SetDefaultDelay(0.5);
    ui().Claim(ClaimButton());
    ui().Claim(ClaimButton());
    h.RunFor(1);
    EXPECT_EQ(h.ads().Shows().size(), 1u);
    EXPECT_EQ(Coins(), afterReward + 4 * ui().NewCoin());
}

TEST_F(Panels, ABalanceNearTheLargestValueStopsThere) {
    // Only 47 below the largest int, while the smallest reward is 100, so the reward must hit the
    // limit. The claim then adds to a full balance, which must neither wrap round to a negative
    // number nor change.
    h.store().SetInt("coins", 2147483600);
    h.StoryMode(0);
    PlayToTheEnd(true);
    EXPECT_EQ(Coins(), 2147483647);
    ASSERT_TRUE(h.TapControl("Claim"));
    h.RunFor(0.5);
    EXPECT_EQ(Coins(), 2147483647);
}

// ---- Win panel and the next free-play song -------------------------------------------

TEST_F(Panels, FreePlayWinShowsTheNextSongOfTheCatalogue) {
    struct Case {
        int song;
        const char* name;
        const char* week;
    };
    // Record n + 2 is the song after index n; after index 17 comes record 1.
    for (const Case& c : {Case{16, "NEXT SONG : SONG 18", "-WEEK2-"}, Case{17, "NEXT SONG : SONG 1", "-WEEK0-"},
                          Case{0, "NEXT SONG : SONG 2", "-WEEK1-"}}) {
        GameHarness g;
        g.StandardCatalogue();
        // The week follows the catalogue's rule of song index modulo 3. For song 16 that is week
        // 1, and the next record, index 17, names week 2.
        g.FreePlay(c.song, c.song % 3);
        ASSERT_TRUE(g.StartSong());
        g.gm()->score = 0.1f;
        ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
        auto& panelUi = *g.gm()->uiManager;
        EXPECT_TRUE(engine::ActiveInHierarchy(*panelUi.nextSongPanel)) << c.song;
        EXPECT_EQ(panelUi.nextSongName->text, c.name);
        EXPECT_EQ(panelUi.weekInNextSong->text, c.week);
        // In free play the control shows its picture and the "TextFR" label in place of the plain
        // "Text" used in story mode.
        EXPECT_TRUE(engine::ActiveSelf(*engine::FindChild(*panelUi.nextButton, "img")));
        EXPECT_TRUE(engine::ActiveSelf(*engine::FindChild(*panelUi.nextButton, "TextFR")));
        EXPECT_FALSE(engine::ActiveSelf(*engine::FindChild(*panelUi.nextButton, "Text")));
    }
}

TEST_F(Panels, AMissingNextSongRecordHidesItsPictureAndName) {
    // Song index 4 is followed by record 6. The file goes before the song is played, as the record
    // is looked up when the win panel is filled.
    std::filesystem::remove(h.folder / "Freeplay" / "6.json");
    h.FreePlay(4, 1);
    PlayToTheEnd(true);
    EXPECT_TRUE(Shown(ui().winPanel));
    EXPECT_FALSE(engine::ActiveSelf(ui().nextSongName->gameObject()));
    EXPECT_FALSE(engine::ActiveSelf(ui().songLogo->gameObject()));
    EXPECT_EQ(h.LogContaining("Freeplay/6 is missing"), 1);
}

// CLAIM, and NEXT SONG in free play, each need a video: with none to show
// the player is told so, as in the menus, and the control stays in place.
TEST_F(Panels, ClaimAndFreePlaysNextWithNoVideoSaySoAndStay) {
    struct Control {
        const char* operation;
        bool freePlay;
    };
    // Claim is tried in both modes, the next control in free play alone, as that is where it needs
    // a video.
    for (const Control c : {Control{"Claim", false}, Control{"Claim", true}, Control{"NextLevel", true}}) {
        SCOPED_TRACE(c.operation + std::string(c.freePlay ? " in free play" : " in story mode"));
        GameHarness g;
        g.StandardCatalogue();
        if (c.freePlay) g.FreePlay(2, 2);
        else g.StoryMode(0);
        ASSERT_TRUE(g.StartSong());
        g.gm()->score = 0.1f;  // won
        ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
        auto& panels = *g.gm()->uiManager;
        // Found by name while still hidden, which lets the same pointer be checked before, during
        // and after the note.
        engine::GameObject* note = g.Find("NotePnl");
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(engine::ActiveSelf(*note));
        const int coins = g.store().GetInt("coins");
        // Switched off after the end panel has opened, so the result does not depend on what the
        // song's own start asked of the adverts.
        g.ads().SetAvailable(false);
        ASSERT_TRUE(g.TapControl(c.operation));
        g.RunFor(0.5);
        EXPECT_TRUE(engine::ActiveInHierarchy(*note)) << "the note is up";
        EXPECT_EQ(engine::Get<engine::UiText>(*g.Find("Note_txt"))->text,
                  "No video available right now. Please try again later.");
        EXPECT_EQ(g.store().GetInt("coins"), coins);
        EXPECT_TRUE(engine::ActiveSelf(*panels.winPanel)) << "the same panel, in the same scene";
        EXPECT_TRUE(engine::ActiveSelf(*engine::FindChild(*engine::FindChild(*panels.winPanel, "Card"), "ClaimBtn")));
        EXPECT_TRUE(engine::ActiveInHierarchy(*panels.nextButton));
        // The stored song must not move on when the video did not run. In story mode the key was
        // never written and reads as 0.
        EXPECT_EQ(g.store().GetInt("freeplaysong"), c.freePlay ? 2 : 0);
        g.RunFor(3);
        EXPECT_FALSE(engine::ActiveSelf(*note)) << "and goes away";
    }
}

TEST_F(Panels, StoryWinHidesTheNextSongPanelAndKeepsTheNextButton) {
    h.StoryMode(1);
    PlayToTheEnd(true);
    EXPECT_TRUE(Shown(ui().winPanel));
    EXPECT_FALSE(engine::ActiveSelf(*ui().nextSongPanel));
    EXPECT_FALSE(engine::ActiveSelf(*engine::FindChild(*ui().nextButton, "img")));
    EXPECT_TRUE(engine::ActiveSelf(*engine::FindChild(*ui().nextButton, "Text")));
    // The chart has opponent notes only, so the player's count stays at zero even in a won song.
    EXPECT_EQ(ui().perfect_txt_Win->text, "Perfect : 0");
}

TEST_F(Panels, NextInStoryModePlaysTheFollowingSong) {
    h.StoryMode(1);
    PlayToTheEnd(true);
    engine::Ref<game::GameManager> old = game::GameManager::instance;
    ASSERT_TRUE(h.TapControl("NextLevel"));
    // The reference turns false once the old manager is destroyed. Without that half the wait
    // would end at once, since the finished song still counts as started.
    ASSERT_TRUE(h.RunUntil([&] { return !old && h.Started(); }, 3));
    EXPECT_EQ(game::GameManager::actualSong, 1);
    // The title is shown in capitals, and the fixture charts use their own path as title.
    EXPECT_EQ(ui().songName->text, "SONG NAME : CHARTS/W1S1-NORMAL");
}

TEST_F(Panels, TheStarOnTheWinPanelOpensTheStoreListingAsTheTitlesRateUsDoes) {
    h.StoryMode(0);
    PlayToTheEnd(true);
    EXPECT_TRUE(h.runner->urlOpener().Opened().empty());
    ASSERT_TRUE(h.TapControl("RateUs"));
    // Asserted first, because the next check reads the first entry.
    ASSERT_EQ(h.runner->urlOpener().Opened().size(), 1u);
    EXPECT_NE(h.runner->urlOpener().Opened()[0].find("/store/apps/details?id="), std::string::npos);
    EXPECT_EQ(h.Find("RateUsPanel"), nullptr) << "no panel of its own";
    EXPECT_TRUE(Shown(ui().winPanel));
}

// ---- After the end ---------------------------------------------------------------

TEST_F(Panels, LanesTakeNoPressOnceTheSongIsDecided) {
    h.StoryMode(0);
    PlayToTheEnd(false);
    const int missed = h.gm()->totalMissed;
    const float bar = h.gm()->score;
    h.runner->PressKey(engine::Key::Left, h.runner->Now() + 0.02);
    // A touch in the lowest tenth of the screen, a fifth of the way across, beside the key press:
    // both ways of playing a lane must be shut. The exact comparison of the bar shows that its
    // drift has stopped too.
    h.runner->Tap(1, engine::Vec2{0.2f * 540, 0.1f * 960}, h.runner->Now() + 0.05);
    h.RunFor(0.5);
    EXPECT_EQ(h.gm()->totalMissed, missed);
    EXPECT_EQ(h.gm()->score, bar);
    EXPECT_EQ(ui().miss_txt_lose->text, "Miss : " + std::to_string(missed));
}

// ---- Pause ----------------------------------------------------------------------

// The pause panel carries the banner: shown while the song stands paused,
// gone the moment a resume, a replay or the menu sets the song going (the
// panel itself closes 0.7 s later), never while the song plays or over an
// end panel. The panel's controls stand clear of the strip at either edge.
TEST_F(Panels, TheBannerShowsWhileTheSongStandsPausedOnly) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.RunFor(0.2);
    EXPECT_FALSE(h.ads().BannerVisible()) << "no banner while the song plays";
    ASSERT_TRUE(h.TapControl("PauseGame"));
    h.Frame();
    EXPECT_TRUE(h.ads().BannerVisible());
    // The strip's height is 86 on a screen 960 high, so a control has to lie between 86 and 874.
    const float strip = 86.0f / 960 * 960;
    testing_scenes::ForEachActiveInActiveScene([&](engine::GameObject& o) {
        bool onPanel = false;
        // Climbs from the object to the root to learn whether the pause panel is among its
        // ancestors, since the search goes through the whole scene.
        for (auto* p = &o; p; p = engine::Parent(*p)) onPanel = onPanel || p == ui().pausePanel.get();
        if (!onPanel || !engine::Get<engine::UiButton>(o)) return;
        const engine::Rect r = engine::Get<engine::UiRect>(o)->ScreenRect();
        EXPECT_GE(r.y, strip) << engine::Name(o);
        EXPECT_LE(r.y + r.h, 960 - strip) << engine::Name(o);
    });

    ASSERT_TRUE(h.TapControl("ResumeGame"));
    h.Frame();
    EXPECT_EQ(ui().Pause(), PauseState::Resuming);
    EXPECT_TRUE(engine::ActiveSelf(*ui().pausePanel)) << "the panel still closing";
    EXPECT_FALSE(h.ads().BannerVisible()) << "the song goes on: the banner goes";
    // Paused again within the 0.7 s (the panel covers the pause control:
    // Escape).
    h.runner->PressKey(engine::Key::Escape, h.runner->Now() + 0.01);
    h.Frame();
    ASSERT_EQ(ui().Pause(), PauseState::Paused);
    EXPECT_TRUE(h.ads().BannerVisible());
    ASSERT_TRUE(h.TapControl("ResumeGame"));
    // Longer than the 0.7 s closing, so this resume runs to its end, unlike the one interrupted
    // above.
    h.RunFor(1);
    EXPECT_EQ(ui().Pause(), PauseState::Playing);
    EXPECT_FALSE(h.ads().BannerVisible());

    h.gm()->score = 0.1f;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ended(); }, 6));
    h.RunFor(0.5);
    EXPECT_TRUE(Shown(ui().winPanel));
    EXPECT_FALSE(h.ads().BannerVisible()) << "none over the end panel";

    // Replay and the menu from the pause panel put it away at once too.
    engine::Ref<game::GameManager> song = game::GameManager::instance;
    ASSERT_TRUE(h.TapControl("ReplayLevel"));
    // Every round first waits for the scene that the step before it asked for: the replay from the
    // win panel, then the replay from the pause panel. The menu comes last because no song follows
    // it.
    for (const char* leave : {"ReplayGame", "MainMenu"}) {
        ASSERT_TRUE(h.RunUntil([&] { return !song && h.Started(); }, 4)) << leave;
        song = game::GameManager::instance;
        ASSERT_TRUE(h.TapControl("PauseGame"));
        h.Frame();
        EXPECT_TRUE(h.ads().BannerVisible()) << leave;
        ASSERT_TRUE(h.TapControl(leave));
        h.Frame();
        EXPECT_TRUE(engine::ActiveSelf(*ui().pausePanel)) << leave << ": the panel still closing";
        EXPECT_FALSE(h.ads().BannerVisible()) << leave << ": the banner goes at once";
    }
}

TEST_F(Panels, PauseStandsTheWholeSongStillAndResumeHoldsTheBarForAMoment) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.RunFor(0.5);
    const double music = h.gm()->instMusic->Time();
    ASSERT_TRUE(h.TapControl("PauseGame"));
    EXPECT_EQ(ui().Pause(), PauseState::Paused);
    EXPECT_TRUE(Shown(ui().pausePanel));
    const double pausedAt = h.gm()->instMusic->Time();
    const float bar = h.gm()->score;
    // The instrumental lasts 4 s, so if anything kept running the song would be over by the end of
    // this wait.
    h.RunFor(10);  // longer than the song
    EXPECT_NEAR(h.gm()->instMusic->Time(), pausedAt, 1e-9) << "the music stands";
    // A paused track still counts as playing, so IsPlaying cannot be used to tell whether the song
    // stands still; the track's time can.
    EXPECT_TRUE(h.gm()->voices->IsPlaying());
    EXPECT_EQ(h.gm()->score, bar);
    EXPECT_FALSE(h.gm()->Ended());
    // The music moved on a little between the first reading and the pause, because TapControl runs
    // frames of its own.
    EXPECT_GT(pausedAt, music);

    ASSERT_TRUE(h.TapControl("ResumeGame"));
    // During the 0.7 s the music and the clock run, the bar is held.
    EXPECT_EQ(ui().Pause(), PauseState::Resuming);
    EXPECT_GT(h.gm()->instMusic->Time(), pausedAt);
    EXPECT_EQ(h.gm()->score, bar);
    EXPECT_TRUE(Shown(ui().pausePanel));
    // The tap already ran five frames, about 0.08 s, so this reaches roughly 0.68 s, just inside
    // the 0.7 s hold. The next 0.2 s goes past it.
    h.RunFor(0.6);
    EXPECT_EQ(h.gm()->score, bar);
    h.RunFor(0.2);
    EXPECT_EQ(ui().Pause(), PauseState::Playing);
    EXPECT_FALSE(Shown(ui().pausePanel));
    h.RunFor(0.2);
    EXPECT_GT(h.gm()->score, bar) << "the bar drifts again";
    EXPECT_FALSE(h.gm()->Ended()) << "the song goes on where it stood";
}

TEST_F(Panels, APauseDuringAPendingResumeStaysPaused) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    // Calls the manager directly, with no tap frames in between, so that the two resumes fall in
    // the same frame and the times below count from it.
    ui().PauseGame();
    ui().ResumeGame(nullptr);
    ui().ResumeGame(nullptr);  // only while paused: the second one does nothing
    h.RunFor(0.3);
    ui().PauseGame();
    h.RunFor(1.0);  // past the moment the first resume would have ended
    EXPECT_EQ(ui().Pause(), PauseState::Paused);
    // The time scale is checked beside the state: a leftover resume could set the clock going
    // again while the panel still says paused.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Shown(ui().pausePanel));
    ui().ResumeGame(nullptr);
    h.RunFor(0.8);
    EXPECT_EQ(ui().Pause(), PauseState::Playing);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(h.gm()->stopGame);
}

TEST_F(Panels, EscapeAndLeavingTheAppOpenThePause) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.runner->PressKey(engine::Key::Escape, h.runner->Now() + 0.01);
    h.RunFor(0.1);
    EXPECT_EQ(ui().Pause(), PauseState::Paused);
    // The same key has two meanings, chosen by the state: it pauses a playing song and resumes a
    // paused one. The full second lets the 0.7 s closing finish.
    h.runner->PressKey(engine::Key::Escape, h.runner->Now() + 0.01);
    h.RunFor(1);
    EXPECT_EQ(ui().Pause(), PauseState::Playing) << "escape on the pause panel resumes";
    h.runner->PauseAppAt(h.runner->Now() + 0.01);
    h.RunFor(0.1);
    EXPECT_EQ(ui().Pause(), PauseState::Paused);
    // Coming back to the app must not resume by itself, or the song would run on before the player
    // is ready.
    h.runner->ResumeAppAt(h.runner->Now() + 0.01);
    h.RunFor(1);
    EXPECT_EQ(ui().Pause(), PauseState::Paused) << "the song waits for the player";
}

// ---- The keyboard on the panels --------------------------------------------------

class PanelKeys : public Panels {
protected:
    void Key(engine::Key key) {
        // Set slightly ahead of the present, so that the press falls within the next frame; the
        // six frames that follow let the panel react to it.
        h.runner->PressKey(key, h.runner->Now() + 0.01);
        h.RunFor(0.1);
    }
    // The control the keyboard's focus stands on ("" none).
    std::string Focused() {
        // A control on a closed panel may keep its focus flag, so inactive ones are left out.
        std::string name;
        testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
            if (auto* b = engine::Get<engine::UiButton>(o); b && b->focused && engine::ActiveInHierarchy(o))
                name = engine::Name(o);
        });
        return name;
    }
};

TEST_F(PanelKeys, WhileTheSongPlaysTheKeysAreTheLanesAndOnThePausePanelTheyMoveTheFocus) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    // Includes Tab and Enter, which would move the focus or press a control on a panel. While the
    // song plays they must do neither.
    for (engine::Key k : {engine::Key::Left, engine::Key::Down, engine::Key::Tab, engine::Key::Enter}) Key(k);
    EXPECT_EQ(Focused(), "") << "no focus over the lanes";
    EXPECT_EQ(ui().Pause(), PauseState::Playing) << "return presses no pause control";
    Key(engine::Key::Escape);
    ASSERT_EQ(ui().Pause(), PauseState::Paused);
    EXPECT_EQ(Focused(), "ResumeBtn") << "paused by a key, the focus is on RESUME at once";
    Key(engine::Key::Down);
    EXPECT_EQ(Focused(), "ReplayBtn");
    Key(engine::Key::Tab);
    // Down and Tab both go one control forward, here from REPLAY to MENU; the next Tab wraps round
    // to RESUME.
    EXPECT_EQ(Focused(), "MenuBtn");
    Key(engine::Key::Tab);
    EXPECT_EQ(Focused(), "ResumeBtn") << "tab goes round";
    Key(engine::Key::Enter);
    EXPECT_NE(ui().Pause(), PauseState::Paused) << "return resumes";
    h.RunFor(1);
    EXPECT_EQ(ui().Pause(), PauseState::Playing);
    Key(engine::Key::Up);
    EXPECT_EQ(Focused(), "");
}

TEST_F(PanelKeys, EscapeOnAnEndPanelGoesToTheMenuAndReturnPressesItsMainAction) {
    int mainBuilt = 0;
    // Takes the place of the real title scene with one that only counts how often it is built, so
    // that leaving can be seen without loading the menus.
    engine::SceneManager::Register("Main", [&](engine::Scene&) { ++mainBuilt; });
    struct Case {
        bool win;
        const char* first;  // the first focus
    };
    for (Case c : {Case{true, "NextBtn"}, Case{false, "ReplayBtn"}}) {
        SCOPED_TRACE(c.win ? "win" : "lose");
        const int before = mainBuilt;
        h.StoryMode(1);
        PlayToTheEnd(c.win);
        // The first key on an end panel only brings the focus up, on the panel's main action, and
        // does not move it. That is NEXT after a win and TRY AGAIN after a loss.
        Key(engine::Key::Right);
        EXPECT_EQ(Focused(), c.first);
        Key(engine::Key::Escape);
        h.RunFor(0.5);
        EXPECT_EQ(mainBuilt, before + 1);
    }
    // Return on TRY AGAIN plays the song again.
    h.StoryMode(1);
    PlayToTheEnd(false);
    // The first press brings up the focus and the second one presses the control. Starting the
    // replay on the first would let a key meant for the last note leave the panel.
    Key(engine::Key::Enter);
    ASSERT_EQ(Focused(), "ReplayBtn");
    engine::Ref<game::GameManager> old = game::GameManager::instance;
    Key(engine::Key::Enter);
    EXPECT_TRUE(h.RunUntil([&] { return !old && h.Started(); }, 3));
}

TEST_F(Panels, NoPauseOnceTheSongIsDecided) {
    h.StoryMode(0);
    PlayToTheEnd(false);
    // The pause is refused outright. Letting it through would stop the clock under an end panel,
    // which has no resume control.
    ui().PauseGame();
    EXPECT_EQ(ui().Pause(), PauseState::Playing);
    EXPECT_FALSE(Shown(ui().pausePanel));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(Panels, LeavingAPausedSongStartsTheNextSceneRunning) {
    bool mainBuilt = false;
    engine::SceneManager::Register("Main", [&](engine::Scene&) { mainBuilt = true; });
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    ui().PauseGame();
    ASSERT_TRUE(h.TapControl("MainMenu"));
    // Just past the 0.7 s the pause panel takes to close before the menu is built.
    h.RunFor(0.8);
    EXPECT_TRUE(mainBuilt);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The time scale and the audio pause outlive a scene, so they must be undone on the way out.
    // Both the engine's listener and the backend are checked, since the first could be reset
    // without reaching the second.
    EXPECT_FALSE(engine::AudioListener::Paused());
    EXPECT_FALSE(h.audio().Paused());
}

TEST_F(Panels, ReplayFromThePausePanelPlaysTheSameSongAgain) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    ui().PauseGame();
    engine::Ref<game::GameManager> old = game::GameManager::instance;
    ASSERT_TRUE(h.TapControl("ReplayGame"));
    ASSERT_TRUE(h.RunUntil([&] { return !old && h.Started(); }, 3));
    EXPECT_EQ(game::GameManager::actualSong, 0);
    EXPECT_EQ(ui().Pause(), PauseState::Playing);
}

TEST_F(Panels, ASecondStartDoesNothingOnceTheSongRuns) {
    h.StoryMode(1);
    ASSERT_TRUE(h.StartSong());
    h.RunFor(0.5);
    // The number of voices is taken with the song's tracks already playing; a second start would
    // add to it or replace them.
    const size_t voices = h.audio().Voices().size();
    ui().StartGame();
    h.gm()->StartGame();
    h.Frame();
    EXPECT_EQ(h.audio().Voices().size(), voices) << "no track started again";
}

TEST_F(Panels, GetReadyShowsUntilTheSongStarts) {
    h.StoryMode(1);
    h.OpenGameScene();
    // Still inside the start wait, which lasts longer than this half second and has to end within
    // the second allowed below.
    h.RunFor(0.5);
    EXPECT_TRUE(engine::ActiveSelf(*ui().getReady));
    EXPECT_EQ(ui().songName->text, "GET READY");
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 1));
    EXPECT_FALSE(engine::ActiveSelf(*ui().getReady));
    EXPECT_EQ(ui().songName->text, "SONG NAME : CHARTS/W1S0-NORMAL");
}

// ---- A song that cannot start ---------------------------------------------------------

TEST_F(Panels, ASongThatCannotStartSaysWhichFileAndOffersTheTitle) {
    // Each case breaks one thing the song needs and names the path the message must contain. The
    // changes are made after the standard catalogue is registered, so everything else the song
    // uses is in place.
    struct Case {
        const char* what;
        std::function<void(GameHarness&)> setUp;
        const char* file;
    };
    const Case cases[] = {
        {"chart", [](GameHarness& g) {
             // The chart exists but does not parse, so being found is not enough. The empty easy
             // and hard lists do no harm, as StoryMode plays the normal ones by default.
             g.Chart("Charts/broken", "<html>");
             g.Record("Weeks/Week3", R"({"normal": ["Charts/broken"], "easy": [], "hard": [],
                                         "insts": ["Clips/inst2"], "voices": [""]})");
             // Nothing is recorded for week 4, since the standard catalogue ends at week 2.
             g.StoryMode(3);
         }, "Charts/broken"},
        {"week", [](GameHarness& g) { g.StoryMode(4); }, "Weeks/Week4"},
        {"track", [](GameHarness& g) {
             g.Record("Weeks/Week3", R"({"normal": ["Charts/w0s0-normal"], "easy": [], "hard": [],
                                         "insts": ["Clips/gone"], "voices": [""]})");
             g.StoryMode(3);
         }, "Clips/gone"},
        // A track that is there but cannot be read is not called missing.
        {"unreadable track", [](GameHarness& g) {
             // The catalogue's clips come from providers and leave no files behind, so the folder
             // has to be made before a broken file can be put in it.
             std::filesystem::create_directories(g.folder / "Clips");
             std::ofstream(g.folder / "Clips/bad.wav", std::ios::binary) << "RIFF and nothing a sound file holds";
             g.Record("Weeks/Week3", R"({"normal": ["Charts/w0s0-normal"], "easy": [], "hard": [],
                                         "insts": ["Clips/bad"], "voices": [""]})");
             g.StoryMode(3);
         }, "Clips/bad"},
        {"voices", [](GameHarness& g) {
             g.Record("Weeks/Week3", R"({"normal": ["Charts/w0s0-normal"], "easy": [], "hard": [],
                                         "insts": ["Clips/inst2"], "voices": ["Clips/gone"]})");
             g.StoryMode(3);
         }, "Clips/gone"},
        // A free-play song of the player's own whose week has no opponent.
        {"stage", [](GameHarness& g) {
             // The background for week 6 is added so that the setup gets past it and fails on the
             // opponent, which exists for weeks 0 to 5 only.
             engine::Resources::RegisterPrefab("Backgrounds/Background _ Week6", [](engine::GameObject&) {});
             g.FreePlay(2, 6);
         }, "Players/6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness g;
        g.StandardCatalogue();
        bool mainBuilt = false;
        engine::SceneManager::Register("Main", [&](engine::Scene&) { mainBuilt = true; });
        c.setUp(g);
        g.OpenGameScene();
        // Longer than the start wait, so a song able to start would have done so by now.
        g.RunFor(1.5);
        ASSERT_NE(g.gm(), nullptr);
        EXPECT_TRUE(g.gm()->SetupFailed());
        EXPECT_FALSE(g.gm()->gameStarted);
        auto& panelUi = *g.gm()->uiManager;
        EXPECT_TRUE(engine::ActiveSelf(*panelUi.cannotStartPanel));
        EXPECT_NE(panelUi.cannotStartTxt->text.find(c.file), std::string::npos) << panelUi.cannotStartTxt->text;
        if (std::string(c.what) == "unreadable track") {
            EXPECT_EQ(g.LogContaining("is missing"), 0);
            EXPECT_GE(g.LogContaining("Clips/bad.wav (it is not a sound file that can be read"), 1);
        }
        EXPECT_FALSE(engine::ActiveSelf(*panelUi.getReady));
        EXPECT_TRUE(g.audio().Voices().empty()) << "nothing plays";
        g.RunFor(10);
        EXPECT_FALSE(mainBuilt) << "the screen stays until the player leaves";
        ASSERT_TRUE(g.TapControl("MainMenu"));
        // Checked straight after the tap's five frames: leaving this screen has no 0.7 s closing
        // to wait for, unlike the pause panel.
        EXPECT_TRUE(mainBuilt);
    }
}

// ---- Adverts and the rating prompt ---------------------------------------------------

// A rating prompt that shows itself when told to.
struct ShowingRatingPrompt : platform::RatingPrompt {
    bool shows = false;
    int events = 0, asks = 0;
    void CountEvent() override { ++events; }
    // Counts the request whether or not it shows anything. The callback is not used, so nothing is
    // reported back through it.
    bool ShowIfConditionsMet(std::function<void()>) override {
        ++asks;
        return shows;
    }
};

int Interstitials(GameHarness& g) {
    int n = 0;
    // Counts recorded calls that begin with this name; what follows it on the line, such as a
    // placement, does not matter.
    for (const std::string& call : g.ads().Calls()) n += call.rfind("showInterstitial", 0) == 0;
    return n;
}

// Both end panels ask for an interstitial as they open; a won song asks for
// the rating prompt once its panel has been up for 2 s, and never over an
// advert: under one it waits for the advert to close. A lost song never asks.
TEST(PanelAdverts, EndPanelsAskForAnInterstitialAndAWinAsksForRatingTwoSecondsLaterWithNoAdvertUp) {
    struct Case {
        const char* what;
        bool win;
        double interstitialSeconds;  // how long the panel's interstitial stays (0: it covers nothing)
        double asksAt;               // seconds after the panel opened (-1: never)
    };
    const Case cases[] = {
        {"lose", false, 0, -1},
        {"win", true, 0, 2},
        {"win under a 5 s advert", true, 5, 5},
        {"win under a 1 s advert", true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the harness, which holds a pointer to it, so that it is destroyed after
        // the harness.
        ShowingRatingPrompt rating;
        GameHarness g(540, 960, &rating);
        g.StandardCatalogue();
        // Set after the harness is built, as its constructor clears the flag.
        game::SdkInitializer::sdkInitDone = true;
        g.ads().SetInterstitialSeconds(c.interstitialSeconds);
        g.StoryMode(0);
        ASSERT_TRUE(g.StartSong());
        // The song's own start may have asked for one already, so only the difference counts
        // towards the end panel.
        const int before = Interstitials(g);
        if (c.win) g.gm()->score = 0.1f;
        ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
        EXPECT_EQ(Interstitials(g) - before, 1);
        const double opened = g.runner->Now();
        EXPECT_EQ(rating.events, c.win ? 1 : 0) << "the win counts as its panel opens";
        // Stops at the first request, whose time is compared below. A lost song makes none and
        // uses up the full 8 s, well past the moment a win would ask.
        g.RunUntil([&] { return rating.asks > 0; }, 8);
        if (c.asksAt < 0) {
            EXPECT_EQ(rating.asks, 0);
            EXPECT_EQ(rating.events, 0);
            continue;
        }
        ASSERT_EQ(rating.asks, 1);
        EXPECT_EQ(rating.events, 1);
        // The later of 2 s and the advert's end decides: 5 s under the long advert, but still 2 s
        // under the one that closes after 1 s.
        EXPECT_NEAR(g.runner->Now() - opened, c.asksAt, 0.1);
        EXPECT_FALSE(g.ads().OnScreen()) << "never over an advert";
        g.RunFor(3);
        EXPECT_EQ(rating.asks, 1) << "once a song";
    }
}

// The rating dialog over the win panel takes the keys: return chooses in
// it, and presses nothing on the panel under it.
TEST(PanelAdverts, TheRatingDialogOverTheWinPanelTakesTheKeys) {
    headless::MemoryUrlOpener urls;
    services::RatingDialog dialog(&urls, {1, 7, "https://store.example/arrowduel"});
    GameHarness g(540, 960, &dialog);
    g.StandardCatalogue();
    g.StoryMode(1);
    ASSERT_TRUE(g.StartSong());
    g.gm()->score = 0.1f;
    ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
    g.RunFor(2.2);  // the prompt waits for the win panel's first two seconds
    ASSERT_TRUE(dialog.Showing());
    engine::Ref<game::GameManager> song = game::GameManager::instance;
    // Two presses are enough to choose RATE NOW and close the dialog. The same two on the win
    // panel would have focused NEXT and pressed it.
    for (int i = 0; i < 2; ++i) {
        g.runner->PressKey(engine::Key::Enter, g.runner->Now() + 0.01);
        g.RunFor(0.1);
    }
    EXPECT_FALSE(dialog.Showing());
    EXPECT_EQ(urls.Opened(), std::vector<std::string>{"https://store.example/arrowduel"}) << "RATE NOW";
    g.RunFor(1);
    EXPECT_TRUE(song) << "NEXT under the dialog was not pressed";
}

TEST(PanelAdverts, NoRatingPromptForAWinLeftWithinTwoSeconds) {
    ShowingRatingPrompt rating;
    GameHarness g(540, 960, &rating);
    g.StandardCatalogue();
    g.StoryMode(0);
    ASSERT_TRUE(g.StartSong());
    g.gm()->score = 0.1f;
    ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
    g.RunFor(1);
    // The default retry key leaves the panel 1 s after the win. The request planned for 2 s must
    // go with the scene, and 3 s more would show it if it did not.
    g.runner->PressKey(engine::Key::Grave, g.runner->Now() + GameHarness::kFrame / 2);
    g.RunFor(3);
    EXPECT_EQ(rating.asks, 0);
    EXPECT_EQ(rating.events, 1) << "the win counts all the same";
}

TEST(PanelAdverts, AResumedSongWaitsUnderAnAdvertAndGoesOnWhenItCloses) {
    GameHarness g;
    g.StandardCatalogue();
    game::SdkInitializer::sdkInitDone = true;
    g.StoryMode(1);
    ASSERT_TRUE(g.StartSong());
    g.RunFor(0.5);
    auto& ui = *g.gm()->uiManager;
    ui.PauseGame();
    const double stood = g.gm()->instMusic->Time();
    // Set after the pause, so it is the resume's interstitial that stays for 3 s.
    g.ads().SetInterstitialSeconds(3);
    ui.ResumeGame(nullptr);
    g.RunFor(0.1);
    ASSERT_TRUE(g.ads().OnScreen()) << "the resume asked for an interstitial";
    // With the 0.1 s above this makes 2.6 s, still under the advert. The following 0.6 s reaches
    // 3.2 s, which leaves the resume about 0.2 s into its 0.7 s.
    g.RunFor(2.5);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the song waits under the advert";
    EXPECT_NEAR(g.gm()->instMusic->Time(), stood, 1e-9);
    EXPECT_TRUE(engine::AudioListener::Paused());
    g.RunFor(0.6);  // the advert closes at 3 s
    EXPECT_FALSE(g.ads().OnScreen());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(ui.Pause(), PauseState::Resuming) << "the 0.7 s start once the advert has closed";
    g.RunFor(0.8);
    EXPECT_EQ(ui.Pause(), PauseState::Playing);
    EXPECT_GT(g.gm()->instMusic->Time(), stood);
}

TEST(PanelAdverts, ASongDoesNotStartUnderAnAdvert) {
    GameHarness g;
    g.StandardCatalogue();
    game::SdkInitializer::sdkInitDone = true;
    g.ads().SetInterstitialSeconds(4);
    // The week selector shows one just before the song loads.
    g.ads().ShowInterstitial("DefaultInterstitial");
    g.StoryMode(1);
    g.OpenGameScene();
    // One second short of the advert's end but long past the usual start wait, so it is the advert
    // that holds the song back.
    g.RunFor(3);
    EXPECT_FALSE(g.Started());
    EXPECT_TRUE(g.audio().Voices().empty());
    ASSERT_TRUE(g.RunUntil([&] { return g.Started(); }, 2));
    EXPECT_FALSE(g.ads().OnScreen());
}

// The retry key restarts the song from wherever the player is: the same song
// of the week from its start, at once, with no advert asked for and no coin
// paid for the song left (a decided song was paid when its panel opened).
TEST(QuickRetry, RestartsTheSameSongAtOnceWithNoAdvertAndNoPay) {
    enum class At { Playing, Paused, Won, Lost };
    const struct {
        const char* what;
        At at;
    } cases[] = {{"playing", At::Playing}, {"paused", At::Paused}, {"won", At::Won}, {"lost", At::Lost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness g;
        g.StandardCatalogue();
        game::SdkInitializer::sdkInitDone = true;
        g.StoryMode(1);
        // The middle one of the week's three songs: a retry that went on to the next would give 2,
        // and one that began the week again would give 0.
        game::GameManager::actualSong = 1;
        ASSERT_TRUE(g.StartSong());
        g.RunFor(0.5);
        auto& ui = *g.gm()->uiManager;
        if (c.at == At::Paused) ui.PauseGame();
        if (c.at == At::Won || c.at == At::Lost) {
            if (c.at == At::Won) g.gm()->score = 0.1f;
            ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
            g.RunFor(0.5);
        }
        // Read after the end panel has paid its reward, so any later change could only come from
        // the retry.
        const int coins = g.store().GetInt("coins");
        const int interstitials = Interstitials(g);
        engine::Ref<game::GameManager> old = game::GameManager::instance;
        g.runner->PressKey(engine::Key::Grave, g.runner->Now() + GameHarness::kFrame / 2);
        // Two frames: one to take the key, which falls in its middle, and one to spare. A paused
        // song has to leave just as fast, without the panel's closing time.
        g.RunFor(2.0 / 60);
        EXPECT_FALSE(old) << "the scene is replaced within the frame of the key";
        ASSERT_TRUE(g.RunUntil([&] { return g.Started(); }, 3));
        EXPECT_EQ(game::GameManager::actualSong, 1) << "the song played, not the week's next";
        EXPECT_LT(g.gm()->instMusic->Time(), 0.1) << "from its start";
        EXPECT_EQ(Interstitials(g), interstitials);
        EXPECT_EQ(g.store().GetInt("coins"), coins);
        // Matters most for the paused case, where the old scene left with its clock and audio
        // stopped.
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(engine::AudioListener::Paused());
        EXPECT_EQ(g.gm()->uiManager->Pause(), PauseState::Playing);
    }
}

TEST(QuickRetry, TheRetryKeyIsTheBoundOneAndNotOnASongThatCannotStart) {
    GameHarness g;
    g.StandardCatalogue();
    // The binding is stored before the scene opens, under the key's own name. It replaces the
    // default instead of adding to it, so the old key must do nothing.
    g.store().SetString("@settings/key8", "R");
    g.StoryMode(1);
    ASSERT_TRUE(g.StartSong());
    engine::Ref<game::GameManager> old = game::GameManager::instance;
    g.runner->PressKey(engine::Key::Grave, g.runner->Now() + GameHarness::kFrame / 2);
    g.RunFor(0.2);
    EXPECT_TRUE(old) << "the default key no longer retries";
    g.runner->PressKey(engine::Key::R, g.runner->Now() + GameHarness::kFrame / 2);
    g.RunFor(0.2);
    EXPECT_FALSE(old);

    // Written while the retried scene is still in its start wait, with no new load. The setup must
    // therefore read the week when the wait ends, and it then finds no record for week 9.
    g.StoryMode(9);  // no such week
    g.RunFor(1.5);
    ASSERT_TRUE(g.gm() && g.gm()->SetupFailed());
    old = game::GameManager::instance;
    g.runner->PressKey(engine::Key::R, g.runner->Now() + GameHarness::kFrame / 2);
    g.RunFor(0.2);
    EXPECT_TRUE(old) << "the cannot-start screen stays";
}

}  // namespace

namespace {

// ---- During and after the song: combo, points, grade -----------------------------

engine::UiText* TextOf(engine::GameObject* o) { return o ? engine::Get<engine::UiText>(*o) : nullptr; }

TEST_F(Panels, ComboFromTenHitsAndPointsInTheCornerWhileTheSongPlays) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    game::SongSummary* summary = h.gm()->songSummary.get();
    ASSERT_NE(summary, nullptr);
    engine::GameObject* combo = h.Find("Combo_txt");
    engine::UiText* points = TextOf(h.Find("Points_txt"));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->text, "0");
    EXPECT_FALSE(engine::ActiveInHierarchy(*combo));
    // Five perfect and four good hits, as the even numbers from 0 to 8 are perfect. That makes 5 *
    // 300 + 4 * 200 = 2300 points.
    for (int i = 0; i < 9; ++i) summary->stats.Hit(i % 2 ? "good" : "perfect", false, 0);
    // The texts follow the stats once a frame, so a change made here shows only after the next
    // one.
    h.Frame();
    EXPECT_FALSE(engine::ActiveInHierarchy(*combo)) << "nine hits: no combo yet";
    EXPECT_EQ(points->text, std::to_string(5 * 300 + 4 * 200));
    // A bad hit still carries the combo on to ten, and adds 100 for 2400.
    summary->stats.Hit("bad", false, 0);
    h.Frame();
    EXPECT_TRUE(engine::ActiveInHierarchy(*combo));
    EXPECT_EQ(TextOf(combo)->text, "10 COMBO");
    EXPECT_EQ(points->text, std::to_string(5 * 300 + 4 * 200 + 100));
    summary->stats.Miss();
    h.Frame();
    EXPECT_FALSE(engine::ActiveInHierarchy(*combo)) << "a miss ends the run";
    EXPECT_EQ(points->text, "2400") << "a miss adds nothing";
    // The combo stands just above the receptors, the points at the top right.
    const engine::Rect c = engine::Get<engine::UiRect>(*combo)->ScreenRect();
    const engine::Rect receptor = engine::Get<engine::UiRect>(*ui().arrowLeft_ui_t)->ScreenRect();
    const engine::Rect p = engine::Get<engine::UiRect>(points->gameObject())->ScreenRect();
    EXPECT_GE(c.y, receptor.y + receptor.h - 1);
    // The combo may start at most 120 pixels above the top of the receptor, so it stays near the
    // lanes where the player is looking.
    EXPECT_LE(c.y, receptor.y + receptor.h + 120);
    EXPECT_GT(p.x, 540 / 2);
    EXPECT_GT(p.y, 960 * 3 / 4);
    EXPECT_LE(p.x + p.w, 540);
}

TEST_F(Panels, TheBarShowsEachSideInItsOwnColour) {
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    const engine::UiSlider& bar = *ui().slider;
    // The fill, from the left, is the opponent's lead: it grows as the player
    // loses, so it is not green; the rest, the player's share, has its own colour.
    EXPECT_GT(bar.fillColor.r, bar.fillColor.g) << "danger is not green";
    const auto differ = [](engine::Color a, engine::Color b) {
        // Sums the differences of the three channels, each from 0 to 255. More than 120 asks for
        // clearly different colours and not two shades of one.
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120;
    };
    EXPECT_TRUE(differ(bar.fillColor, bar.backgroundColor));
    EXPECT_EQ(bar.backgroundColor.a, 255);
}

TEST_F(Panels, TheEndPanelsShowTheGradeTheLongestComboAndEarlyAndLate) {
    for (bool win : {true, false}) {
        GameHarness g;
        g.StandardCatalogue();
        g.StoryMode(0);
        ASSERT_TRUE(g.StartSong());
        game::SongStats& stats = g.gm()->songSummary->stats;
        // Negative offsets are early and positive ones late: hits 0 to 2 count as early, 3 and 4
        // as late, and the other seven, at exactly 0, as neither.
        for (int i = 0; i < 12; ++i) stats.Hit("perfect", true, i < 3 ? -0.02 : i < 5 ? 0.02 : 0.0);
        stats.Miss();
        // A hit after the miss starts a new run of one, so the longest combo stays 12 although 13
        // notes were hit.
        stats.Hit("good", true, 0.0);
        if (win) g.gm()->score = 0.1f;
        ASSERT_TRUE(g.RunUntil([&] { return g.Ended(); }, 6));
        g.Frame();
        auto& panelUi = *g.gm()->uiManager;
        engine::GameObject* card = engine::FindChild(*(win ? panelUi.winPanel : panelUi.losePanel), "Card");
        ASSERT_NE(card, nullptr);
        engine::UiText* grade = TextOf(engine::FindChild(*card, "Grade_txt"));
        ASSERT_NE(grade, nullptr);
        // Compared with the grade worked out from the same stats, so this checks that the panel
        // shows the right song's result and not where the grade limits lie.
        EXPECT_EQ(grade->text, game::Grade(stats.AccuracyHundredths())) << win;
        EXPECT_NE(grade->text, "");
        EXPECT_EQ(TextOf(engine::FindChild(*card, "Stats_txt"))->text,
                  "ACCURACY " + game::AccuracyText(stats.AccuracyHundredths()) + "   MAX COMBO 12");
        // Compares the beginning only, as more text follows the two counts when there were hits.
        EXPECT_EQ(TextOf(engine::FindChild(*card, "Timing_txt"))->text.rfind("EARLY 3   LATE 2   ", 0), 0u)
            << TextOf(engine::FindChild(*card, "Timing_txt"))->text;
    }
}

TEST_F(Panels, NoHitsNoOnTheBeat) {
    h.StoryMode(0);
    PlayToTheEnd(false);
    h.Frame();
    engine::UiText* timing = TextOf(engine::FindChild(*engine::FindChild(*ui().losePanel, "Card"), "Timing_txt"));
    ASSERT_NE(timing, nullptr);
    // Compared in full, unlike the check above: with no hits nothing may follow the counts, since
    // a share of hits on the beat would have to be taken out of zero.
    EXPECT_EQ(timing->text, "EARLY 0   LATE 0");
}

}  // namespace
