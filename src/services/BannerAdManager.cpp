#include "services/BannerAdManager.h"

#include "engine/SceneManager.h"
#include "services/SdkInitializer.h"

namespace game {

engine::Ref<BannerAdManager> BannerAdManager::Instance;

void BannerAdManager::Awake() { TakeInstance(Instance, *this); }

void BannerAdManager::Start() {
    if (Instance.get() == this) StartRoutine(waitThenSetUp());
}

void BannerAdManager::OnDestroy() { subscriptions_.Withdraw(); }

engine::Routine BannerAdManager::waitThenSetUp() {
    co_await engine::wait_until([] { return SdkInitializer::sdkInitDone; });
    using E = platform::AdEvent;
    auto bind = [this](E event, void (BannerAdManager::*handler)(const platform::AdNotice&)) {
        subscriptions_.Add(event, this, handler);
    };
    bind(E::BannerAdLoaded, &BannerAdManager::BannerAdLoadedEvent);
    bind(E::BannerAdLoadFailed, &BannerAdManager::BannerAdLoadFailedEvent);
    bind(E::BannerAdClicked, &BannerAdManager::BannerAdClickedEvent);
    bind(E::BannerAdScreenPresented, &BannerAdManager::BannerAdScreenPresentedEvent);
    bind(E::BannerAdScreenDismissed, &BannerAdManager::BannerAdScreenDismissedEvent);
    bind(E::BannerAdLeftApplication, &BannerAdManager::BannerAdLeftApplicationEvent);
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
