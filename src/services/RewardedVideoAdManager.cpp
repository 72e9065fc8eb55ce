#include "services/RewardedVideoAdManager.h"

#include "engine/Host.h"

namespace game {

engine::Ref<RewardedVideoAdManager> RewardedVideoAdManager::Instance;

void RewardedVideoAdManager::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void RewardedVideoAdManager::ShowRewardedVideoAd(rewardedCallBack callBack) {
    platform::Ads* ads = engine::Host::Current().Services().ads;
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    rewardedFinished = false;
    rewardedFailed = false;
    // The service may answer after this manager's scene is gone.
    engine::Ref<RewardedVideoAdManager> self(this);
    ads->ShowRewardedVideo(rewardedVideoAdID, [self](bool rewarded) {
        RewardedVideoAdManager* m = self.get();
        if (!m) return;
        if (rewarded) m->rewardedFinished = true;
        else m->rewardedFailed = true;
    });
    StartRoutine(waitTillRewardedAdFinished(std::move(callBack)));
}

engine::Routine RewardedVideoAdManager::waitTillRewardedAdFinished(rewardedCallBack callBack) {
    co_await engine::wait_until([this] { return rewardedFinished || rewardedFailed; });
    callBack(rewardedFinished);
}

}  // namespace game
