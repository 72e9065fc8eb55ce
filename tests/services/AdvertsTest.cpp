// The advert start-up, consent, the reward formats, interstitials, banners
// and attribution, driven through the scripted advert service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessRunner.h"
#include "data/SceneNames.h"
#include "data/Settings.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/Ui.h"
#include "scenes/ConsentScene.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "services/Adverts.h"
#include "services/BannerAdManager.h"
#include "services/GDPRctrl.h"
#include "services/InterstitialAdManager.h"
#include "services/OffrewallAdManager.h"
#include "services/RewardedVideoAdManager.h"
#include "services/SdkInitializer.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using Outcome = headless::ScriptedAds::Outcome;

// The headless game with the consent scene leading to a small menu scene
// that holds the reward managers and a banner panel.
class Adverts : public testing::Test {
protected:
    // The runner stands in for the platform: its store, advert service, log and clock are what the
    // tests set up and read. Time passes only when a test runs frames or seconds, so a delay such
    // as "0.9 s without an answer, then 0.2 s more" is exact and costs no real waiting.
    headless::HeadlessRunner run;
    data::Settings settings;
    std::vector<bool> calls;  // what the callbacks heard

    // The start-up flag is static and outlives a test in the same process. It has to be cleared
    // before a scene loads, or one test's finished start-up would count as done in the next.
    void SetUp() override {
        game::SdkInitializer::sdkInitDone = false;
        settings.consent.nextScene = "Menu";
        game::RegisterGameScenes(settings);
        // The builder runs on each load of "Menu", so loading it again gives new reward managers
        // and a new panel. Tests use this to check the handover from one scene's managers to the
        // next.
        SceneManager::Register("Menu", [this](engine::Scene& scene) {
            game::BuildRewardManagers(scene, settings, true);
            GameObject& canvas = scene.Create("Canvas");
            canvas.Add<engine::Canvas>();
            GameObject& panel = scene.Create("CoinShopPnl", &canvas);
            panel.Add<engine::UiRect>();
            panel.Add<game::BannerCtrl>();
            // The panel starts inactive, so a banner is displayed only once a test activates it.
            panel.SetActive(false);
        });
    }

    headless::ScriptedAds& ads() { return run.ads(); }
    std::string Scene() { return SceneManager::GetActiveScene().Name(); }

    // The calls into the service, leaving out the availability questions.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the text. That drops
        // "isInterstitialReady" but keeps "init ..." and "displayBanner", which has "is" further
        // in.
        for (const auto& c : ads().Calls())
            if (c.rfind("is", 0) != 0) out.push_back(c);
        return out;
    }
    // Compares the whole recorded text, arguments included: "showInterstitial" alone would count
    // nothing, because the entry also carries the placement name. Unlike Calls(), this does see
    // the availability questions.
    int Count(const std::string& call) {
        const auto& all = ads().Calls();
        return static_cast<int>(std::count(all.begin(), all.end(), call));
    }

    // Starts the app on the consent scene and runs until the menu is up.
    void StartInMenu() {
        // The stored answer has to be there before the consent scene loads, since it is what lets
        // that scene lead on without a tap.
        run.store().SetInt("GDPRSET", 1);
        run.LoadScene(game::kConsentSceneName);
        ASSERT_TRUE(run.RunUntil([&] { return Scene() == "Menu"; }, 1));
        run.RunFrames(2);  // the managers' first frames and subscriptions
    }
    // Each callback appends its value, so the length of calls tells how often a show answered and
    // its entries tell with what. An empty list means no answer at all, which is different from an
    // answer of false.
    void ShowVideo() {
        game::adverts::ShowRewardedVideo([this](bool v) { calls.push_back(v); });
    }
    void ShowWall() {
        game::adverts::ShowOfferWall([this](bool v) { calls.push_back(v); });
    }
};

// ---- Start-up and consent -----------------------------------------------------

