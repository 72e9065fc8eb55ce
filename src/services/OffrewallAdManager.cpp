/*
 * Opens the offerwall and later tells the caller whether that show earned a credit. ShowOfferWall
 * files an empty outcome in shows_ under the token the service returns and starts a routine for
 * it. The two notification handlers only set flags in the entry with the same token; the routine
 * sees the flag, removes the entry and runs the callback.
 */
#include "services/OffrewallAdManager.h"

#include "engine/Log.h"

namespace game {
namespace {

using E = platform::AdEvent;
using M = OffrewallAdManager;

// Every offerwall notification, in the order they are subscribed: only the
// failed show and the credit, which end a show, have a handler.
constexpr M::Subscription kSubscriptions[] = {
    {E::OfferwallClosed},
    {E::OfferwallOpened},
    {E::OfferwallShowFailed, &M::OfferwallShowFailedEvent},
    {E::OfferwallAdCredited, &M::OfferwallAdCreditedEvent},
    {E::GetOfferwallCreditsFailed},
    {E::OfferwallAvailable},
};

}  // namespace

OffrewallAdManager::OffrewallAdManager() : AdManager(WaitFrom::Enable, kSubscriptions) {}

std::string OfferwallCreditLine(const platform::AdNotice& notice) {
    auto value = [&](const char* key) {
        auto it = notice.credit.find(key);
        return it == notice.credit.end() ? std::string() : it->second;
    };
    return "I got OfferwallAdCreditedEvent, current credits = " + value("credits") + "totalCredits = " +
           value("totalCredits");
}

void OffrewallAdManager::OfferwallShowFailedEvent(const platform::AdNotice& notice) {
    // Uses find, not [], so a notification for an unknown or finished show adds no entry; such an
    // entry would count as a waiting show for good.
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.offerewallFailed = true;
}

void OffrewallAdManager::OfferwallAdCreditedEvent(const platform::AdNotice& notice) {
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.offerwallFinished = true;
    engine::Log::Write(OfferwallCreditLine(notice));
}

bool OffrewallAdManager::IsAvailable() {
    platform::Ads* ads = AdService();
    // Without the subscriptions the outcome would never be heard and the callback would wait
    // forever, so an unsubscribed manager reads unavailable.
    return Subscribed() && ads && ads->IsOfferwallAvailable();
}

void OffrewallAdManager::ShowOfferWall(rewardedCallBack callBack, const std::string& reward) {
    if (!IsAvailable()) return;
    // The reward text must be set before the wall opens under the same placement name.
    AdService()->SetOfferwallPlacement(placementName, platform::OfferwallPlacement{reward, 1});
    platform::ShowToken token = AdService()->ShowOfferwall(placementName);
    // Token 0 means no show began: no entry is filed, so WaitingShows stays the same and the
    // callback is dropped.
    if (token == 0) return;
    shows_[token] = Outcome{};
    StartRoutine(waitTillRewardedAdFinished(token, std::move(callBack)));
}

engine::Routine OffrewallAdManager::waitTillRewardedAdFinished(platform::ShowToken token,
                                                               rewardedCallBack callBack) {
    co_await engine::wait_until([this, token] {
        const Outcome& o = shows_[token];
        return o.offerwallFinished || o.offerewallFailed;
    });
    // The outcome is read before its entry goes, and a credit wins if both flags are set. The
    // entry goes before the callback runs, so a callback that opens another wall finds this show
    // no longer counted.
    const bool credited = shows_[token].offerwallFinished;
    shows_.erase(token);
    if (callBack) callBack(credited);
}

}  // namespace game
