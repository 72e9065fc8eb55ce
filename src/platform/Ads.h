#pragma once
// The advert mediation service as the game reaches it: start-up, consent,
// availability, shows, loads, the banner, and notifications.
//
// Every rewarded-video and offerwall show gets a token of its own, and every
// notification that answers a show (opened, rewarded, credited, failed,
// closed) carries that show's token, so a caller waiting for one show is
// never answered by another. Notifications are delivered on the game's thread
// from Tick(), never inside the call that caused them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

enum class AdUnit { RewardedVideo, Interstitial, Banner, Offerwall };
enum class BannerSize { Smart };
enum class BannerPosition { Top, Bottom };

// Identifies one show. 0 means "no show" (nothing was shown, or a notice that
// answers no show of the caller, such as an unasked credit).
using ShowToken = std::uint64_t;

enum class AdEvent {
    // rewarded video
    RewardedVideoAdOpened,
    RewardedVideoAdClicked,
    RewardedVideoAdClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoAdStarted,
    RewardedVideoAdEnded,
    RewardedVideoAdRewarded,
    RewardedVideoAdShowFailed,
    // offerwall
    OfferwallClosed,
    OfferwallOpened,
    OfferwallShowFailed,
    OfferwallAdCredited,
    GetOfferwallCreditsFailed,
    OfferwallAvailable,
    // interstitial
    InterstitialAdReady,
    InterstitialAdLoadFailed,
    InterstitialAdShowSucceeded,
    InterstitialAdShowFailed,
    InterstitialAdClicked,
    InterstitialAdOpened,
    InterstitialAdClosed,
    // banner
    BannerAdLoaded,
    BannerAdLoadFailed,
    BannerAdClicked,
    BannerAdScreenPresented,
    BannerAdScreenDismissed,
    BannerAdLeftApplication,
    Count
};

// "RewardedVideoAdRewardedEvent", ...: the handler names the game uses.
inline const char* AdEventName(AdEvent event) {
    static const char* const kNames[] = {
        "RewardedVideoAdOpenedEvent", "RewardedVideoAdClickedEvent", "RewardedVideoAdClosedEvent",
        "RewardedVideoAvailabilityChangedEvent", "RewardedVideoAdStartedEvent", "RewardedVideoAdEndedEvent",
        "RewardedVideoAdRewardedEvent", "RewardedVideoAdShowFailedEvent",
        "OfferwallClosedEvent", "OfferwallOpenedEvent", "OfferwallShowFailedEvent", "OfferwallAdCreditedEvent",
        "GetOfferwallCreditsFailedEvent", "OfferwallAvailableEvent",
        "InterstitialAdReadyEvent", "InterstitialAdLoadFailedEvent", "InterstitialAdShowSucceededEvent",
        "InterstitialAdShowFailedEvent", "InterstitialAdClickedEvent", "InterstitialAdOpenedEvent",
        "InterstitialAdClosedEvent",
        "BannerAdLoadedEvent", "BannerAdLoadFailedEvent", "BannerAdClickedEvent", "BannerAdScreenPresentedEvent",
        "BannerAdScreenDismissedEvent", "BannerAdLeftApplicationEvent"};
    static_assert(sizeof kNames / sizeof kNames[0] == static_cast<int>(AdEvent::Count));
    int i = static_cast<int>(event);
    return i >= 0 && i < static_cast<int>(AdEvent::Count) ? kNames[i] : "";
}
// "rewardedVideo", "interstitial", "banner", "offerwall".
inline const char* AdUnitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::RewardedVideo: return "rewardedVideo";
        case AdUnit::Interstitial: return "interstitial";
        case AdUnit::Banner: return "banner";
        case AdUnit::Offerwall: return "offerwall";
    }
    return "";
}
inline const char* BannerPositionName(BannerPosition position) {
    return position == BannerPosition::Top ? "top" : "bottom";
}

struct AdNotice {
    AdEvent event = AdEvent::Count;
    ShowToken token = 0;
    std::string placement;   // rewarded, clicked
    std::string error;       // the failures
    bool available = false;  // availability changes
    // The credit of an offerwall: "credits" and "totalCredits" as texts.
    std::map<std::string, std::string> credit;
};

using AdHandler = std::function<void(const AdNotice&)>;
using SubscriptionId = std::uint64_t;

// What the offers of one offerwall placement pay, as the caller sets it up
// before a show: the reward each offer names ("+1000 COINS", "UNLOCKS NEON
// FUNK"; empty: the service's own credits) and how many tasks of one show pay
// (0: every one). A service keeps it per placement name until it is set again.
struct OfferwallPlacement {
    std::string reward;
    int paidTasks = 0;
};

class Ads {
public:
    virtual ~Ads() = default;

    // Start-up. Init may be called once per ad unit; the service is started
    // when IsInitialized() reads true (a service may take its time, or never).
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) = 0;
    virtual bool IsInitialized() = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetConsent(bool granted) = 0;

    // Reward formats. A show returns its token, or 0 when nothing was shown.
    // While any advert is on screen the availability queries read false.
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual ShowToken ShowRewardedVideo(const std::string& placement) = 0;
    virtual bool IsOfferwallAvailable() = 0;
    virtual ShowToken ShowOfferwall(const std::string& placement) = 0;
    // A service whose wall shows no reward of its own may ignore it.
    virtual void SetOfferwallPlacement(const std::string& placement, const OfferwallPlacement& settings) {
        (void)placement;
        (void)settings;
    }

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position, const std::string& placement) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    // Notifications. A withdrawn subscription is never called again, also
    // when it is withdrawn while a notification is being delivered.
    virtual SubscriptionId Subscribe(AdEvent event, AdHandler handler) = 0;
    virtual void Unsubscribe(SubscriptionId id) = 0;
    // One watcher that sees every delivered notification once, before the
    // subscribers (recorders, the developer tools). Null to remove it.
    virtual void Watch(AdHandler watcher) = 0;

    // Whether one of the service's full-screen adverts covers the game now.
    virtual bool AdvertOnScreen() { return false; }

    // Called by the host once per frame with its real clock: the service
    // delivers its notifications here.
    virtual void Tick(double realTime) { (void)realTime; }
};

}  // namespace platform