TEST_F(Adverts, TheFirstRunShowsThePanelAndTellsTheServiceNoConsentUntilTheAgreement) {
    // Nothing is stored under GDPRSET, as on a first run, so two seconds pass without the scene
    // changing.
    run.LoadScene(game::kConsentSceneName);
    run.RunSeconds(2);
    EXPECT_EQ(Scene(), game::kConsentSceneName) << "the panel waits for the player";
    ASSERT_NE(SceneManager::GetActiveScene().Find("GDPRPnl"), nullptr);
    EXPECT_TRUE(SceneManager::GetActiveScene().Find("GDPRPnl")->ActiveSelf());
    const std::vector<std::string> startup = {
        "init arrowduel-house-ads rewardedVideo", "init arrowduel-house-ads interstitial",
        "init arrowduel-house-ads banner",        "init arrowduel-house-ads offerwall",
        "validateIntegration",                    "setConsent false"};
    auto calls = Calls();
    // The size is asserted first because begin() + 6 below must not run past the end. Only the
    // first six calls are pinned, in their order: four inits, the validation, then the refusal of
    // consent. Whatever the service is asked afterwards is left open.
    ASSERT_GE(calls.size(), startup.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6), startup);
    EXPECT_EQ(Count("setConsent true"), 0);

    ASSERT_TRUE(run.TapObject("AgreeBtn"));
    run.RunSeconds(0.1);  // the press and its release
    // The tap must both store the answer, so that a later run skips the panel, and tell the
    // service at once.
    EXPECT_EQ(run.store().GetInt("GDPRSET"), 1);
    EXPECT_EQ(Count("setConsent true"), 1);
    EXPECT_TRUE(run.RunUntil([&] { return Scene() == "Menu"; }, 0.1)) << "the next scene loads in a following frame";
}

TEST_F(Adverts, ALaterRunHidesThePanelGrantsConsentAtOnceAndLeadsOnWithoutInput) {
    run.store().SetInt("GDPRSET", 1);
    run.LoadScene(game::kConsentSceneName);
    EXPECT_FALSE(SceneManager::GetActiveScene().Find("GDPRPnl")->ActiveSelf());
    EXPECT_TRUE(run.RunUntil([&] { return Scene() == "Menu"; }, 0.1));
    EXPECT_EQ(Count("setConsent true"), 1);
    // On a later run the service must not hear a refusal first and the consent after it; the
    // stored answer is known before the service is told anything.
    EXPECT_EQ(Count("setConsent false"), 0);
}

TEST_F(Adverts, AnyOtherAnswerThanOneIsNotConsent) {
    // 2 is neither zero nor 1, so this fails if the stored answer is merely tested for being
    // non-zero.
    run.store().SetInt("GDPRSET", 2);
    run.LoadScene(game::kConsentSceneName);
    EXPECT_TRUE(SceneManager::GetActiveScene().Find("GDPRPnl")->ActiveSelf());
    run.RunSeconds(1);
    EXPECT_EQ(Scene(), game::kConsentSceneName);
}

TEST_F(Adverts, AStartUpThatNeverFinishesLeadsOnAfterItsTimeWithoutAdverts) {
    ads().SetStartupHangs(true);
    run.store().SetInt("GDPRSET", 1);
    run.LoadScene(game::kConsentSceneName);
    // Stops half a second short of the limit. With the 10 s named in the log line below, the scene
    // is still up at 9.5 s and must be gone by 10.5 s.
    run.RunSeconds(settings.ads.startupTimeoutSeconds - 0.5);
    EXPECT_EQ(Scene(), game::kConsentSceneName);
    ASSERT_TRUE(run.RunUntil([&] { return Scene() == "Menu"; }, 1));
    EXPECT_TRUE(run.log().Contains("Advert start-up not done after 10 s: going on without adverts"));
    run.RunFrames(2);
    EXPECT_FALSE(game::adverts::IsRewardedVideoAvailable());
    // The show is asked for while the start-up is still pending, so the request must end before it
    // reaches the service.
    ShowVideo();
    EXPECT_EQ(Count("showRewardedVideo DefaultRewardedVideo"), 0);
    EXPECT_EQ(Count("loadBanner SMART bottom DefaultBanner"), 0) << "no banner before the start-up";
    // The time limit only lets the player go on. The start-up is still followed afterwards, so a
    // service that arrives late gets its banner load and its videos without a new scene.
    ads().SetStartupHangs(false);  // the service comes up late after all
    run.RunFrames(3);
    EXPECT_EQ(Count("loadBanner SMART bottom DefaultBanner"), 1);
    EXPECT_TRUE(game::adverts::IsRewardedVideoAvailable());
}

