#pragma once
// Keeps one interstitial loaded and shows it whenever a menu or gameplay
// panel asks. Callers never wait for it. Reach it through
// adverts::ShowInterstitial() (services/Adverts.h), which works in every
// scene, with or without a live manager.
#include <string>

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Ads.h"
#include "services/AdSubscriptions.h"

namespace game {

class InterstitialAdManager : public engine::Component {
public:
    static engine::Ref<InterstitialAdManager> Instance;

    std::string InterstitialAdID = data::Settings{}.ads.interstitialPlacement;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Shows the loaded interstitial if the service has one ready, then asks
    // for the next one. Returns at once.
    void ShowInterstitial();
    void LoadInterstitial();

    // Notification handlers (they do nothing), in the order they are subscribed.
    void InterstitialAdReadyEvent(const platform::AdNotice&) {}
    void InterstitialAdLoadFailedEvent(const platform::AdNotice&) {}
    void InterstitialAdShowSucceededEvent(const platform::AdNotice&) {}
    void InterstitialAdShowFailedEvent(const platform::AdNotice&) {}
    void InterstitialAdClickedEvent(const platform::AdNotice&) {}
    void InterstitialAdOpenedEvent(const platform::AdNotice&) {}
    void InterstitialAdClosedEvent(const platform::AdNotice&) {}

private:
    AdSubscriptions subscriptions_;
    engine::Routine waitThenSetUp();
};

}  // namespace game
