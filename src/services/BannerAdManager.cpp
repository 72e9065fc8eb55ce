#include "services/BannerAdManager.h"

#include "engine/SceneManager.h"
#include "services/SdkInitializer.h"

namespace game {
namespace {

using E = platform::AdEvent;

// Every banner notification, in the order they are subscribed; none needs a
// handler.
constexpr BannerAdManager::Subscription kSubscriptions[] = {
    {E::BannerAdLoaded},          {E::BannerAdLoadFailed},      {E::BannerAdClicked},
    {E::BannerAdScreenPresented}, {E::BannerAdScreenDismissed}, {E::BannerAdLeftApplication},
};

}  // namespace

BannerAdManager::BannerAdManager() : AdManager(WaitFrom::Start, kSubscriptions) {}

void BannerAdManager::OnSubscribed() {
    LoadBannerAd();
    // A banner panel opened before the start-up shows the banner now.
    if (engine::FindObjectOfType<BannerCtrl>()) DisplayBannerAd();
}

void BannerAdManager::LoadBannerAd() {
    if (platform::Ads* ads = AdService())
        ads->LoadBanner(platform::BannerSize::Smart, bannerPosition, bannerAdID);
}

// Display, hide and destroy act on the service's one banner only; before the
// start-up there is none to act on.
void BannerAdManager::DisplayBannerAd() {
    if (platform::Ads* ads = AdService(); ads && SdkInitializer::sdkInitDone) ads->DisplayBanner();
}
void BannerAdManager::HideBannerAd() {
    if (platform::Ads* ads = AdService(); ads && SdkInitializer::sdkInitDone) ads->HideBanner();
}
void BannerAdManager::DestroyBannerAd() {
    if (platform::Ads* ads = AdService(); ads && SdkInitializer::sdkInitDone) ads->DestroyBanner();
}

void BannerCtrl::OnEnable() {
    if (BannerAdManager* m = BannerAdManager::Instance.get()) m->DisplayBannerAd();
}

void BannerCtrl::OnDisable() {
    if (BannerAdManager* m = BannerAdManager::Instance.get()) m->HideBannerAd();
}

}  // namespace game
