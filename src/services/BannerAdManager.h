#pragma once
// Loads one banner at a fixed screen edge once the advert start-up is done,
// and offers display, hide and destroy. Panels carrying a BannerCtrl show
// the banner while they are active (menu panels only, never over the lanes).
#include <string>

#include "data/Settings.h"
#include "engine/Component.h"
#include "platform/Ads.h"
#include "services/AdManager.h"

namespace game {

class BannerAdManager : public AdManager<BannerAdManager> {
public:
    std::string bannerAdID = data::Settings{}.ads.bannerPlacement;
    platform::BannerPosition bannerPosition = platform::BannerPosition::Bottom;

    BannerAdManager();

    void LoadBannerAd();
    void DisplayBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();  // a named operation nothing calls yet; kept

private:
    // Once subscribed: loads the banner, and shows it if a banner panel is
    // already open.
    void OnSubscribed() override;
};

// Shows the banner while its panel is active: display when the panel is
// enabled, hide when it is disabled (also when it goes with its scene).
class BannerCtrl : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
