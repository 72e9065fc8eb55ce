// The local house adverts, driven like a player drives them: presses on
// their own controls, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/ads/LocalAds.h"
#include "backends/headless/HeadlessRunner.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

using platform::AdEvent;

// A copy of what each notice said, kept so that tests can look back after the callback has
// returned. The token ties an event to the show that caused it.
struct Heard {
    AdEvent event;
    platform::ShowToken token;
    std::map<std::string, std::string> credit;
};

// Reads whether a key went down in a frame.
class KeyWatch : public engine::Component {
public:
    int downs = 0;
    // Counts the frames in which the key goes down, not those in which it is held, so one press
    // adds one.
    void Update() override {
        if (engine::Input::GetKeyDown(engine::Key::Space)) ++downs;
    }
};

class LocalAdvert : public testing::Test {
protected:
    std::vector<bool> ducked;
    // The order of the two promos matters: the first interstitial card shows the one with a link
    // and the next card the one without. The list ducked is declared before this member because
    // the callback writes to it.
    ads::LocalAds local{{{"NEON FUNK", "Story week 2", "Pictures/Weeks/Week2", "arrowduel://week/2"},
                         {"TAIL LIGHTS", "A song", "", ""}},
                        ads::LocalAdsSettings{},
                        [this](bool d) { ducked.push_back(d); }};
    // The runner is given a pointer to local, so local must be declared first: it is then built
    // before the runner and destroyed after it.
    headless::HeadlessRunner run{[this] {
        headless::HeadlessOptions o;
        o.ads = &local;
        return o;
    }()};
    std::vector<Heard> heard;
    KeyWatch* keys = nullptr;
    int gamePresses = 0;

    void SetUp() override {
        engine::SceneManager::Register("Menu", [this](engine::Scene& scene) {
            auto& canvas = scene.Create("Canvas");
            canvas.Add<engine::Canvas>();
            auto& play = scene.Create("PlayBtn", &canvas);
            // The button is large, so a press that slipped past an advert would land on it and
            // show up in gamePresses.
            play.Add<engine::UiRect>().sizeDelta = {540, 960};
            auto& b = play.Add<engine::UiButton>();
            b.operation = "StartGame";
            b.onClick.push_back([this] { ++gamePresses; });
            // Points into the current scene and is set anew on each load of "Menu".
            keys = &scene.Create("Keys").Add<KeyWatch>();
        });
        run.LoadScene("Menu");
        local.Init("key", {platform::AdUnit::RewardedVideo});
        // Walks the events up to Count, so an event added before Count is recorded without a
        // change to this loop.
        for (int e = 0; e < static_cast<int>(AdEvent::Count); ++e)
            local.Subscribe(static_cast<AdEvent>(e),
                            [this](const platform::AdNotice& n) { heard.push_back({n.event, n.token, n.credit}); });
    }
    // Keeps the runner's order, so comparing the whole list checks which controls can be pressed,
    // that there are no others, and how they are ordered.
    std::vector<std::string> Operations() {
        std::vector<std::string> out;
        for (auto& c : run.PressableControls()) out.push_back(c.operation);
        return out;
    }
    // Returns false when no pressable control has this operation, so it also serves as a check
    // that the control can be reached. The 0.1 s after the tap lets the press and its release take
    // effect before the caller looks.
    bool Press(const std::string& operation) {
        for (auto& c : run.PressableControls())
            if (c.operation == operation) {
                run.Tap(0, c.centre, run.Now());
                run.RunSeconds(0.1);
                return true;
            }
        return false;
    }
    // A token of 0 matches the event from any show; a show that started has a token other than 0.
    int Count(AdEvent e, platform::ShowToken token = 0) {
        int n = 0;
        for (auto& h : heard) n += h.event == e && (token == 0 || h.token == token);
        return n;
    }
};