TEST_F(Adverts, AnUnansweredPanelNeverLeadsOnEvenWhenTheStartUpHangs) {
    ads().SetStartupHangs(true);
    // GDPRSET is not set. 30 s is well past the start-up limit, which shows that the limit
    // replaces only the wait for the service and not the player's answer.
    run.LoadScene(game::kConsentSceneName);
    run.RunSeconds(30);
    EXPECT_EQ(Scene(), game::kConsentSceneName);
}

TEST_F(Adverts, AConsentSuccessorThatIsNoOtherSceneLeadsToTheTitle) {
    data::Settings plain;
    // No scene is registered under this name, so leading there would go nowhere; "Menu" passes
    // below because SetUp registered it.
    plain.consent.nextScene = "TitleNotBuiltYet";
    EXPECT_EQ(game::ConsentSuccessor(plain), game::kTitleSceneName);
    plain.consent.nextScene = game::kConsentSceneName;  // it would load itself every frame
    EXPECT_EQ(game::ConsentSuccessor(plain), game::kTitleSceneName);
    EXPECT_EQ(game::ConsentSuccessor(settings), "Menu");
}

struct LinkCase {
    const char* link;
    bool opened;
};

// Adverts is already a testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class PrivacyLink : public Adverts, public testing::WithParamInterface<LinkCase> {};

TEST_P(PrivacyLink, IsOpenedFromFiveTextUnitsOn) {
    run.LoadScene(game::kConsentSceneName);
    auto* ctrl = SceneManager::GetActiveScene().Find("GDPRctrl")->Get<game::GDPRctrl>();
    // Set on the component after the scene is built, so the length rule is tested on exactly this
    // text and not on the configured link.
    ctrl->privacy_policy_link = GetParam().link;
    ctrl->OpenPrivacyPolicy();
    EXPECT_EQ(run.urlOpener().Opened().size(), GetParam().opened ? 1u : 0u) << GetParam().link;
}

// The cases tell UTF-16 units from bytes and from characters. "ab" plus the wide character is 2 +
// 2 = 4 units and stays closed, though it has 6 bytes. "abc" plus it is 5 units and opens, though
// it has only 4 characters. Four accented letters are 4 units in 8 bytes and stay closed.
INSTANTIATE_TEST_SUITE_P(Lengths, PrivacyLink,
                         testing::Values(LinkCase{"ab.cd", true}, LinkCase{"ab.c", false}, LinkCase{"", false},
                                         // one character outside the 16-bit range counts two units
                                         LinkCase{"ab\xF0\x9F\x98\x80", false}, LinkCase{"abc\xF0\x9F\x98\x80", true},
                                         LinkCase{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false}));

TEST_F(Adverts, ThePrivacyControlOpensTheShippedPageByDefault) {
    data::Settings s;
    EXPECT_EQ(game::PrivacyPolicyAddress(s), s.consent.privacyPolicyLink) << "no content folder holds it here";
    s.consent.privacyPolicyLink = "https://example.org/privacy";
    EXPECT_EQ(game::PrivacyPolicyAddress(s), "https://example.org/privacy");
}

// ---- Rewarded video and offerwall -----------------------------------------------

