/*
 * Asks for an interstitial once the manager is subscribed and again at every show request, so the
 * next one loads while the player goes on. Showing and loading both do nothing without an advert
 * service or before sdkInitDone is set.
 */
#include "services/InterstitialAdManager.h"

#include "services/SdkInitializer.h"

namespace game {
namespace {

using E = platform::AdEvent;

// Every interstitial notification, in the order they are subscribed; none
// needs a handler.
constexpr InterstitialAdManager::Subscription kSubscriptions[] = {
    {E::InterstitialAdReady},      {E::InterstitialAdLoadFailed}, {E::InterstitialAdShowSucceeded},
    {E::InterstitialAdShowFailed}, {E::InterstitialAdClicked},    {E::InterstitialAdOpened},
    {E::InterstitialAdClosed},
};

}  // namespace

InterstitialAdManager::InterstitialAdManager() : AdManager(WaitFrom::Enable, kSubscriptions) {}

void InterstitialAdManager::OnSubscribed() { LoadInterstitial(); }

void InterstitialAdManager::ShowInterstitial() {
    platform::Ads* ads = AdService();
    if (!ads || !SdkInitializer::sdkInitDone) return;
    if (ads->IsInterstitialReady()) ads->ShowInterstitial(InterstitialAdID);
    // Runs even when nothing was ready to show, so a load that failed earlier is tried again at
    // the next request.
    LoadInterstitial();
}

void InterstitialAdManager::LoadInterstitial() {
    platform::Ads* ads = AdService();
    if (ads && SdkInitializer::sdkInitDone) ads->LoadInterstitial();
}

}  // namespace game
