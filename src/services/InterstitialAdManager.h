#pragma once
// Keeps one interstitial loaded and shows it whenever a menu or gameplay
// panel asks. Callers never wait for it. Reach it through
// adverts::ShowInterstitial() (services/Adverts.h), which works in every
// scene, with or without a live manager.
#include <string>

#include "data/Settings.h"
#include "engine/Component.h"
#include "services/AdManager.h"

namespace game {

class InterstitialAdManager : public AdManager<InterstitialAdManager> {
public:
    std::string InterstitialAdID = data::Settings{}.ads.interstitialPlacement;

    InterstitialAdManager();

    // Shows the loaded interstitial if the service has one ready, then asks
    // for the next one. Returns at once.
    void ShowInterstitial();
    void LoadInterstitial();

private:
    // Once subscribed: asks for the first interstitial.
    void OnSubscribed() override;
};

}  // namespace game
