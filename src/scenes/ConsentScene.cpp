// The consent scene "Consent", top to bottom:
//
//   Services               kept across scenes: SdkInitializer, AttributionController,
//                          PushNotifications, InterstitialAdManager, BannerAdManager
//   Canvas
//     Backdrop             the game's name on the dark stage colour
//     GDPRPnl              the consent panel (shown until the player agrees)
//       Card               title, the text, and the controls:
//         AgreeBtn             AgreeToGDPR
//         NoThanksBtn          DeclineConsent (the same size as AGREE)
//         PrivacyPolicyBtn     OpenPrivacyPolicy
//   GDPRctrl               leads on to the successor once answered and started
//
// The canvas's MenuNavigator takes the keyboard: the focus starts on AGREE,
// and escape does nothing (there is no way round the question).
#include "scenes/ConsentScene.h"

#include <filesystem>

#include "data/SceneNames.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UiParts.h"
#include "menus/MenuNavigator.h"
#include "scenes/GameScene.h"
#include "scenes/MenuWidgets.h"
#include "services/AttributionController.h"
#include "services/BannerAdManager.h"
#include "services/GDPRctrl.h"
#include "services/InterstitialAdManager.h"
#include "services/OffrewallAdManager.h"
#include "services/RewardedVideoAdManager.h"
#include "services/SdkInitializer.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

std::string ConsentSuccessor(const data::Settings& settings) {
    // Any registered scene but the consent scene itself (which would load
    // itself again and again); else the title.
    const std::string& next = settings.consent.nextScene;
    return next != kConsentSceneName && engine::SceneManager::IsRegistered(next) ? next : std::string(kTitleSceneName);
}

std::string PrivacyPolicyAddress(const data::Settings& settings) {
    const std::string& link = settings.consent.privacyPolicyLink;
    if (link.find(':') != std::string::npos) return link;  // an address with its scheme
    for (const auto& folder : engine::Resources::SearchFolders()) {
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(folder / link, ec);
        if (!ec && std::filesystem::is_regular_file(file, ec)) return "file://" + file.lexically_normal().string();
    }
    return link;
}

GameObject& BuildStartupServices(engine::Scene& scene, const data::Settings& settings) {
    GameObject& services = scene.Create("Services");
    services.Add<SdkInitializer>().mediationAppKey = settings.ads.appKey;
    services.Add<AttributionController>().sdkKey = settings.attribution.sdkKey;
    services.Add<PushNotifications>().pushAppKey = settings.push.appId;
    services.Add<InterstitialAdManager>().InterstitialAdID = settings.ads.interstitialPlacement;
    auto& banner = services.Add<BannerAdManager>();
    banner.bannerAdID = settings.ads.bannerPlacement;
    banner.bannerPosition =
        settings.ads.bannerPosition == "top" ? platform::BannerPosition::Top : platform::BannerPosition::Bottom;
    return services;
}

GameObject& BuildRewardManagers(engine::Scene& scene, const data::Settings& settings, bool withOfferwall) {
    GameObject& ads = scene.Create("Ads");
    ads.Add<RewardedVideoAdManager>().rewardedVideoAdID = settings.ads.rewardedVideoPlacement;
    if (withOfferwall) ads.Add<OffrewallAdManager>().placementName = settings.ads.offerwallPlacement;
    return ads;
}

void BuildConsentScene(engine::Scene& scene, const data::Settings& settings) {
    BuildStartupServices(scene, settings);

    GameObject& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    GameObject& backdrop = engine::ui::Fill(canvas, "Backdrop");
    backdrop.Add<engine::UiImage>().color = Color::Hex(0x1b1035);
    engine::ui::Label(backdrop, "Title_txt", Vec2(0.5f, 0.86f), Vec2(500, 80), "ARROW DUEL", 56, Color::Hex(0xffd23f),
                      true);
    engine::ui::Label(backdrop, "Loading_txt", Vec2(0.5f, 0.08f), Vec2(500, 40), "Loading...", 22,
                      Color::Hex(0xb9b3d6));

    // The consent panel covers the scene behind it.
    GameObject& panel = engine::ui::Curtain(canvas, "GDPRPnl", Color(0, 0, 0, 150));
    GameObject& card = engine::ui::Panel(panel, "Card", Vec2(0.5f, 0.48f), Vec2(470, 600), Color::Hex(0xfdfbff));
    engine::ui::Label(card, "Heading_txt", Vec2(0.5f, 0.9f), Vec2(420, 50), "Your privacy", 36, Color::Hex(0x2b1d52),
                      true);
    engine::ui::Label(card, "Body_txt", Vec2(0.5f, 0.58f), Vec2(410, 300),
                      "Arrow Duel is free to play because it shows adverts. To choose them and to count "
                      "installs, the game and its advert and attribution partners use an advertising "
                      "identifier and information about your device.\n\n"
                      "Press AGREE to accept this, or NO THANKS to see only the game's own adverts, chosen "
                      "with no data about you. You can change this under PRIVACY on the title.",
                      21, Color::Hex(0x3d3558));

    auto& gdpr = scene.Create("GDPRctrl").Add<GDPRctrl>();
    gdpr.GDPR_panel = panel;
    gdpr.nextScene_name = ConsentSuccessor(settings);
    gdpr.privacy_policy_link = PrivacyPolicyAddress(settings);
    gdpr.startupTimeoutSeconds = settings.ads.startupTimeoutSeconds;
    Ref<GDPRctrl> ctrl(gdpr);
    // The two answers side by side, alike in size.
    auto& agree = engine::ui::Button(card, "AgreeBtn", Vec2(0.28f, 0.22f), Vec2(200, 70), "AGREE", "AgreeToGDPR",
                       Color::Hex(0x31a354), [ctrl] { if (ctrl) ctrl->AgreeToGDPR(); });
    engine::ui::Button(card, "NoThanksBtn", Vec2(0.72f, 0.22f), Vec2(200, 70), "NO THANKS", "DeclineConsent",
                       Color::Hex(0x4a4466), [ctrl] { if (ctrl) ctrl->DeclineConsent(); });
    engine::ui::Button(card, "PrivacyPolicyBtn", Vec2(0.5f, 0.09f), Vec2(300, 52), "PRIVACY POLICY",
                       "OpenPrivacyPolicy", Color::Hex(0x6b5fa8), [ctrl] { if (ctrl) ctrl->OpenPrivacyPolicy(); });

    auto& nav = canvas.Add<MenuNavigator>();
    nav.firstFocus = agree.gameObject();
    look::FocusFrame(scene, canvas, nav);
}

}  // namespace game
