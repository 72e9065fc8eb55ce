#pragma once
// Shows the advert service's offerwall and reports once, later, through the
// caller's callback, whether this show earned a credit. Like the rewarded
// video, every show waits for its own outcome; an offerwall closed without a
// credit keeps waiting, and a credit for that show arriving later ends it.
#include <functional>
#include <map>
#include <string>

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Ads.h"
#include "services/AdSubscriptions.h"

namespace game {

class OffrewallAdManager : public engine::Component {
public:
    using rewardedCallBack = std::function<void(bool)>;

    static engine::Ref<OffrewallAdManager> Instance;

    std::string placementName = data::Settings{}.ads.offerwallPlacement;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    bool IsAvailable();
    void ShowOfferWall(rewardedCallBack callBack);

    // Notification handlers, in the order they are subscribed.
    void OfferwallClosedEvent(const platform::AdNotice&) {}
    void OfferwallOpenedEvent(const platform::AdNotice&) {}
    void OfferwallShowFailedEvent(const platform::AdNotice& notice);
    void OfferwallAdCreditedEvent(const platform::AdNotice& notice);
    void GetOfferwallCreditsFailedEvent(const platform::AdNotice&) {}
    void OfferwallAvailableEvent(const platform::AdNotice&) {}

    int WaitingShows() const { return static_cast<int>(shows_.size()); }

private:
    struct Outcome {
        bool offerwallFinished = false;
        bool offerewallFailed = false;
    };
    std::map<platform::ShowToken, Outcome> shows_;
    AdSubscriptions subscriptions_;
    bool subscribed_ = false;

    engine::Routine WaitThenFireEvents();
    engine::Routine waitTillRewardedAdFinished(platform::ShowToken token, rewardedCallBack callBack);
};

// The developer log's credit line: "I got OfferwallAdCreditedEvent, current
// credits = <credits>totalCredits = <total>" (an absent value prints as nothing).
std::string OfferwallCreditLine(const platform::AdNotice& notice);

}  // namespace game
