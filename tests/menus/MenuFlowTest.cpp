// The title and mode scenes: the scene flow, the coin shop, the menu music,
// the title's own controls and the keyboard.
#include "MenuHarness.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/ObjectFwd.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "gameplay/AudioCntrl.h"
#include "scenes/MenuScenes.h"
#include "gameplay/UiManager.h"
#include "menus/LinkFollower.h"

namespace {

using testing_menus::MenuHarness;

// Drives the menus through a headless runner: a test opens a scene by name, presses controls by
// finger or key, lets frames pass and reads back the scene name, texts, stored values, audio
// voices or advert calls. Tap and Key each run two frames after the press, so the timed checks
// count those frames as well. Tests that need the first-visit panel, their own scene registrations
// or the game's links use plain TEST instead of this fixture.
class MenuFlow : public testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no test inherits another's
    // harness.
    MenuHarness h;
    // Marks the how-to-play panel as already seen, so it does not come up over the title when a
    // test opens "Main".
    void SetUp() override { h.store().SetInt("@menu/howToPlaySeen", 1); }
};

// Brackets the delay from both sides: after 0.85 s and the frames of the two taps the title must
// still be there, and within a further 0.2 s the mode scene must be active.
TEST_F(MenuFlow, TitleLeadsToTheModesAfterOneSecond) {
    h.Open("Main");
    // Taken by value before time passes, so the later scale is compared with this one and not with
    // itself.
    engine::Vec3 logo = engine::LocalScale(*h.Path("Logo"));
    h.RunFor(0.25);
    EXPECT_GT(engine::LocalScale(*h.Path("Logo")).x, logo.x) << "the logo pulses";
    h.Tap("StartGame");
    EXPECT_EQ(h.Menu().textStartAnimC->CurrentState(), "mainmenutextclick");
    h.Tap("StartGame");  // a second press starts nothing more
    h.RunFor(0.85);
    EXPECT_EQ(h.Scene(), "Main");
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "GameModes"; }, 0.2));
}

TEST_F(MenuFlow, ModesLoadTheirSceneInTheBackgroundAfterTheTransition) {
    struct Case {
        const char* control;
        const char* scene;
    };
    for (Case c : {Case{"StartStoryMode", "StoryMode"}, Case{"StartFreePlayMode", "FreePlayMode"}}) {
        // A new harness for each case, because the previous case has already left its mode scene.
        MenuHarness g;
        g.Open("GameModes");
        EXPECT_EQ(g.Path("Logo"), nullptr) << "nothing pulses in the mode scene";
        g.Tap(c.control);
        EXPECT_TRUE(g.Shown("TransitionPnl"));
        // The lower bound of the wait: at 0.6 s the mode scene must still be active, and the next
        // check allows 0.5 s more for the load.
        g.RunFor(0.6);
        EXPECT_EQ(g.Scene(), "GameModes");
        ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == c.scene; }, 0.5)) << c.control;
    }
}

TEST_F(MenuFlow, BackControlsFollowTheSceneFlow) {
    struct Case {
        const char* from;
        const char* to;
    };
    for (Case c : {Case{"GameModes", "Main"}, Case{"StoryMode", "GameModes"}, Case{"FreePlayMode", "GameModes"}}) {
        MenuHarness g;
        g.Open(c.from);
        g.Tap("BackButton");
        // One frame more than the two Tap already ran, then the new scene must be active. No
        // transition time is allowed for here, unlike the mode choice.
        g.Frame();
        EXPECT_EQ(g.Scene(), c.to) << "back from " << c.from;
        // Escape and the back key go back as well.
        g.Open(c.from);
        // The scene was opened again just above because the tap had already left it.
        g.Key(engine::Key::Escape);
        g.Frame();
        EXPECT_EQ(g.Scene(), c.to) << "escape from " << c.from;
    }
}

TEST(MenuLoads, ABackgroundLoadOfAnUnknownSceneSaysSoAndLoadsNothing) {
    headless::HeadlessRunner run;
    // Registers this one scene on a bare runner, so "StoryMode" is unknown when the menu asks for
    // it.
    engine::SceneManager::Register("GameModes", [](engine::Scene& s) { game::BuildModesScene(s, {}); });
    run.LoadScene("GameModes");
    run.RunFrame();
    auto* menu = engine::FindObjectOfType<game::MenuManager>();
    ASSERT_NE(menu, nullptr);
    menu->StartStoryMode();
    // Longer than the transition, which the mode test expects to end in little over a second, so
    // the load has been tried by now.
    run.RunSeconds(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "GameModes");
    // Exactly one message over two seconds of frames: a failed load must not be tried again every
    // frame.
    EXPECT_EQ(run.log().Count("Scene \"StoryMode\" is not registered"), 1);
    EXPECT_FALSE(menu->Leaving()) << "the menu can still be used";
}