TEST_F(LocalAdvert, AVideoPaysOnlyWhenWatchedToItsEndAndClosingEarlyIsNoOutcome) {
    const platform::ShowToken early = local.ShowRewardedVideo("DefaultRewardedVideo");
    ASSERT_NE(early, 0u);
    EXPECT_FALSE(local.IsRewardedVideoAvailable());
    EXPECT_FALSE(local.IsOfferwallAvailable());
    run.RunSeconds(5);
    EXPECT_EQ(Operations(), std::vector<std::string>{"CloseAd"}) << "the advert takes every press";
    // Closed after 5 s, well before the end: the close is reported under this show's token and no
    // reward is.
    ASSERT_TRUE(Press("CloseAd"));
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdClosed, early), 1);
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdRewarded), 0);

    const platform::ShowToken watched = local.ShowRewardedVideo("DefaultRewardedVideo");
    // The two checks, at 14.8 s and 15.2 s, enclose the end of the video. The reward comes while
    // the advert is still up, and closing it is a separate event.
    run.RunSeconds(14.8);
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdRewarded), 0);
    run.RunSeconds(0.4);
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdRewarded, watched), 1);
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdClosed, watched), 0) << "up until the player closes it";
    ASSERT_TRUE(Press("CloseAd"));
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdClosed, watched), 1);
    EXPECT_EQ(gamePresses, 0);
    // One true and one false for each show. The sound comes back on closing and not on the reward,
    // or the second pair would have ended earlier.
    EXPECT_EQ(ducked, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(Press("StartGame")) << "the game has its presses back";
}

TEST_F(LocalAdvert, InterstitialsKeepTheirPaceAndTheirCloseControlWaits) {
    // Loading at once does not make it ready at once: it is not ready at 59 s and is at 60.5 s.
    local.LoadInterstitial();
    run.RunSeconds(59);
    EXPECT_FALSE(local.IsInterstitialReady()) << "never in the first minute";
    run.RunSeconds(1.5);
    ASSERT_TRUE(local.IsInterstitialReady());
    local.ShowInterstitial("DefaultInterstitial");
    run.RunSeconds(1);
    EXPECT_EQ(Operations(), std::vector<std::string>{"OpenPromo"}) << "no closing in the first 3 s";
    // Together with the second before it this makes 3.5 s, past the 3 s for which only the promo
    // can be pressed.
    run.RunSeconds(2.5);
    ASSERT_TRUE(Press("CloseAd"));
    EXPECT_EQ(Count(AdEvent::InterstitialAdClosed), 1);
    local.LoadInterstitial();
    // The load was asked for straight after closing, so only the pace holds it back: 80 s is too
    // soon, 91 s is enough.
    run.RunSeconds(80);
    EXPECT_FALSE(local.IsInterstitialReady()) << "not more than once per 90 s of play";
    run.RunSeconds(11);
    EXPECT_TRUE(local.IsInterstitialReady());
}

// PLAY NOW closes the card, then hands on where the promo leads; a promo
// that leads nowhere only closes.
TEST_F(LocalAdvert, PlayNowClosesTheCardAndHandsOnThePromosLink) {
    std::vector<std::string> links;
    // Starts as true so that the check below also fails if the opener is never called.
    bool onScreenWhenHanded = true;
    local.SetLinkOpener([&](const std::string& link) {
        links.push_back(link);
        onScreenWhenHanded = local.AdvertOnScreen();
    });
    // Preview puts the card up at once, without the first minute's wait.
    local.Preview(platform::AdUnit::Interstitial);
    run.RunFrame();
    ASSERT_TRUE(Press("OpenPromo"));
    EXPECT_EQ(links, std::vector<std::string>{"arrowduel://week/2"});
    EXPECT_FALSE(onScreenWhenHanded) << "the advert has closed first";
    EXPECT_EQ(Count(AdEvent::InterstitialAdClicked), 1);
    EXPECT_EQ(Count(AdEvent::InterstitialAdClosed), 1);
    local.Preview(platform::AdUnit::Interstitial);  // the next promo has no link
    run.RunFrame();
    ASSERT_TRUE(Press("OpenPromo"));
    EXPECT_EQ(links.size(), 1u);
    EXPECT_FALSE(local.AdvertOnScreen());
}

