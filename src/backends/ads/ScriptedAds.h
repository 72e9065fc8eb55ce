#pragma once
// The advert service of tests, `script` and `simulate`: adverts by script.
#include <deque>
#include <string>
#include <vector>

#include "backends/ads/AdNotifier.h"
#include "platform/Ads.h"

namespace ads {

// Adverts by script. Availability is set per format; each rewarded video or
// offerwall show takes the next queued outcome (or the default one) and
// reports it `delay` seconds later, with the show's token; an interstitial
// opens and closes on the next frame and takes no input; loads answer on the
// next frame. Every call is kept, by its operation name, for tests to read.
class ScriptedAds : public platform::Ads {
public:
    enum class Outcome { Reward, Fail, Close };
    struct Next {
        Outcome outcome = Outcome::Reward;
        double delay = 0;     // seconds from the show (0: the next frame)
        int credits = -1;     // an offerwall reward's credits (-1: 1)
        int totalCredits = -1;  // (-1: the running total)
    };

    // ---- platform::Ads ----
    void Init(const std::string& appKey, const std::vector<platform::AdUnit>& adUnits) override;
    bool IsInitialized() override { return initCalls_ > 0 && !hangStartup_; }
    void ValidateIntegration() override { calls_.push_back("validateIntegration"); }
    void SetConsent(bool granted) override;
    bool IsRewardedVideoAvailable() override;
    platform::ShowToken ShowRewardedVideo(const std::string& placement) override;
    bool IsOfferwallAvailable() override;
    platform::ShowToken ShowOfferwall(const std::string& placement) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(platform::BannerSize size, platform::BannerPosition position, const std::string& placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    platform::SubscriptionId Subscribe(platform::AdEvent event, platform::AdHandler handler) override;
    void Unsubscribe(platform::SubscriptionId id) override;
    void Watch(platform::AdHandler watcher) override { notifier_.Watch(std::move(watcher)); }
    void Tick(double realTime) override;
    bool AdvertOnScreen() override { return onScreen_ != 0; }

    // ---- the script ----
    void SetAvailable(bool available);  // every format
    void SetAvailable(platform::AdUnit unit, bool available);
    void QueueOutcome(Next next) { outcomes_.push_back(next); }
    void QueueOutcome(bool rewarded) { QueueOutcome(Next{rewarded ? Outcome::Reward : Outcome::Fail}); }
    void SetDefaultOutcome(Next next) { default_ = next; }
    void SetDefaultOutcome(bool rewarded) { default_.outcome = rewarded ? Outcome::Reward : Outcome::Fail; }
    void SetDefaultDelay(double seconds) { default_.delay = seconds; }
    // How long an interstitial stays on screen (0: it opens and closes on
    // the next frame and covers nothing).
    void SetInterstitialSeconds(double seconds) { interstitialSeconds_ = seconds; }
    // An offerwall credit arriving unasked: it answers the latest offerwall
    // show that closed without an outcome, if any (else token 0).
    void Credit(int credits, int totalCredits);
    // The start-up never reports done.
    void SetStartupHangs(bool hangs) { hangStartup_ = hangs; }

    // ---- what happened ----
    // Every call, as "operation" or "operation argument...", in order.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Placements of the rewarded videos and offerwalls shown, in order.
    const std::vector<std::string>& Shows() const { return shows_; }
    bool BannerVisible() const { return bannerLoaded_ && bannerShown_; }
    bool OnScreen() const { return onScreen_ != 0; }
    int Subscribers() const { return notifier_.SubscriberCount(); }
    int Subscribers(platform::AdEvent event) const { return notifier_.SubscriberCount(event); }

private:
    struct Pending {
        double due;
        platform::AdNotice notice;
        bool leavesScreen;  // the advert is gone once this is delivered
    };
    bool Available(platform::AdUnit unit) const;
    Next TakeOutcome();
    // The start every reward show shares: refused (token 0, a failed notice)
    // when the format is not available or an advert is up; else its token,
    // outcome and due time, and a failed show's notice already posted.
    struct Show {
        platform::ShowToken token = 0;
        Next next;
        double due = 0;
    };
    Show BeginShow(const char* call, const std::string& placement, platform::AdUnit unit, platform::AdEvent failedEvent);
    void Post(double due, platform::AdNotice notice, bool leavesScreen = false);
    platform::AdNotice Notice(platform::AdEvent event, platform::ShowToken token = 0);

    ads::AdNotifier notifier_;
    bool available_[4] = {true, true, true, true};
    bool hangStartup_ = false;
    int initCalls_ = 0;
    Next default_;
    std::deque<Next> outcomes_;
    std::vector<std::string> calls_, shows_;
    std::vector<Pending> pending_;
    double now_ = 0;
    platform::ShowToken nextToken_ = 1;
    platform::ShowToken onScreen_ = 0;
    platform::ShowToken lastOpenOfferwall_ = 0;  // closed without an outcome
    int totalCredits_ = 0;
    bool bannerLoaded_ = false, bannerShown_ = false;
    double interstitialSeconds_ = 0;
};

}  // namespace ads

namespace headless {
// The headless runner's advert service, by the name its users know.
using ScriptedAds = ads::ScriptedAds;
}  // namespace headless
