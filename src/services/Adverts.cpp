/*
 * Forwards each advert request to the live manager of its format, looked up afresh on every call,
 * and turns a missing manager into false or no action.
 */
#include "services/Adverts.h"

#include "services/InterstitialAdManager.h"
#include "services/OffrewallAdManager.h"
#include "services/RewardedVideoAdManager.h"

namespace game::adverts {

bool IsRewardedVideoAvailable() {
    RewardedVideoAdManager* m = RewardedVideoAdManager::Instance.get();
    return m && m->IsAvailable();
}

bool IsOfferwallAvailable() {
    OffrewallAdManager* m = OffrewallAdManager::Instance.get();
    return m && m->IsAvailable();
}

bool ShowRewardedVideo(std::function<void(bool)> callBack) {
    RewardedVideoAdManager* m = RewardedVideoAdManager::Instance.get();
    if (!m) return false;
    // The manager's show call returns nothing, so a start is read from the number of waiting
    // shows: 0 before and 1 after gives true, while a refused show leaves 0 and 0 and gives false.
    const int before = m->WaitingShows();
    m->ShowRewardedVideoAd(std::move(callBack));
    return m->WaitingShows() > before;
}

bool ShowOfferWall(std::function<void(bool)> callBack, const std::string& reward) {
    OffrewallAdManager* m = OffrewallAdManager::Instance.get();
    if (!m) return false;
    const int before = m->WaitingShows();
    m->ShowOfferWall(std::move(callBack), reward);
    return m->WaitingShows() > before;
}

void ShowInterstitial() {
    if (InterstitialAdManager* m = InterstitialAdManager::Instance.get()) m->ShowInterstitial();
}

}  // namespace game::adverts
