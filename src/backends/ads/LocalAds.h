#pragma once
// The advert service that ships: house adverts for the game's own weeks and
// songs, drawn over the game in its own window with the engine's widgets.
//
//   interstitial   a card with a week or song; its close control (CloseAd)
//                  answers after a few seconds. PLAY NOW (OpenPromo) closes
//                  it and hands the promo's link to the app's link opener. Ready only as the pacing
//                  allows: not in the first minute of play, then not more than
//                  once per interval of play.
//   rewarded video a full-screen animated piece with the picture and a
//                  countdown; the reward is reported only when it has run to
//                  its end; closing it earlier (CloseAd) is no outcome.
//   offerwall      a panel of offers (Offer1, Offer2, ...), each a short task;
//                  a finished task reports a credit with "credits" and
//                  "totalCredits"; CloseAd closes the wall. Each offer names
//                  what the caller pays for it (its placement's settings);
//                  once the tasks that pay are done, the others go.
//   banner         a strip at the top or bottom edge.
// While a full-screen advert is up it takes every press (a curtain over the
// game), the host holds back key presses from the game, and the game's sound
// is ducked. The advert's own controls take the keys: arrows or tab move the
// focus, return presses, escape closes an advert that can be closed.
// What to promote (names and pictures) is handed over by the app; the
// service knows nothing of the game.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/ads/AdNotifier.h"
#include "engine/Ref.h"
#include "platform/Ads.h"

namespace engine {
class GameObject;
class UiText;
class UiButton;
class UiRect;
}  // namespace engine

namespace ads {

struct HousePromo {
    std::string title;    // "NEON FUNK"
    std::string line;     // "Story week 2: Odd Friend, Velvet Groove, Bassline Alley"
    std::string picture;  // a picture's resource path ("Pictures/Weeks/Week2")
    std::string target;   // where PLAY NOW leads ("arrowduel://week/2"); empty: it only closes
};

struct LocalAdsSettings {
    double rewardedVideoSeconds = 15;
    double interstitialClosableAfterSeconds = 3;
    double interstitialMinIntervalSeconds = 90;
    double interstitialFirstAfterSeconds = 60;
    double offerTaskSeconds = 4;
    int offerCount = 3;
    int creditsPerOffer = 100;
};

class LocalAds : public platform::Ads {
public:
    // `duck` is told when the game's sound should go quiet and come back.
    LocalAds(std::vector<HousePromo> promos, LocalAdsSettings settings, std::function<void(bool ducked)> duck = {});
    ~LocalAds() override;

    void Init(const std::string& appKey, const std::vector<platform::AdUnit>& adUnits) override;
    bool IsInitialized() override { return initialized_; }
    void ValidateIntegration() override {}
    void SetConsent(bool granted) override { consent_ = granted; }
    bool IsRewardedVideoAvailable() override;
    platform::ShowToken ShowRewardedVideo(const std::string& placement) override;
    bool IsOfferwallAvailable() override;
    platform::ShowToken ShowOfferwall(const std::string& placement) override;
    void SetOfferwallPlacement(const std::string& placement, const platform::OfferwallPlacement& settings) override {
        placements_[placement] = settings;
    }
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(platform::BannerSize size, platform::BannerPosition position, const std::string& placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    platform::SubscriptionId Subscribe(platform::AdEvent event, platform::AdHandler handler) override {
        return notifier_.Subscribe(event, std::move(handler));
    }
    void Unsubscribe(platform::SubscriptionId id) override { notifier_.Unsubscribe(id); }
    void Watch(platform::AdHandler watcher) override { notifier_.Watch(std::move(watcher)); }
    bool AdvertOnScreen() override { return showing_ != Showing::None; }
    void Tick(double realTime) override;

    // Puts an advert on screen at once, whatever the pacing (to look at it by hand).
    void Preview(platform::AdUnit unit);
    // Told the promo's target when PLAY NOW is pressed, after the advert has closed.
    void SetLinkOpener(std::function<void(const std::string& target)> open) { openLink_ = std::move(open); }

private:
    enum class Showing { None, Interstitial, Video, Offerwall };
    struct Offer {
        engine::Ref<engine::GameObject> row;
        engine::Ref<engine::UiText> label;
        engine::Ref<engine::UiRect> bar;
        double startedAt = -1;  // the task runs from here
        bool done = false;
    };

    const HousePromo& NextPromo();
    std::string OfferReward() const;  // what each offer of the wall on screen names
    void Post(platform::AdNotice notice);
    platform::AdNotice Notice(platform::AdEvent event, platform::ShowToken token = 0) const;
    engine::GameObject& OpenLayer(const char* name);
    void AddKeys(engine::GameObject& layer);  // the keyboard on the advert just built
    void BuildInterstitial();
    void BuildVideo();
    void BuildOfferwall();
    void BuildBanner();
    void UpdateShowing();
    void Close();
    void StartOffer(int index);

    std::vector<HousePromo> promos_;
    LocalAdsSettings settings_;
    std::function<void(bool)> duck_;
    std::function<void(const std::string&)> openLink_;
    AdNotifier notifier_;
    std::vector<platform::AdNotice> pending_;

    bool initialized_ = false;
    bool consent_ = false;
    bool interstitialLoaded_ = false;
    std::size_t nextPromo_ = 0;
    double now_ = -1;
    double playSeconds_ = 0;
    double lastInterstitialAt_ = -1;  // play seconds when the last one closed

    Showing showing_ = Showing::None;
    platform::ShowToken token_ = 0, nextToken_ = 1;
    std::string placement_;
    double shownAt_ = 0;
    bool rewarded_ = false;
    int totalCredits_ = 0;
    engine::Ref<engine::GameObject> layer_, piece_;
    engine::Ref<engine::UiText> countdown_;
    engine::Ref<engine::UiButton> close_;
    engine::Ref<engine::UiRect> progress_;
    std::vector<Offer> offers_;
    std::map<std::string, platform::OfferwallPlacement> placements_;
    platform::OfferwallPlacement wallTerms_;  // the wall on screen
    int paidTasks_ = 0;                        // of the wall on screen
    engine::Ref<engine::UiText> wallLine_;

    bool bannerLoaded_ = false, bannerShown_ = false, bannerTop_ = false;
    engine::Ref<engine::GameObject> banner_;
};

}  // namespace ads
