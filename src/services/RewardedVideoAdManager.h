#pragma once
// Shows a rewarded video through the advert service and reports once,
// later, through the caller's callback, whether the reward was earned.
//
// Every show waits for its own outcome: the service answers each show with
// the show's token, so two shows in a row, or a video closed early and
// another one after it, are each answered by their own notification.
#include <functional>
#include <map>
#include <string>

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "platform/Ads.h"
#include "services/AdManager.h"

namespace game {

class RewardedVideoAdManager : public AdManager<RewardedVideoAdManager> {
public:
    using rewardedCallBack = std::function<void(bool)>;

    // The placement passed to the service (set by the scene builder from the settings).
    std::string rewardedVideoAdID = data::Settings{}.ads.rewardedVideoPlacement;

    RewardedVideoAdManager();

    // Whether a show would show something now: the manager is subscribed and
    // the service has a video.
    bool IsAvailable();
    // Returns at once. With no video available nothing is shown and the
    // callback never runs; otherwise it runs once, in a later frame: true
    // when this show's reward arrived, false when this show failed. A video
    // closed early is no outcome: the callback waits on.
    void ShowRewardedVideoAd(rewardedCallBack callBack);

    // The notification handlers that do something (the others are
    // subscribed with none: see the table in RewardedVideoAdManager.cpp).
    void RewardedVideoAdRewardedEvent(const platform::AdNotice& notice);
    void RewardedVideoAdShowFailedEvent(const platform::AdNotice& notice);

    int WaitingShows() const { return static_cast<int>(shows_.size()); }

private:
    struct Outcome {
        bool rewardedFinished = false;
        bool rewardedFailed = false;
    };
    std::map<platform::ShowToken, Outcome> shows_;  // the shows waiting for their outcome

    engine::Routine waitTillRewardedAdFinished(platform::ShowToken token, rewardedCallBack callBack);
};

}  // namespace game
