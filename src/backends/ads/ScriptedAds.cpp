/*
 * Plays adverts from a script, on a clock that Tick's caller drives. Show and load calls record
 * themselves and post notices with a due time to one pending list; subscribers hear nothing until
 * Tick moves the clock and dispatches what has fallen due. Rewarded videos and offerwalls start
 * through one shared step that hands out the token, takes the next outcome and holds the screen
 * until the show's last notice is delivered. Due times count from the time of the latest Tick.
 */
#include "backends/ads/ScriptedAds.h"

#include <algorithm>
#include <utility>

namespace ads {

using platform::AdEvent;
using platform::AdUnit;

// The format's number is the index, so it has to stay within the four entries of available_.
bool ScriptedAds::Available(AdUnit unit) const { return available_[static_cast<int>(unit)]; }

void ScriptedAds::SetAvailable(bool available) {
    for (bool& a : available_) a = available;
}
void ScriptedAds::SetAvailable(AdUnit unit, bool available) { available_[static_cast<int>(unit)] = available; }

void ScriptedAds::Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) {
    std::string call = "init " + appKey;
    for (AdUnit u : adUnits) call += std::string(" ") + platform::AdUnitName(u);
    calls_.push_back(call);
    ++initCalls_;
}

void ScriptedAds::SetConsent(bool granted) { calls_.push_back(granted ? "setConsent true" : "setConsent false"); }

bool ScriptedAds::IsRewardedVideoAvailable() {
    calls_.push_back("isRewardedVideoAvailable");
    // An available format still answers false while an advert holds the screen.
    return Available(AdUnit::RewardedVideo) && !onScreen_;
}

bool ScriptedAds::IsOfferwallAvailable() {
    calls_.push_back("isOfferwallAvailable");
    return Available(AdUnit::Offerwall) && !onScreen_;
}

ScriptedAds::Next ScriptedAds::TakeOutcome() {
    // The default is copied and never used up, so it serves however many shows follow once the
    // queue is empty.
    if (outcomes_.empty()) return default_;
    Next n = outcomes_.front();
    outcomes_.pop_front();
    return n;
}

platform::AdNotice ScriptedAds::Notice(AdEvent event, platform::ShowToken token) {
    platform::AdNotice n;
    n.event = event;
    n.token = token;
    return n;
}

void ScriptedAds::Post(double due, platform::AdNotice notice, bool leavesScreen) {
    pending_.push_back({due, std::move(notice), leavesScreen});
}

ScriptedAds::Show ScriptedAds::BeginShow(const char* call, const std::string& placement, AdUnit unit,
                                         AdEvent failedEvent) {
    // Both records are made before the check, so a refused show appears in Calls and Shows too.
    calls_.push_back(std::string(call) + " " + placement);
    shows_.push_back(placement);
    Show show;
    // A refusal uses up neither a token nor a queued outcome, so the queue stays in step with the
    // shows that really start.
    if (!Available(unit) || onScreen_) {
        platform::AdNotice failed = Notice(failedEvent);
        failed.error = onScreen_ ? "another advert is on screen" : "nothing of this format is available";
        Post(now_, failed);
        return show;
    }
    show.token = nextToken_++;
    show.next = TakeOutcome();
    // A negative delay counts as none: at time 10, a delay of 2.5 falls due at 12.5 and a delay of
    // -1 at 10.
    show.due = now_ + std::max(0.0, show.next.delay);
    // The screen is taken at once, not when the opened notice arrives, so a second reward show in
    // the same frame is refused.
    onScreen_ = show.token;
    if (show.next.outcome == Outcome::Fail) {
        // This is the failed show's only notice and the one that frees the screen; the callers
        // therefore return early and post no close.
        platform::AdNotice failed = Notice(failedEvent, show.token);
        failed.error = "the show failed";
        Post(show.due, failed, true);
    }
    return show;
}

platform::ShowToken ScriptedAds::ShowRewardedVideo(const std::string& placement) {
    const Show show = BeginShow("showRewardedVideo", placement, AdUnit::RewardedVideo, AdEvent::RewardedVideoAdShowFailed);
    const platform::ShowToken token = show.token;
    const Next& next = show.next;
    const double due = show.due;
    // A failed show still returns its token, which the caller can match with the notice BeginShow
    // posted; a refused one returns 0.
    if (!token || next.outcome == Outcome::Fail) return token;
    Post(now_, Notice(AdEvent::RewardedVideoAdOpened, token));
    Post(now_, Notice(AdEvent::RewardedVideoAdStarted, token));
    if (next.outcome == Outcome::Reward) {
        // With no delay, one Tick delivers opened, started, ended, rewarded and closed in that
        // order, because notices go out as they were posted. The Close outcome skips ended and
        // rewarded.
        Post(due, Notice(AdEvent::RewardedVideoAdEnded, token));
        platform::AdNotice rewarded = Notice(AdEvent::RewardedVideoAdRewarded, token);
        rewarded.placement = placement;
        Post(due, rewarded);
    }
    // Posted last, so the advert still counts as on screen while the reward's handlers run.
    Post(due, Notice(AdEvent::RewardedVideoAdClosed, token), true);
    return token;
}

