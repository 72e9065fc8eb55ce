#pragma once
// Shows a rewarded video through the advert service and reports once,
// later, whether the reward was earned.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

class RewardedVideoAdManager : public engine::Component {
public:
    using rewardedCallBack = std::function<void(bool)>;

    static engine::Ref<RewardedVideoAdManager> Instance;

    void Awake() override;

    // Returns at once. With no video available nothing is shown and the
    // callback never runs; otherwise it runs once, in a later frame.
    void ShowRewardedVideoAd(rewardedCallBack callBack);

private:
    std::string rewardedVideoAdID = "DefaultRewardedVideo";
    bool rewardedFinished = false;
    bool rewardedFailed = false;
    engine::Routine waitTillRewardedAdFinished(rewardedCallBack callBack);
};

}  // namespace game
