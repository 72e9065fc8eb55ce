/*
 * Plays a rewarded video and later tells the caller whether it earned the reward.
 * ShowRewardedVideoAd files an outcome in shows_ under the show's token and starts one routine per
 * show. The reward and failure handlers mark the entry with the matching token, and the routine
 * then removes it and runs the callback, so overlapping shows don't mix.
 */
#include "services/RewardedVideoAdManager.h"

namespace game {
namespace {

using E = platform::AdEvent;
using M = RewardedVideoAdManager;

// Every rewarded-video notification, in the order they are subscribed: only
// the reward and the failed show, which end a show, have a handler.
constexpr M::Subscription kSubscriptions[] = {
    {E::RewardedVideoAdOpened},
    {E::RewardedVideoAdClicked},
    {E::RewardedVideoAdClosed},
    {E::RewardedVideoAvailabilityChanged},
    {E::RewardedVideoAdStarted},
    {E::RewardedVideoAdEnded},
    {E::RewardedVideoAdRewarded, &M::RewardedVideoAdRewardedEvent},
    {E::RewardedVideoAdShowFailed, &M::RewardedVideoAdShowFailedEvent},
};

}  // namespace

RewardedVideoAdManager::RewardedVideoAdManager() : AdManager(WaitFrom::Start, kSubscriptions) {}

void RewardedVideoAdManager::RewardedVideoAdRewardedEvent(const platform::AdNotice& notice) {
    // A token that is not in shows_ is ignored; creating an entry for it would leave a show that
    // no routine ever removes.
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.rewardedFinished = true;
}

void RewardedVideoAdManager::RewardedVideoAdShowFailedEvent(const platform::AdNotice& notice) {
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.rewardedFailed = true;
}

bool RewardedVideoAdManager::IsAvailable() {
    platform::Ads* ads = AdService();
    // Before the start-up nobody would hear the outcome: nothing is available.
    return Subscribed() && ads && ads->IsRewardedVideoAvailable();
}

void RewardedVideoAdManager::ShowRewardedVideoAd(rewardedCallBack callBack) {
    if (!IsAvailable()) return;
    platform::ShowToken token = AdService()->ShowRewardedVideo(rewardedVideoAdID);
    // With token 0 nothing is filed or started, which callers can tell from an unchanged
    // WaitingShows.
    if (token == 0) return;
    shows_[token] = Outcome{};
    StartRoutine(waitTillRewardedAdFinished(token, std::move(callBack)));
}

engine::Routine RewardedVideoAdManager::waitTillRewardedAdFinished(platform::ShowToken token,
                                                                   rewardedCallBack callBack) {
    // Closing the video sets neither flag, so the routine keeps waiting; only the reward or a
    // failed show ends it.
    co_await engine::wait_until([this, token] {
        const Outcome& o = shows_[token];
        return o.rewardedFinished || o.rewardedFailed;
    });
    // Copied out before the erase, which destroys the entry. If both flags are set, the reward
    // counts. Erasing before the callback keeps this show out of the count when the callback
    // starts another.
    const bool rewarded = shows_[token].rewardedFinished;
    shows_.erase(token);
    if (callBack) callBack(rewarded);
}

}  // namespace game
