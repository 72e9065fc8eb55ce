#include "menus/MenuServices.h"

#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "menus/Progress.h"
#include "services/RewardedVideoAdManager.h"

namespace game::menus {

MenuSettings& Settings() {
    static MenuSettings settings;
    return settings;
}

std::string StoreListingAddress() {
    const MenuSettings& s = Settings();
    std::string base = s.storeAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + s.packageId;
}

bool RewardOfferAvailable() {
    if (!RewardedVideoAdManager::Instance) return false;
    platform::Ads* ads = engine::Host::Current().Services().ads;
    return ads && ads->IsRewardedVideoAvailable();
}

bool ShowRewardOffer(std::function<void(bool)> done) {
    if (!RewardOfferAvailable()) return false;
    RewardedVideoAdManager::Instance->ShowRewardedVideoAd(std::move(done));
    return true;
}

void ShowInterstitial() {}

bool OpenAddress(const std::string& url) {
    engine::Log::Write("No address handler on this platform: " + url);
    return false;
}

bool ConsentGiven() { return engine::Store::GetInt(data::keys::gdprSet.name) == 1; }

void WithdrawConsent() { engine::Store::SetInt(data::keys::gdprSet.name, 0); }

}  // namespace game::menus