// Checks the amounts and the panel's state together. Starting from 250, the first reward gives
// 1250 and the second 2250, so each pays 1000. The congratulation belongs to the panel's state,
// and only leaving by the back button is expected to bring the offer back.
TEST_F(MenuFlow, CoinShopPaysEachRewardAndKeepsItsStateUntilItsBackButton) {
    h.store().SetInt("coins", 250);
    h.Open("Main");
    h.Tap("CoinShop");
    ASSERT_TRUE(h.Shown("CoinShopPnl"));
    EXPECT_EQ(h.Text("CoinShopPnl/Card/Face/Label_txt"), game::kCoinShopOffer);
    h.Tap("GetRewardCoin");
    // Gives the advert time to finish; the reward is paid on its outcome and not on the press.
    h.RunFor(0.3);
    EXPECT_EQ(h.Coins(), 1250);
    EXPECT_EQ(h.Text("Label_txt"), game::kCoinShopRewarded);
    EXPECT_FALSE(h.Shown("GetRewardCoin"));
    EXPECT_EQ(h.Text("CoinsPill/Coins_txt"), "1250");
    // Hidden some other way and shown again: still the congratulation.
    engine::SetActive(*h.Menu().coinShop, false);
    h.Menu().CoinShop();
    EXPECT_EQ(h.Text("Label_txt"), game::kCoinShopRewarded);
    h.Tap("BackBtnFromCoinShop");
    EXPECT_FALSE(h.Shown("CoinShopPnl"));
    h.Tap("CoinShop");
    EXPECT_EQ(h.Text("Label_txt"), game::kCoinShopOffer);
    h.Tap("GetRewardCoin");
    h.RunFor(0.3);
    EXPECT_EQ(h.Coins(), 2250) << "two rewards add 2000";
}

TEST_F(MenuFlow, CoinShopWithoutAnAdvertOrWithAFailureChangesNothing) {
    h.Open("Main");
    h.Tap("CoinShop");
    // Makes the next advert end without a reward; the shop must then still show its offer and its
    // button, so the player can try again.
    h.ads().QueueOutcome(false);
    h.Tap("GetRewardCoin");
    h.RunFor(0.3);
    EXPECT_EQ(h.Coins(), 0);
    EXPECT_EQ(h.Text("Label_txt"), game::kCoinShopOffer);
    EXPECT_TRUE(h.Shown("GetRewardCoin"));
    // With no advert to show there is no outcome to wait for, so the note is expected right after
    // the tap.
    h.ads().SetAvailable(false);
    h.Tap("GetRewardCoin");
    EXPECT_EQ(h.Text("Note_txt"), game::kNoVideoNote);
    EXPECT_EQ(h.Coins(), 0);
}

TEST_F(MenuFlow, OneMenuTrackPlaysAcrossTheMenusAndReturnsAfterASong) {
    h.Clip("Music/Menu", 30);
    h.Open("Main");
    h.Open("GameModes");
    h.Open("Main");
    int kept = 0;
    // Adds one for each object in this scene that carries the component. Three menu visits were
    // made, so a duplicate that survived would raise the count above 1.
    h.runner->host().Scenes()[1]->ForEachObject(
        [&](engine::GameObject& o) { kept += engine::Get<game::AudioCntrl>(o) != nullptr; });
    EXPECT_EQ(kept, 1) << "every visit builds one; only the first is kept";
    ASSERT_TRUE(game::AudioCntrl::instance);
    EXPECT_TRUE(engine::Get<engine::AudioSource>(game::AudioCntrl::instance->gameObject())->IsPlaying());
    // Goes from the menu into a real song and back, to show that the track is paused by
    // deactivating its object and that the same instance is woken again.
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    EXPECT_FALSE(engine::ActiveSelf(game::AudioCntrl::instance->gameObject())) << "the game scene silences it";
    h.gm()->LoadMenu();
    h.runner->RunFrames(2);
    EXPECT_EQ(h.Scene(), "Main");
    EXPECT_TRUE(engine::ActiveSelf(game::AudioCntrl::instance->gameObject()));
    EXPECT_TRUE(engine::Get<engine::AudioSource>(game::AudioCntrl::instance->gameObject())->IsPlaying());
    // The song must not leave the listener's volume lowered, or the menu track would play unheard.
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1);
}

