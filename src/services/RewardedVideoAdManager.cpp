#include "services/RewardedVideoAdManager.h"

#include "services/SdkInitializer.h"

namespace game {

engine::Ref<RewardedVideoAdManager> RewardedVideoAdManager::Instance;

void RewardedVideoAdManager::Awake() { TakeInstance(Instance, *this); }

void RewardedVideoAdManager::Start() {
    if (Instance.get() == this) StartRoutine(waitThenFireEvents());
}

void RewardedVideoAdManager::OnDestroy() { subscriptions_.Withdraw(); }

engine::Routine RewardedVideoAdManager::waitThenFireEvents() {
    co_await engine::wait_until([] { return SdkInitializer::sdkInitDone; });
    using E = platform::AdEvent;
    auto bind = [this](E event, void (RewardedVideoAdManager::*handler)(const platform::AdNotice&)) {
        subscriptions_.Add(event, this, handler);
    };
    bind(E::RewardedVideoAdOpened, &RewardedVideoAdManager::RewardedVideoAdOpenedEvent);
    bind(E::RewardedVideoAdClicked, &RewardedVideoAdManager::RewardedVideoAdClickedEvent);
    bind(E::RewardedVideoAdClosed, &RewardedVideoAdManager::RewardedVideoAdClosedEvent);
    bind(E::RewardedVideoAvailabilityChanged, &RewardedVideoAdManager::RewardedVideoAvailabilityChangedEvent);
    bind(E::RewardedVideoAdStarted, &RewardedVideoAdManager::RewardedVideoAdStartedEvent);
    bind(E::RewardedVideoAdEnded, &RewardedVideoAdManager::RewardedVideoAdEndedEvent);
    bind(E::RewardedVideoAdRewarded, &RewardedVideoAdManager::RewardedVideoAdRewardedEvent);
    bind(E::RewardedVideoAdShowFailed, &RewardedVideoAdManager::RewardedVideoAdShowFailedEvent);
    subscribed_ = true;
}

void RewardedVideoAdManager::RewardedVideoAdRewardedEvent(const platform::AdNotice& notice) {
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.rewardedFinished = true;
}

void RewardedVideoAdManager::RewardedVideoAdShowFailedEvent(const platform::AdNotice& notice) {
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.rewardedFailed = true;
}

bool RewardedVideoAdManager::IsAvailable() {
    platform::Ads* ads = AdService();
    // Before the start-up nobody would hear the outcome: nothing is available.
    return subscribed_ && ads && ads->IsRewardedVideoAvailable();
}

void RewardedVideoAdManager::ShowRewardedVideoAd(rewardedCallBack callBack) {
    if (!IsAvailable()) return;
    platform::ShowToken token = AdService()->ShowRewardedVideo(rewardedVideoAdID);
    if (token == 0) return;
    shows_[token] = Outcome{};
    StartRoutine(waitTillRewardedAdFinished(token, std::move(callBack)));
}

engine::Routine RewardedVideoAdManager::waitTillRewardedAdFinished(platform::ShowToken token,
                                                                   rewardedCallBack callBack) {
    co_await engine::wait_until([this, token] {
        const Outcome& o = shows_[token];
        return o.rewardedFinished || o.rewardedFailed;
    });
    const bool rewarded = shows_[token].rewardedFinished;
    shows_.erase(token);
    if (callBack) callBack(rewarded);
}

}  // namespace game
