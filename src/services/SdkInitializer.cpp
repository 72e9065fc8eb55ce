/*
 * Starts the advert service with the four advert formats and the stored consent, then raises
 * sdkInitDone: at once if the service is missing or already initialised, otherwise from a routine
 * that checks until it is.
 */
#include "services/SdkInitializer.h"

#include "services/ServiceKeys.h"
#include "engine/Store.h"
#include "services/AdSubscriptions.h"

namespace game {

bool SdkInitializer::sdkInitDone = false;
engine::Ref<SdkInitializer> SdkInitializer::Instance;

// The start-up runs once per run: a second start-up object removes itself.
void SdkInitializer::Awake() { TakeInstance(Instance, *this); }

void SdkInitializer::Start() {
    // An object that lost the instance in Awake must neither start the service a second time nor
    // be kept across scenes.
    if (Instance.get() != this) return;
    InitAdMediation();
    engine::DontDestroyOnLoad(gameObject());
}

void SdkInitializer::InitAdMediation() {
    platform::Ads* ads = AdService();
    if (!ads) {
        sdkInitDone = true;  // nothing to start: every format reads unavailable
        return;
    }
    using platform::AdUnit;
    ads->Init(mediationAppKey, {AdUnit::RewardedVideo});
    ads->Init(mediationAppKey, {AdUnit::Interstitial});
    ads->Init(mediationAppKey, {AdUnit::Banner});
    ads->Init(mediationAppKey, {AdUnit::Offerwall});
    ads->ValidateIntegration();
    // Passes on the stored answer, so a returning player's choice applies without the panel being
    // shown again.
    ads->SetConsent(keys::ConsentGranted());
    if (ads->IsInitialized()) sdkInitDone = true;
    else StartRoutine(waitTillServiceStarted());
}

engine::Routine SdkInitializer::waitTillServiceStarted() {
    co_await engine::wait_until([] {
        // Looked up again on each check, so a service that has gone ends the wait too and nobody
        // waits on the flag forever.
        platform::Ads* ads = AdService();
        return !ads || ads->IsInitialized();
    });
    sdkInitDone = true;
}

}  // namespace game