TEST_F(LocalAdvert, OffersCreditWhenTheirTaskIsDone) {
    const platform::ShowToken wall = local.ShowOfferwall("DefaultOfferWall");
    run.RunFrame();
    EXPECT_EQ(Operations(), (std::vector<std::string>{"Offer1", "Offer2", "Offer3", "CloseAd"}));
    ASSERT_TRUE(Press("Offer1"));
    // With the 0.1 s inside Press, 3.6 s have passed and nothing is credited; at 4.2 s the credit
    // is there.
    run.RunSeconds(3.5);
    EXPECT_EQ(Count(AdEvent::OfferwallAdCredited), 0);
    run.RunSeconds(0.6);
    ASSERT_EQ(Count(AdEvent::OfferwallAdCredited, wall), 1);
    ASSERT_TRUE(Press("Offer2"));
    run.RunSeconds(4.2);
    std::vector<std::map<std::string, std::string>> credits;
    for (auto& h : heard)
        if (h.event == AdEvent::OfferwallAdCredited) credits.push_back(h.credit);
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[1].at("credits"), "100");
    // "credits" is what this offer paid and "totalCredits" the running sum: 100 + 100 = 200 after
    // the second offer.
    EXPECT_EQ(credits[1].at("totalCredits"), "200");
    ASSERT_TRUE(Press("CloseAd"));
    EXPECT_EQ(Count(AdEvent::OfferwallClosed, wall), 1);
}

// A wall whose placement pays once a show names that reward on every offer;
// once its task is done the other offers, which would pay nothing, go, and
// one already under way pays nothing either.
TEST_F(LocalAdvert, AnOfferwallOffersOnlyWhatItsCallerPays) {
    auto label = [this](int offer) {
        const std::string name = "Offer" + std::to_string(offer);
        for (auto* o : run.FindByPath(name + "Row/" + name + "/Text"))
            if (auto* t = o->Get<engine::UiText>()) return t->text;
        return std::string("<none>");
    };
    // The terms are the label shown on each offer and how many offers one show pays for.
    local.SetOfferwallPlacement("CoinShop", {"+1000 COINS", 1});
    const platform::ShowToken wall = local.ShowOfferwall("CoinShop");
    run.RunFrame();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(label(i), "+1000 COINS");
    ASSERT_TRUE(Press("Offer1"));
    run.RunSeconds(1);
    ASSERT_TRUE(Press("Offer2"));  // under way when the first is done
    // The first offer is now about 4.3 s in and done, while the second has run about 3.3 s. Left
    // alone, the second would be done within the 2 s that follow, so a count still at 1 proves it
    // was stopped.
    run.RunSeconds(3.2);
    EXPECT_EQ(Count(AdEvent::OfferwallAdCredited, wall), 1);
    EXPECT_EQ(Operations(), (std::vector<std::string>{"Offer1", "CloseAd"})) << "nothing left that pays nothing";
    run.RunSeconds(2);
    EXPECT_EQ(Count(AdEvent::OfferwallAdCredited, wall), 1) << "the task under way stopped";
    ASSERT_TRUE(Press("CloseAd"));

    // Another placement keeps its own terms; one set anew takes the new ones.
    local.SetOfferwallPlacement("TryOnce", {"UNLOCKS NEON FUNK", 1});
    local.ShowOfferwall("TryOnce");
    run.RunFrame();
    EXPECT_EQ(label(2), "UNLOCKS NEON FUNK");
    ASSERT_TRUE(Press("CloseAd"));
    // Opening the wall again brings back the offers removed before, because the limit counts per
    // show and not per placement.
    local.ShowOfferwall("CoinShop");
    run.RunFrame();
    EXPECT_EQ(label(3), "+1000 COINS");
}

TEST_F(LocalAdvert, KeyPressesAreHeldBackWhileAnAdvertIsUp) {
    local.ShowRewardedVideo("DefaultRewardedVideo");
    run.PressKey(engine::Key::Space, run.Now());
    run.RunSeconds(0.2);
    EXPECT_EQ(keys->downs, 0);
    Press("CloseAd");
    // The same key after closing is the counter-check: it was the advert that kept the first press
    // from the game.
    run.PressKey(engine::Key::Space, run.Now());
    run.RunSeconds(0.2);
    EXPECT_EQ(keys->downs, 1);
}