TEST_F(MenuFlow, MenuMusicAndClicksPlayAtThePlayersVolumesAndTheMusicFollowsTheSettings) {
    h.Clip("Music/Menu", 30);
    h.Clip("Sounds/Click", 1);
    h.store().SetInt("@settings/volMusic", 50);
    h.store().SetInt("@settings/volEffects", 30);
    // The last voice started with a clip, and its volume now.
    auto volumeOf = [&](const char* path) {
        // The loop has no early exit, so the latest voice with this clip wins. Its volume is then
        // looked up by id to get the present value. A clip that is missing or was never played
        // gives -1, which matches none of the expected volumes.
        auto clip = engine::Resources::Load<engine::AudioClip>(path);
        const headless::HeadlessAudio::Voice* found = nullptr;
        for (const auto& v : h.audio().Voices())
            if (clip && v.clip == clip->data) found = &v;
        return found ? h.audio().Find(found->id)->volume : -1.0f;
    };
    h.Open("Main");
    // Stored volumes are percentages: 50 becomes a factor of 0.5 on the track's own level, and 30
    // plays the click at 0.3.
    EXPECT_FLOAT_EQ(volumeOf("Music/Menu"), game::AudioCntrl::kLevel * 0.5f);
    h.Tap("StartGame");
    EXPECT_FLOAT_EQ(volumeOf("Sounds/Click"), 0.3f);
    // The menu track plays on into the settings, and follows the music volume at once.
    h.Open("Settings");
    ASSERT_TRUE(engine::Get<engine::AudioSource>(game::AudioCntrl::instance->gameObject())->IsPlaying());
    // Counted before the volume taps. An equal count afterwards shows that the music was not
    // restarted, and also that these taps start no voice of their own.
    const size_t voices = h.audio().Voices().size();
    h.Tap("MusicDownBtn");
    EXPECT_FLOAT_EQ(volumeOf("Music/Menu"), game::AudioCntrl::kLevel * 0.4f);
    // One press takes 10 off: the first went from 50 to 40, and these four go from 40 to 0.
    for (int i = 0; i < 4; ++i) h.Tap("MusicDownBtn");
    EXPECT_FLOAT_EQ(volumeOf("Music/Menu"), 0.0f);
    EXPECT_EQ(h.audio().Voices().size(), voices) << "the same voice, not started again";
    // Effects go from 30 to 40, so the next click plays at 0.4 while the music stays at 0.
    h.Tap("EffectsUpBtn");
    h.Open("Main");
    h.Tap("StartGame");
    EXPECT_FLOAT_EQ(volumeOf("Sounds/Click"), 0.4f);
    EXPECT_FLOAT_EQ(volumeOf("Music/Menu"), 0.0f) << "silence is kept";
}

// Does not use the fixture, since its SetUp would mark the panel as seen.
TEST(MenuTitle, HowToPlayShowsOnTheFirstVisitOnly) {
    MenuHarness h;
    h.Open("Main");
    ASSERT_TRUE(h.Shown("HowToPlayPnl"));
    h.Tap("CloseHowToPlay");
    EXPECT_FALSE(h.Shown("HowToPlayPnl"));
    // Leaves and comes back so the title is built anew; the panel can then stay away only because
    // the visit was remembered.
    h.Open("GameModes");
    h.Open("Main");
    EXPECT_FALSE(h.Shown("HowToPlayPnl"));
}

// Follows two stored keys that must move in opposite directions: withdrawing leaves GDPRSET at 0
// and the declined mark at 1, and giving consent again turns both round. The panel offers only the
// control that would change the present answer.
TEST_F(MenuFlow, PrivacyControlWithdrawsConsentAndGivesItAgain) {
    h.store().SetInt("GDPRSET", 1);
    h.Open("Main");
    h.Tap("PrivacyButton");
    ASSERT_TRUE(h.Shown("PrivacyPnl"));
    EXPECT_TRUE(h.Shown("WithdrawConsent"));
    EXPECT_FALSE(h.Shown("GiveConsent"));
    h.Tap("WithdrawConsent");
    EXPECT_EQ(h.store().GetInt("GDPRSET"), 0);
    EXPECT_EQ(h.store().GetInt("@consent/declined"), 1) << "the answer stands: no wall at the next start";
    // Reads the last call, so telling the service must be the final thing the press does with it.
    EXPECT_EQ(h.ads().Calls().back(), "setConsent false") << "the advert service is told";
    EXPECT_FALSE(h.Shown("WithdrawConsent"));
    EXPECT_NE(h.Text("Status_txt").find("only its own adverts"), std::string::npos);
    h.Tap("GiveConsent");
    EXPECT_EQ(h.store().GetInt("GDPRSET"), 1);
    EXPECT_EQ(h.store().GetInt("@consent/declined"), 0);
    EXPECT_EQ(h.ads().Calls().back(), "setConsent true");
    EXPECT_TRUE(h.Shown("WithdrawConsent"));
    EXPECT_FALSE(h.Shown("GiveConsent"));
    // With the panel up, Escape closes it and the title stays.
    h.Key(engine::Key::Escape);
    EXPECT_FALSE(h.Shown("PrivacyPnl"));
    EXPECT_EQ(h.Scene(), "Main");
}