platform::ShowToken ScriptedAds::ShowOfferwall(const std::string& placement) {
    const Show show = BeginShow("showOfferwall", placement, AdUnit::Offerwall, AdEvent::OfferwallShowFailed);
    const platform::ShowToken token = show.token;
    const Next& next = show.next;
    const double due = show.due;
    if (!token || next.outcome == Outcome::Fail) return token;
    Post(now_, Notice(AdEvent::OfferwallOpened, token));
    if (next.outcome == Outcome::Reward) {
        const int credits = next.credits >= 0 ? next.credits : 1;
        // The running total grows when the show is called, not when the credit arrives. From a
        // total of 5, a reward of 3 reports 8, unless the script names its own total.
        totalCredits_ += credits;
        platform::AdNotice credited = Notice(AdEvent::OfferwallAdCredited, token);
        credited.credit["credits"] = std::to_string(credits);
        credited.credit["totalCredits"] = std::to_string(next.totalCredits >= 0 ? next.totalCredits : totalCredits_);
        Post(due, credited);
    } else {
        // Remembered from the moment of the show, for a later Credit to answer; a newer wall of
        // this kind replaces it.
        lastOpenOfferwall_ = token;
    }
    Post(due, Notice(AdEvent::OfferwallClosed, token), true);
    return token;
}

void ScriptedAds::Credit(int credits, int totalCredits) {
    calls_.push_back("credit " + std::to_string(credits) + " " + std::to_string(totalCredits));
    totalCredits_ += credits;
    platform::AdNotice credited = Notice(AdEvent::OfferwallAdCredited, lastOpenOfferwall_);
    // The token is spent by one credit; another Credit before a new unrewarded wall carries token
    // 0.
    lastOpenOfferwall_ = 0;
    credited.credit["credits"] = std::to_string(credits);
    // The total is reported as given, apart from the running one: with 2 so far, Credit(5, 50)
    // reports 50 and leaves the running total at 7.
    credited.credit["totalCredits"] = std::to_string(totalCredits);
    Post(now_, credited);
}

void ScriptedAds::LoadInterstitial() {
    calls_.push_back("loadInterstitial");
    if (Available(AdUnit::Interstitial)) {
        Post(now_, Notice(AdEvent::InterstitialAdReady));
    } else {
        platform::AdNotice failed = Notice(AdEvent::InterstitialAdLoadFailed);
        failed.error = "no interstitial available";
        Post(now_, failed);
    }
}

bool ScriptedAds::IsInterstitialReady() {
    calls_.push_back("isInterstitialReady");
    // Readiness follows the availability switch alone; no earlier LoadInterstitial is needed.
    return Available(AdUnit::Interstitial);
}

void ScriptedAds::ShowInterstitial(const std::string& placement) {
    calls_.push_back("showInterstitial " + placement);
    if (!Available(AdUnit::Interstitial)) {
        platform::AdNotice failed = Notice(AdEvent::InterstitialAdShowFailed);
        failed.error = "no interstitial ready";
        Post(now_, failed);
        return;
    }
    // By default open and closed again on the next frame: it takes no input
    // and covers nothing, so it holds back no other show.
    const platform::ShowToken token = nextToken_++;
    Post(now_, Notice(AdEvent::InterstitialAdOpened, token));
    Post(now_, Notice(AdEvent::InterstitialAdShowSucceeded, token));
    // With 5 seconds set, a show at time 20 holds the screen and its close falls due at 25.
    if (interstitialSeconds_ > 0) {
        onScreen_ = token;
        Post(now_ + interstitialSeconds_, Notice(AdEvent::InterstitialAdClosed, token), /*leavesScreen=*/true);
    } else {
        Post(now_, Notice(AdEvent::InterstitialAdClosed, token));
    }
}

void ScriptedAds::LoadBanner(platform::BannerSize, platform::BannerPosition position, const std::string& placement) {
    calls_.push_back(std::string("loadBanner SMART ") + platform::BannerPositionName(position) + " " + placement);
    if (Available(AdUnit::Banner)) {
        // The banner counts as loaded at once, though the notice waits for Tick. It is visible
        // only when both loaded and displayed, in whichever order those calls came.
        bannerLoaded_ = true;
        Post(now_, Notice(AdEvent::BannerAdLoaded));
    } else {
        platform::AdNotice failed = Notice(AdEvent::BannerAdLoadFailed);
        failed.error = "no banner available";
        Post(now_, failed);
    }
}

void ScriptedAds::DisplayBanner() {
    calls_.push_back("displayBanner");
    bannerShown_ = true;
}
void ScriptedAds::HideBanner() {
    calls_.push_back("hideBanner");
    bannerShown_ = false;
}
void ScriptedAds::DestroyBanner() {
    calls_.push_back("destroyBanner");
    // Unlike HideBanner this drops the load as well, so a new banner needs LoadBanner and
    // DisplayBanner again.
    bannerLoaded_ = false;
    bannerShown_ = false;
}

platform::SubscriptionId ScriptedAds::Subscribe(AdEvent event, platform::AdHandler handler) {
    return notifier_.Subscribe(event, std::move(handler));
}
void ScriptedAds::Unsubscribe(platform::SubscriptionId id) { notifier_.Unsubscribe(id); }

void ScriptedAds::Tick(double realTime) {
    now_ = realTime;
    // What fell due, in the order it was posted; what the deliveries post waits for the next frame.
    std::vector<Pending> due;
    // Due notices are moved out before any is delivered, since a handler may start a show and grow
    // pending_, which would invalidate this iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small margin absorbs rounding in the sums: 0.1 + 0.2 comes out slightly above 0.3
        // and must still be due at 0.3.
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        // The screen is freed before the dispatch, so a handler of the closing notice can start
        // the next show straight away. The token check leaves the screen alone if another show
        // holds it by then.
        if (p.leavesScreen && onScreen_ == p.notice.token) onScreen_ = 0;
        notifier_.Dispatch(p.notice);
    }
}

}  // namespace ads
