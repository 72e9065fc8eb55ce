#include "services/InterstitialAdManager.h"

#include "services/SdkInitializer.h"

namespace game {

engine::Ref<InterstitialAdManager> InterstitialAdManager::Instance;

void InterstitialAdManager::Awake() { TakeInstance(Instance, *this); }

void InterstitialAdManager::OnEnable() {
    if (Instance.get() == this) StartRoutine(waitThenSetUp());
}

void InterstitialAdManager::OnDestroy() { subscriptions_.Withdraw(); }

engine::Routine InterstitialAdManager::waitThenSetUp() {
    co_await engine::wait_until([] { return SdkInitializer::sdkInitDone; });
    using E = platform::AdEvent;
    auto bind = [this](E event, void (InterstitialAdManager::*handler)(const platform::AdNotice&)) {
        subscriptions_.Add(event, this, handler);
    };
    bind(E::InterstitialAdReady, &InterstitialAdManager::InterstitialAdReadyEvent);
    bind(E::InterstitialAdLoadFailed, &InterstitialAdManager::InterstitialAdLoadFailedEvent);
    bind(E::InterstitialAdShowSucceeded, &InterstitialAdManager::InterstitialAdShowSucceededEvent);
    bind(E::InterstitialAdShowFailed, &InterstitialAdManager::InterstitialAdShowFailedEvent);
    bind(E::InterstitialAdClicked, &InterstitialAdManager::InterstitialAdClickedEvent);
    bind(E::InterstitialAdOpened, &InterstitialAdManager::InterstitialAdOpenedEvent);
    bind(E::InterstitialAdClosed, &InterstitialAdManager::InterstitialAdClosedEvent);
    LoadInterstitial();
}

void InterstitialAdManager::ShowInterstitial() {
    platform::Ads* ads = AdService();
    if (!ads || !SdkInitializer::sdkInitDone) return;
    if (ads->IsInterstitialReady()) ads->ShowInterstitial(InterstitialAdID);
    LoadInterstitial();
}

void InterstitialAdManager::LoadInterstitial() {
    platform::Ads* ads = AdService();
    if (ads && SdkInitializer::sdkInitDone) ads->LoadInterstitial();
}

}  // namespace game