TEST_F(MenuFlow, SettingsControlOpensTheSettings) {
    h.Open("Main");
    h.Tap("SettingsButton");
    h.Frame();
    EXPECT_EQ(h.Scene(), "Settings");
}

TEST(MenuSettings, WithoutASettingsSceneTheControlSaysSoOnce) {
    headless::HeadlessRunner run;
    // Registers the title alone, so the settings control has no scene to go to.
    engine::SceneManager::Register("Main", [](engine::Scene& s) { game::BuildTitleScene(s, {}); });
    run.LoadScene("Main");
    run.RunFrame();
    auto* menu = engine::FindObjectOfType<game::MenuManager>();
    ASSERT_NE(menu, nullptr);
    menu->SettingsButton();
    run.RunFrame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Main");
    EXPECT_EQ(run.log().Count("\"Settings\""), 1);
}

TEST_F(MenuFlow, RateUsAsksForTheStoreListing) {
    h.Open("GameModes");
    h.Tap("RateUsButton");
    // Stops the test on a wrong count, since the next line indexes the first entry.
    ASSERT_EQ(h.runner->urlOpener().Opened().size(), 1u);
    EXPECT_EQ(h.runner->urlOpener().Opened()[0], "https://play.google.com/store/apps/details?id=com.arrowduel.game");
}

// Walks the focus order BackButton, StartStoryMode, StartFreePlayMode. Two Downs reach free play,
// two Ups go back to BackButton, and two more Downs return to free play, where Enter must act on
// the focused control.
TEST_F(MenuFlow, KeyboardMovesTheFocusAndPresses) {
    h.Open("GameModes");
    auto& nav = h.Nav();
    h.Key(engine::Key::Down);
    ASSERT_NE(nav.Focused(), nullptr);
    EXPECT_EQ(engine::Name(*nav.Focused()), "StartStoryMode") << "the first key focuses the first control";
    EXPECT_TRUE(h.Shown("FocusFrame"));
    h.Key(engine::Key::Down);
    EXPECT_EQ(engine::Name(*nav.Focused()), "StartFreePlayMode");
    h.Key(engine::Key::Up);
    h.Key(engine::Key::Up);
    EXPECT_EQ(engine::Name(*nav.Focused()), "BackButton");
    h.Key(engine::Key::Down);
    h.Key(engine::Key::Down);
    h.Key(engine::Key::Enter);
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "FreePlayMode"; }, 1.5));
}

TEST_F(MenuFlow, EscapeOnTheTitleAsksBeforeQuitting) {
    h.Open("Main");
    h.Key(engine::Key::Escape);
    ASSERT_TRUE(h.Shown("QuitPnl"));
    // Escape alone must only ask; a quit is requested no earlier than the press on QuitGame.
    EXPECT_FALSE(h.runner->host().QuitRequested());
    h.Key(engine::Key::Escape);  // escape again: stay
    EXPECT_FALSE(h.Shown("QuitPnl"));
    h.Key(engine::Key::Escape);
    h.Key(engine::Key::Right);  // the focus goes into the panel: STAY, then QUIT
    h.Key(engine::Key::Right);
    EXPECT_EQ(engine::Name(*h.Nav().Focused()), "QuitGame");
    h.Key(engine::Key::Enter);
    EXPECT_TRUE(h.runner->host().QuitRequested());
}

TEST_F(MenuFlow, PanelsTakeTheKeysWhileTheyAreUp) {
    h.Open("Main");
    h.Tap("CoinShop");
    // Six presses, to carry the focus through the panel's controls and show that it does not run
    // out into the title behind.
    for (int i = 0; i < 6; ++i) {
        h.Key(engine::Key::Down);
        engine::GameObject* f = h.Nav().Focused();
        ASSERT_NE(f, nullptr);
        bool inShop = false;
        // Climbs from the focused object through its parents; the focus is inside when any of
        // them, itself included, is the shop panel.
        for (auto* p = f; p; p = engine::Parent(*p)) inShop = inShop || engine::Name(*p) == "CoinShopPnl";
        EXPECT_TRUE(inShop) << engine::Name(*f);
    }
    h.Key(engine::Key::Escape);
    EXPECT_FALSE(h.Shown("CoinShopPnl"));
}

}  // namespace