TEST_F(Adverts, NoVideoAvailableShowsNothingAndNeverCallsBack) {
    StartInMenu();
    // Switched off only after the menu is up, so the managers are present and subscribed and the
    // missing video is the one reason nothing is shown. The caller gets no callback for it, not
    // even false.
    ads().SetAvailable(platform::AdUnit::RewardedVideo, false);
    ShowVideo();
    run.RunSeconds(2);
    EXPECT_EQ(Count("showRewardedVideo DefaultRewardedVideo"), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Adverts, AVideoWatchedToItsRewardCallsBackOnceWithTrueInALaterFrame) {
    StartInMenu();
    // The queued outcome fixes what the next show does and when. The reward is due at 1.0 s, so
    // the checks sit on both sides of it, at 0.9 s and 1.1 s.
    ads().QueueOutcome({Outcome::Reward, 1.0});
    ShowVideo();
    EXPECT_TRUE(calls.empty()) << "never inside the show call";
    run.RunSeconds(0.9);
    EXPECT_TRUE(calls.empty());
    run.RunSeconds(0.2);
    EXPECT_EQ(calls, std::vector<bool>{true});
    run.RunSeconds(2);
    EXPECT_EQ(calls, std::vector<bool>{true}) << "exactly once";
}

TEST_F(Adverts, AFailedShowCallsBackOnceWithFalse) {
    StartInMenu();
    // A show that fails is an answer, unlike one that is closed: the callback does come, with
    // false.
    ads().QueueOutcome(false);
    ShowVideo();
    run.RunSeconds(0.5);
    EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(Adverts, AVideoClosedEarlyGivesNoCallbackAndNeverTakesTheNextShowsReward) {
    StartInMenu();
    // The two callbacks write different codes, 1 or 0 for the first show and 20 or 10 for the
    // second. A result of {1, 20} would mean that the second reward had also paid the show closed
    // before it.
    std::vector<int> heard;
    ads().QueueOutcome({Outcome::Close, 0.2});
    game::adverts::ShowRewardedVideo([&](bool v) { heard.push_back(v ? 1 : 0); });
    run.RunSeconds(1);
    EXPECT_TRUE(heard.empty()) << "closing is no outcome";
    ads().QueueOutcome({Outcome::Reward, 0.5});
    game::adverts::ShowRewardedVideo([&](bool v) { heard.push_back(v ? 20 : 10); });
    run.RunSeconds(1);
    EXPECT_EQ(heard, std::vector<int>{20}) << "only the second show is paid";
}

TEST_F(Adverts, ASecondVideoAfterARewardedOneWaitsForItsOwnReward) {
    StartInMenu();
    ShowVideo();
    run.RunSeconds(0.2);
    EXPECT_EQ(calls, std::vector<bool>{true});
    // The failure comes only after 0.5 s. In the five frames before it, a reward left over from
    // the first show would appear as a second true.
    ads().QueueOutcome({Outcome::Fail, 0.5});
    ShowVideo();
    run.RunFrames(5);
    EXPECT_EQ(calls, std::vector<bool>{true}) << "the earlier reward does not answer the second show";
    run.RunSeconds(1);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(Adverts, WhileAnAdvertIsOnScreenNoSecondShowStarts) {
    StartInMenu();
    ads().QueueOutcome({Outcome::Reward, 1.0});
    EXPECT_TRUE(game::adverts::ShowRewardedVideo([this](bool v) { calls.push_back(v); }));
    EXPECT_FALSE(game::adverts::IsOfferwallAvailable());
    // The refused request returns false and its callback is dropped. A single entry at the end
    // shows that the video's reward did not answer the offerwall too.
    EXPECT_FALSE(game::adverts::ShowOfferWall([this](bool v) { calls.push_back(v); }));
    run.RunSeconds(1.2);
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(Adverts, AnOfferwallClosedWithoutCreditWaitsAndALaterCreditEndsIt) {
    StartInMenu();
    // Closing a wall does not end the wait, because credit may arrive later. The callback stays
    // pending until Credit reports it.
    ads().QueueOutcome({Outcome::Close, 0.2});
    ShowWall();
    run.RunSeconds(1);
    EXPECT_TRUE(calls.empty());
    ads().Credit(5, 20);
    run.RunFrames(2);
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(run.log().Contains("I got OfferwallAdCreditedEvent, current credits = 5totalCredits = 20"));
}

TEST_F(Adverts, AnUnaskedCreditIsLoggedAndPaysNobody) {
    StartInMenu();
    // No wall was asked for, so there is no callback to answer; the credit still leaves its one
    // line in the log.
    ads().Credit(3, 7);
    run.RunFrames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(run.log().Count("current credits = 3totalCredits = 7"), 1);
}

TEST_F(Adverts, ASecondManagerRemovesItselfAndTheNextScenesManagerTakesOver) {
    StartInMenu();
    auto* first = game::RewardedVideoAdManager::Instance.get();
    ASSERT_NE(first, nullptr);
    // Both managers go on one object while others already hold their places. After a frame the
    // object itself is gone, not just its components, and Instance still points to the first.
    GameObject& extra = SceneManager::GetActiveScene().Create("Extra");
    extra.Add<game::RewardedVideoAdManager>();
    extra.Add<game::OffrewallAdManager>();
    run.RunFrame();
    EXPECT_EQ(game::RewardedVideoAdManager::Instance.get(), first);
    EXPECT_EQ(SceneManager::GetActiveScene().Find("Extra"), nullptr);

    // Taken before the reload and compared after it. If the old managers kept their subscriptions
    // the number would grow, and one reward would be heard more than once.
    const int subscribers = ads().Subscribers();
    run.LoadScene("Menu");
    run.RunFrames(2);
    ASSERT_TRUE(game::RewardedVideoAdManager::Instance);
    EXPECT_EQ(&game::RewardedVideoAdManager::Instance->gameObject().GetScene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(ads().Subscribers(), subscribers) << "the old scene's managers withdrew theirs";
    EXPECT_EQ(ads().Subscribers(platform::AdEvent::RewardedVideoAdRewarded), 1);
    ShowVideo();
    run.RunSeconds(0.2);
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(Adverts, AShowWaitingWhenItsSceneEndsNeverCallsBack) {
    StartInMenu();
    ads().QueueOutcome({Outcome::Reward, 1.0});
    ShowVideo();
    // The scene is replaced while the reward is still a second away. The new menu has managers of
    // its own, and they must not answer for a show they did not start.
    run.LoadScene("Menu");
    run.RunSeconds(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Adverts, AScenewithoutManagersHasNothingAvailableAndNoCrash) {
    // The consent scene is not loaded either, so each advert call has to cope with finding no
    // manager: the shows return false and ShowInterstitial simply returns.
    SceneManager::Register("Bare", [](engine::Scene& scene) { scene.Create("Nothing"); });
    run.LoadScene("Bare");
    EXPECT_FALSE(game::adverts::IsRewardedVideoAvailable());
    EXPECT_FALSE(game::adverts::ShowRewardedVideo([this](bool v) { calls.push_back(v); }));
    EXPECT_FALSE(game::adverts::ShowOfferWall([this](bool v) { calls.push_back(v); }));
    game::adverts::ShowInterstitial();
    run.RunSeconds(1);
    EXPECT_TRUE(calls.empty());
}

// ---- Interstitials and banners -----------------------------------------------------

TEST_F(Adverts, AShowRequestShowsAReadyInterstitialAndAlwaysAsksForTheNext) {
    StartInMenu();
    // Loads made during the start-up are already recorded, so the later checks count from this
    // number: one more after the first request, three more after all three.
    const int loads = Count("loadInterstitial");
    game::adverts::ShowInterstitial();
    EXPECT_EQ(Count("showInterstitial DefaultInterstitial"), 1);
    EXPECT_EQ(Count("loadInterstitial"), loads + 1);
    run.RunFrames(2);
    ads().SetAvailable(platform::AdUnit::Interstitial, false);
    game::adverts::ShowInterstitial();
    game::adverts::ShowInterstitial();
    EXPECT_EQ(Count("showInterstitial DefaultInterstitial"), 1) << "none ready: nothing shown";
    EXPECT_EQ(Count("isInterstitialReady"), 3) << "each request asks";
    EXPECT_EQ(Count("loadInterstitial"), loads + 3) << "and each asks for a load";
}

TEST_F(Adverts, TheInterstitialManagerTravelsWithTheStartUpSoEverySceneReachesIt) {
    StartInMenu();
    // Another scene replaces the menu and its objects. An Instance that is still set shows that
    // the interstitial manager does not belong to the menu.
    run.LoadScene(game::kGameSceneName);
    ASSERT_TRUE(game::InterstitialAdManager::Instance);
    game::adverts::ShowInterstitial();
    EXPECT_EQ(Count("showInterstitial DefaultInterstitial"), 1);
}

TEST_F(Adverts, ABannerPanelShowsTheBannerWhileItIsActive) {
    StartInMenu();
    // The banner is already loaded although the panel is inactive: loading happens once the
    // start-up is done, while displaying follows the panel.
    EXPECT_EQ(Count("loadBanner SMART bottom DefaultBanner"), 1);
    GameObject* panel = SceneManager::GetActiveScene().Find("CoinShopPnl");
    panel->SetActive(true);
    EXPECT_TRUE(ads().BannerVisible());
    panel->SetActive(false);
    EXPECT_FALSE(ads().BannerVisible());
    panel->SetActive(true);
    // The panel is left active on purpose, so the second hide can only come from its scene going
    // away. Two displays for two activations also show that building the panel, in either load,
    // displays nothing.
    run.LoadScene("Menu");
    EXPECT_FALSE(ads().BannerVisible()) << "hidden when the panel goes with its scene";
    EXPECT_EQ(Count("displayBanner"), 2);
    EXPECT_EQ(Count("hideBanner"), 2);
}

TEST_F(Adverts, ABannerPanelOpenedBeforeTheStartUpShowsTheBannerOnceItIsLoaded) {
    ads().SetStartupHangs(true);
    run.store().SetInt("GDPRSET", 1);
    run.LoadScene(game::kConsentSceneName);
    // The hanging start-up must first run out its 10 s, hence the 11 s allowed.
    ASSERT_TRUE(run.RunUntil([&] { return Scene() == "Menu"; }, 11));
    SceneManager::GetActiveScene().Find("CoinShopPnl")->SetActive(true);
    run.RunFrames(3);
    EXPECT_EQ(Count("loadBanner SMART bottom DefaultBanner"), 0) << "no banner before the start-up";
    EXPECT_FALSE(ads().BannerVisible());
    // The panel is not touched again. Its wish to show the banner has to be kept until the load
    // goes through.
    ads().SetStartupHangs(false);
    run.RunFrames(3);
    EXPECT_EQ(Count("loadBanner SMART bottom DefaultBanner"), 1);
    EXPECT_TRUE(ads().BannerVisible());
}

// ---- Attribution --------------------------------------------------------------------

TEST_F(Adverts, AttributionConnectsAtStartAndOnEveryReturnToTheForeground) {
    StartInMenu();
    EXPECT_EQ(run.attribution().Connects(), std::vector<std::string>{"arrowduel-attribution"});
    run.host().ApplicationPause(true);
    EXPECT_EQ(run.attribution().Connects().size(), 1u) << "none when it goes";
    run.host().ApplicationPause(false);
    EXPECT_EQ(run.attribution().Connects().size(), 2u);
    // The menu is loaded again to catch a lost or doubled connection: the next return must bring
    // the number from 2 to exactly 3.
    run.LoadScene("Menu");
    run.host().ApplicationPause(true);
    run.host().ApplicationPause(false);
    EXPECT_EQ(run.attribution().Connects().size(), 3u) << "it lives across scenes";
    EXPECT_EQ(run.push().AppId(), "arrowduel-push");
}

}  // namespace
