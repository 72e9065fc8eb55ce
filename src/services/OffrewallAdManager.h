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
#include "engine/Routine.h"
#include "platform/Ads.h"
#include "services/AdManager.h"

namespace game {

class OffrewallAdManager : public AdManager<OffrewallAdManager> {
public:
    using rewardedCallBack = std::function<void(bool)>;

    std::string placementName = data::Settings{}.ads.offerwallPlacement;

    OffrewallAdManager();

    bool IsAvailable();
    // `reward`: what the caller pays for a task ("+1000 COINS", "UNLOCKS NEON
    // FUNK"), set as the placement's settings with one paid task a show (the
    // callback comes once), so the wall offers nothing that pays nothing.
    void ShowOfferWall(rewardedCallBack callBack, const std::string& reward = "");

    // The notification handlers that do something (the others are
    // subscribed with none: see the table in OffrewallAdManager.cpp).
    void OfferwallShowFailedEvent(const platform::AdNotice& notice);
    void OfferwallAdCreditedEvent(const platform::AdNotice& notice);

    int WaitingShows() const { return static_cast<int>(shows_.size()); }

private:
    struct Outcome {
        bool offerwallFinished = false;
        bool offerewallFailed = false;
    };
    std::map<platform::ShowToken, Outcome> shows_;

    engine::Routine waitTillRewardedAdFinished(platform::ShowToken token, rewardedCallBack callBack);
};

// The developer log's credit line: "I got OfferwallAdCreditedEvent, current
// credits = <credits>totalCredits = <total>" (an absent value prints as nothing).
std::string OfferwallCreditLine(const platform::AdNotice& notice);

}  // namespace game