// ---- The game's own links (a house advert's PLAY NOW) -------------------------------

namespace {

TEST(GameLinks, AWeekLinkOpensTheSelectorOnThatWeekAndASongLinkFocusesItsRow) {
    MenuHarness h;
    h.Open("Main");
    ASSERT_TRUE(game::links::Follow("arrowduel://week/2"));
    // Follow only accepts the link. These two frames let the scene load and the selector take up
    // the week.
    h.Frame();
    h.Frame();
    EXPECT_EQ(h.Scene(), "StoryMode");
    EXPECT_EQ(h.Selector().currWeek, 2);
    // Opening the scene again without a link must give week 0, which shows that the first visit
    // used the link up.
    h.Open("StoryMode");
    EXPECT_EQ(h.Selector().currWeek, 0) << "the link is taken once";

    ASSERT_TRUE(game::links::Follow("arrowduel://song/13"));
    h.Frame();
    h.Frame();
    EXPECT_EQ(h.Scene(), "FreePlayMode");
    engine::GameObject* focused = h.Nav().Focused();
    ASSERT_NE(focused, nullptr);
    bool inRow = false;
    // The focus sits on a control within a row, and the row's object carries the song's number as
    // its name, so the check climbs the parents.
    for (auto* p = focused; p; p = engine::Parent(*p)) inRow = inRow || engine::Name(*p) == "13";
    EXPECT_TRUE(inRow) << engine::Name(*focused);
    // Screen y grows upwards and the harness is 960 high, so the control must lie between about
    // 134 and 830.
    const engine::Rect r = engine::Get<engine::UiRect>(*focused)->ScreenRect();
    EXPECT_GT(r.y, 0.14f * 960) << "scrolled into view, above the footer";
    EXPECT_LT(r.y + r.h, 0.865f * 960) << "and below the header";

    // A week or a song the game does not have, or no link at all: nothing happens.
    for (const char* url : {"arrowduel://week/9", "arrowduel://song/18", "https://example.org", "arrowduel://week/01"})
        EXPECT_FALSE(game::links::Follow(url)) << url;
    // A frame for a wrongly accepted link to act in, before checking that the scene has not
    // changed.
    h.Frame();
    EXPECT_EQ(h.Scene(), "FreePlayMode");
}

// The mode choice loads its next scene in the background while its advert
// shows: a link followed then would leave that load waiting for good, so the
// load goes on and the link is not followed.
TEST(GameLinks, ALinkWhileASceneLoadsLetsThatLoadGoOn) {
    MenuHarness h;
    h.Open("GameModes");
    h.Tap("StartStoryMode");
    // Waits for the pending load itself and not for a fixed time, so the link surely arrives in
    // the middle of it.
    ASSERT_TRUE(h.RunUntil([&] { return h.runner->host().LoadPending(); }, 1.5));
    EXPECT_FALSE(game::links::Follow("arrowduel://song/4"));
    // Needs both the new scene and no pending load, so the second link below meets an idle host.
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "StoryMode" && !h.runner->host().LoadPending(); }, 2));
    // Time for a link that was kept back instead of refused to show itself by changing the scene.
    h.RunFor(0.5);
    EXPECT_EQ(h.Scene(), "StoryMode");
    // The same link is accepted now, so the earlier refusal came from the load and not from the
    // link.
    ASSERT_TRUE(game::links::Follow("arrowduel://song/4"));
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "FreePlayMode"; }, 1));
}

// Counts what reaches the URL opener. The promo from the title is passed on unchanged, and the two
// opened over a song, one while it plays and one while it is paused, must leave the count at 1.
TEST(GameLinks, PlayNowHandsThePromoOnInTheMenusAndNotOverASong) {
    MenuHarness h;
    h.Open("Main");
    game::links::OpenPromo("arrowduel://week/1");
    EXPECT_EQ(h.runner->urlOpener().Opened(), std::vector<std::string>{"arrowduel://week/1"});
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    game::links::OpenPromo("arrowduel://song/3");
    // Pausing does not count as leaving the song, so the promo is held back here too.
    h.gm()->uiManager->PauseGame();
    game::links::OpenPromo("arrowduel://song/3");
    EXPECT_EQ(h.runner->urlOpener().Opened().size(), 1u) << "over a song the advert only closes";
}

}  // namespace
