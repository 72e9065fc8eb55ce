#pragma once
// Loads one banner at a fixed screen edge once the advert start-up is done,
// and offers display, hide and destroy. Panels carrying a BannerCtrl show
// the banner while they are active (menu panels only, never over the lanes).
#include <string>

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Ads.h"
#include "services/AdSubscriptions.h"

namespace game {

class BannerAdManager : public engine::Component {
public:
    static engine::Ref<BannerAdManager> Instance;

    std::string bannerAdID = data::Settings{}.ads.bannerPlacement;
    platform::BannerPosition bannerPosition = platform::BannerPosition::Bottom;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadBannerAd();
    void DisplayBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();

    // Notification handlers (they do nothing), in the order they are subscribed.
    void BannerAdLoadedEvent(const platform::AdNotice&) {}
    void BannerAdLoadFailedEvent(const platform::AdNotice&) {}
    void BannerAdClickedEvent(const platform::AdNotice&) {}
    void BannerAdScreenPresentedEvent(const platform::AdNotice&) {}
    void BannerAdScreenDismissedEvent(const platform::AdNotice&) {}
    void BannerAdLeftApplicationEvent(const platform::AdNotice&) {}

private:
    AdSubscriptions subscriptions_;
    engine::Routine waitThenSetUp();
};

// Shows the banner while its panel is active: display when the panel is
// enabled, hide when it is disabled (also when it goes with its scene).
class BannerCtrl : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
