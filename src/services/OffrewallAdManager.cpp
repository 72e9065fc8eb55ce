#include "services/OffrewallAdManager.h"

#include "engine/Log.h"
#include "services/SdkInitializer.h"

namespace game {

engine::Ref<OffrewallAdManager> OffrewallAdManager::Instance;

std::string OfferwallCreditLine(const platform::AdNotice& notice) {
    auto value = [&](const char* key) {
        auto it = notice.credit.find(key);
        return it == notice.credit.end() ? std::string() : it->second;
    };
    return "I got OfferwallAdCreditedEvent, current credits = " + value("credits") + "totalCredits = " +
           value("totalCredits");
}

void OffrewallAdManager::Awake() { TakeInstance(Instance, *this); }

void OffrewallAdManager::OnEnable() {
    if (Instance.get() == this) StartRoutine(WaitThenFireEvents());
}

void OffrewallAdManager::OnDestroy() { subscriptions_.Withdraw(); }

engine::Routine OffrewallAdManager::WaitThenFireEvents() {
    co_await engine::wait_until([] { return SdkInitializer::sdkInitDone; });
    using E = platform::AdEvent;
    auto bind = [this](E event, void (OffrewallAdManager::*handler)(const platform::AdNotice&)) {
        subscriptions_.Add(event, this, handler);
    };
    bind(E::OfferwallClosed, &OffrewallAdManager::OfferwallClosedEvent);
    bind(E::OfferwallOpened, &OffrewallAdManager::OfferwallOpenedEvent);
    bind(E::OfferwallShowFailed, &OffrewallAdManager::OfferwallShowFailedEvent);
    bind(E::OfferwallAdCredited, &OffrewallAdManager::OfferwallAdCreditedEvent);
    bind(E::GetOfferwallCreditsFailed, &OffrewallAdManager::GetOfferwallCreditsFailedEvent);
    bind(E::OfferwallAvailable, &OffrewallAdManager::OfferwallAvailableEvent);
    subscribed_ = true;
}

void OffrewallAdManager::OfferwallShowFailedEvent(const platform::AdNotice& notice) {
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.offerewallFailed = true;
}

void OffrewallAdManager::OfferwallAdCreditedEvent(const platform::AdNotice& notice) {
    if (auto it = shows_.find(notice.token); it != shows_.end()) it->second.offerwallFinished = true;
    engine::Log::Write(OfferwallCreditLine(notice));
}

bool OffrewallAdManager::IsAvailable() {
    platform::Ads* ads = AdService();
    return subscribed_ && ads && ads->IsOfferwallAvailable();
}

void OffrewallAdManager::ShowOfferWall(rewardedCallBack callBack) {
    if (!IsAvailable()) return;
    platform::ShowToken token = AdService()->ShowOfferwall(placementName);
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
    const bool credited = shows_[token].offerwallFinished;
    shows_.erase(token);
    if (callBack) callBack(credited);
}

}  // namespace game