// By keys alone: the first key shows the focus on the close control once
// the advert can be closed (before that on its first control), the arrows
// and tab move it, return and space press, escape closes only what can be
// closed; the game hears none of it.
TEST_F(LocalAdvert, EveryAdvertWorksByTheKeyboard) {
    // Runs on after the key so that its effect is in place before the next check.
    auto key = [&](engine::Key k) {
        run.PressKey(k, run.Now());
        run.RunSeconds(0.1);
    };
    // Gives an empty name while no control shows the focus.
    auto focused = [&] {
        std::string name;
        for (auto& c : run.PressableControls())
            if (c.focused) name = c.operation;
        return name;
    };
    // The video: closable at once.
    const platform::ShowToken video = local.ShowRewardedVideo("DefaultRewardedVideo");
    run.RunFrame();
    // The first key only brings up the focus; it neither moves it nor presses anything.
    key(engine::Key::Down);
    EXPECT_EQ(focused(), "CloseAd");
    key(engine::Key::Escape);
    EXPECT_EQ(Count(AdEvent::RewardedVideoAdClosed, video), 1);

    // The interstitial: its close waits 3 s.
    local.Preview(platform::AdUnit::Interstitial);
    run.RunFrame();
    key(engine::Key::Escape);
    EXPECT_EQ(Count(AdEvent::InterstitialAdClosed), 0) << "not closable yet";
    // Enter also just shows the focus this time. Had it pressed the promo, the card would have
    // closed and no control would be focused.
    key(engine::Key::Enter);
    EXPECT_EQ(focused(), "OpenPromo");
    run.RunSeconds(3);
    key(engine::Key::Tab);
    EXPECT_EQ(focused(), "CloseAd");
    key(engine::Key::Left);
    EXPECT_EQ(focused(), "OpenPromo");
    key(engine::Key::Space);
    EXPECT_EQ(Count(AdEvent::InterstitialAdClicked), 1) << "PLAY NOW";
    EXPECT_FALSE(local.AdvertOnScreen());
    local.Preview(platform::AdUnit::Interstitial);
    run.RunSeconds(3.2);
    // Two presses of the same key: the first shows the focus, the second closes. The count of 2
    // includes the close that followed PLAY NOW above.
    key(engine::Key::Enter);
    EXPECT_EQ(focused(), "CloseAd") << "a closable advert's close first";
    key(engine::Key::Enter);
    EXPECT_EQ(Count(AdEvent::InterstitialAdClosed), 2);

    // The offerwall: close first, tab goes round to the first offer.
    const platform::ShowToken wall = local.ShowOfferwall("DefaultOfferWall");
    run.RunFrame();
    key(engine::Key::Tab);
    EXPECT_EQ(focused(), "CloseAd");
    // The close control comes last in the order, after the three offers, so the next step wraps to
    // the first.
    key(engine::Key::Tab);
    EXPECT_EQ(focused(), "Offer1");
    key(engine::Key::Enter);
    run.RunSeconds(4.2);
    EXPECT_EQ(Count(AdEvent::OfferwallAdCredited, wall), 1);
    key(engine::Key::Escape);
    EXPECT_EQ(Count(AdEvent::OfferwallClosed, wall), 1);
    // Space and Enter were both used above, so zero here covers the game's key handling as well as
    // its button.
    EXPECT_EQ(keys->downs, 0);
    EXPECT_EQ(gamePresses, 0);
}

TEST_F(LocalAdvert, TheBannerIsAStripAtItsEdgeWhileDisplayed) {
    local.DisplayBanner();
    EXPECT_EQ(run.FindByPath("BannerAd").size(), 0u) << "nothing before it is loaded";
    local.LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Top, "DefaultBanner");
    run.RunFrame();
    auto strips = run.FindByPath("HouseBanner/BannerAd");
    ASSERT_EQ(strips.size(), 1u);
    // Screen y grows upwards, so a large value means near the top.
    EXPECT_GT(strips[0]->Get<engine::UiRect>()->ScreenRect().y, 800) << "at the top edge";
    EXPECT_TRUE(Press("StartGame")) << "a banner covers no game control's centre";
    local.HideBanner();
    run.RunFrame();
    EXPECT_TRUE(run.FindByPath("BannerAd").empty());
    // The banner is displayed again without a second load: what was loaded outlives the change of
    // scene.
    run.LoadScene("Menu");
    local.DisplayBanner();
    run.RunFrame();
    EXPECT_EQ(run.FindByPath("BannerAd").size(), 1u);
}

}  // namespace
