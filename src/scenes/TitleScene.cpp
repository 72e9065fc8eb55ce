// The title scene "Main", top to bottom as it stands:
//
//   Main Camera
//   Canvas                 with the MenuManager and the MenuNavigator
//     Background           gradient
//     Rays                 a slow sunburst behind the logo
//     Logo                 four lane arrows over "ARROW DUEL" (pulses)
//     StartGame            the start button (pulses; its animator is the start text's)
//     CoinsPill            the balance
//     MoreGamesPnl         the first of our other games (see MoreGamesPanel.cpp)
//     Bottom row           RateUsButton, PrivacyButton, SettingsButton, CoinShop
//     CoinShopPnl          the coin shop (GetRewardCoin, BackBtnFromCoinShop)
//     PrivacyPnl           the consent state (WithdrawConsent or GiveConsent, ClosePrivacyPanel)
//     HowToPlayPnl         the first visit's card (CloseHowToPlay)
//     QuitPnl              escape asks first (QuitGame, CancelQuit)
//     Note, NotePnl        "no video available"
//     FocusFrame           the keyboard's frame
//   ClickAudio             the click sound
//   MenuMusic              the menu track (one kept across scenes)
//   Ads                    the rewarded-video and offerwall managers
#include <memory>

#include "data/PlayerSettings.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"
#include "menus/MenuProgress.h"
#include "moregames/MoreGamesPanel.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace look;

// The start button's states: a slow glow while waiting, a flash when pressed.
std::shared_ptr<engine::AnimatorController> StartTextController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "idle";
    engine::AnimationState idle{"idle", {}, true, "", ""};
    for (float k : {1.0f, 0.94f, 0.88f, 0.94f}) {
        engine::AnimationFrame f;
        f.duration = 0.25f;
        auto v = static_cast<uint8_t>(255 * k);
        f.tint = engine::Color(v, v, v, 255);
        idle.frames.push_back(f);
    }
    engine::AnimationState click{"mainmenutextclick", {}, false, "", ""};
    for (int i = 0; i < 6; ++i) {
        engine::AnimationFrame f;
        f.duration = 0.08f;
        auto v = static_cast<uint8_t>(i % 2 ? 150 : 255);
        f.tint = engine::Color(255, 255, v, 255);
        click.frames.push_back(f);
    }
    c->states = {idle, click};
    return c;
}

void Logo(engine::Scene& scene, GameObject& logo) {
    const engine::Color laneColors[4] = {engine::Color::Hex(0xc24b99), engine::Color::Hex(0x00ffff),
                                         engine::Color::Hex(0x12fa05), engine::Color::Hex(0xf9393f)};
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& arrow = Box(scene, "Arrow" + std::to_string(lane), logo, {0.5f, 0.78f}, {78, 78},
                                {-135.0f + 90.0f * static_cast<float>(lane), 0});
        if (auto sprite = LaneArrowSprite(lane)) Image(arrow, sprite);
        else Image(arrow, RoundedSprite({78, 78}, 20, laneColors[lane], true));
    }
    // The name's size leaves room for its pulse inside a tall phone's width
    // (the canvas is about 440 wide at 9:19.5).
    Label(scene, "Title_shadow", logo, {0.5f, 0.42f}, {430, 80}, "ARROW DUEL", 50, engine::Color(40, 10, 60, 200), true)
        .gameObject().Get<engine::UiRect>()->anchoredPosition = {3, -5};
    Label(scene, "Title_txt", logo, {0.5f, 0.42f}, {430, 80}, "ARROW DUEL", 50, palette::kGold, true);
    Label(scene, "Subtitle_txt", logo, {0.5f, 0.14f}, {440, 36}, "R H Y T H M   S H O W D O W N", 20,
          palette::kSoftText, true);
}

// A lane's keys as the "how to play" card names them: "\u2190 D" for the
// left lane's arrow and its letter (the keys bound now).
std::string LaneKeysText(int lane) {
    std::string text;
    for (engine::Key key : settings::LaneKeys(lane)) {
        if (!text.empty()) text += " ";
        switch (key) {
            case engine::Key::Left: text += "\xe2\x86\x90"; break;
            case engine::Key::Down: text += "\xe2\x86\x93"; break;
            case engine::Key::Up: text += "\xe2\x86\x91"; break;
            case engine::Key::Right: text += "\xe2\x86\x92"; break;
            default: text += engine::KeyName(key);
        }
    }
    return text;
}

}  // namespace

void BuildTitleScene(engine::Scene& scene, const data::Settings& settings) {
    GameObject& canvas = MenuCanvas(scene);
    auto [menu, nav] = AddMenuControls(canvas, settings);
    Ref<MenuManager> m(menu);

    Backdrop(scene, canvas, palette::kDusk, palette::kNight);
    GameObject& rays = Box(scene, "Rays", canvas, {0.5f, 0.68f}, {900, 900});
    Image(rays, RaysSprite(engine::Color(255, 255, 255, 18)));
    engine::Tweens::Rotate(rays, 180, 40).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Incremental);

    GameObject& logo = Box(scene, "Logo", canvas, {0.5f, 0.69f}, {460, 260});
    Logo(scene, logo);
    menu.logo = logo;

    GameObject& start = Button(scene, "StartGame", canvas, {0.5f, 0.40f}, {300, 92}, "PLAY", palette::kGreen,
                               [m] { if (m) m->StartGame(); }, "StartGame", 40);
    start.Add<engine::Animator>().controller = StartTextController();
    menu.btnStart = start;
    menu.textStartAnimC = start.Get<engine::Animator>();
    nav.firstFocus = start;

    auto& coins = CoinPill(scene, canvas, {1, 1}, {-100, -40});
    coins.text = std::to_string(menus::Balance());
    Ref<engine::UiText> coinsRef(coins);
    menu.onCoinsChanged = [coinsRef] { if (coinsRef) coinsRef->text = std::to_string(menus::Balance()); };

    const float rowY = 0.15f;
    IconButton(scene, "RateUsButton", canvas, {0.5f, rowY}, "star", "RATE US", palette::kOrange,
               [m] { if (m) m->RateUsButton(); }).Get<engine::UiRect>()->anchoredPosition = {-150, 0};
    IconButton(scene, "PrivacyButton", canvas, {0.5f, rowY}, "shield", "PRIVACY", palette::kBlue,
               [m] { if (m) m->PrivacyButton(); }).Get<engine::UiRect>()->anchoredPosition = {-50, 0};
    IconButton(scene, "SettingsButton", canvas, {0.5f, rowY}, "gear", "SETTINGS", engine::Color::Hex(0x6a5acd),
               [m] { if (m) m->SettingsButton(); }).Get<engine::UiRect>()->anchoredPosition = {50, 0};
    IconButton(scene, "CoinShop", canvas, {0.5f, rowY}, "video", "FREE COINS", palette::kPink,
               [m] { if (m) m->CoinShop(); }).Get<engine::UiRect>()->anchoredPosition = {150, 0};
    Label(scene, "Version_txt", canvas, {0.5f, 0.035f}, {400, 24}, "Arrow Duel  v1.0", 14, palette::kSoftText);
    BuildMoreGamesPanel(scene, canvas, settings.moreGames);

    GameObject& shop = CoinShopPanel(scene, canvas, menu);

    GameObject* card = nullptr;
    GameObject& privacy = Modal(scene, "PrivacyPnl", canvas, {440, 420}, &card);
    Label(scene, "Title_txt", *card, {0.5f, 0.87f}, {400, 50}, "PRIVACY", 34, palette::kText, true);
    menu.privacyStatus = Label(scene, "Status_txt", *card, {0.5f, 0.6f}, {390, 120}, "", 20, palette::kSoftText);
    menu.withdrawBtn = Button(scene, "WithdrawConsent", *card, {0.5f, 0.32f}, {320, 64}, "WITHDRAW CONSENT",
                              palette::kRed, [m] { if (m) m->WithdrawConsent(); });
    menu.giveConsentBtn = Button(scene, "GiveConsent", *card, {0.5f, 0.32f}, {320, 64}, "GIVE CONSENT",
                                 palette::kGreen, [m] { if (m) m->GiveConsent(); });
    menu.giveConsentBtn->SetActive(false);
    GameObject& closePrivacy = Button(scene, "ClosePrivacyPanel", *card, {0.5f, 0.12f}, {220, 56}, "CLOSE", palette::kGrey,
           [m] { if (m) m->ClosePrivacyPanel(); });
    menu.privacyPanel = privacy;

    GameObject& howTo = Modal(scene, "HowToPlayPnl", canvas, {460, 560}, &card);
    Label(scene, "Title_txt", *card, {0.5f, 0.91f}, {400, 50}, "HOW TO PLAY", 34, palette::kGold, true);
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& arrow = Box(scene, "Lane" + std::to_string(lane), *card, {0.5f, 0.76f}, {70, 70},
                                {-120.0f + 80.0f * static_cast<float>(lane), 0});
        if (auto sprite = LaneArrowSprite(lane)) Image(arrow, sprite);
        Label(scene, "Key", arrow, {0.5f, -0.35f}, {78, 30}, LaneKeysText(lane), 24, palette::kText, true);
    }
    Label(scene, "Text_txt", *card, {0.5f, 0.4f}, {420, 220},
          "Notes fall down four lanes.\nAs a note meets its arrow at the bottom,\npress one of that lane's keys\n"
          "or tap that lane's button on the screen.\n\nEvery hit pushes the bar your way,\nevery miss pushes it back.",
          19, palette::kText);
    GameObject& gotIt = Button(scene, "CloseHowToPlay", *card, {0.5f, 0.09f}, {240, 60}, "GOT IT!", palette::kGreen,
           [m] { if (m) m->CloseHowToPlay(); });
    menu.howToPlayCard = howTo;

    GameObject& quit = Modal(scene, "QuitPnl", canvas, {420, 300}, &card);
    Label(scene, "Title_txt", *card, {0.5f, 0.78f}, {380, 50}, "LEAVE THE GAME?", 30, palette::kText, true);
    Label(scene, "Text_txt", *card, {0.5f, 0.56f}, {380, 40}, "Your progress is saved.", 19, palette::kSoftText);
    Button(scene, "CancelQuit", *card, {0.27f, 0.22f}, {160, 64}, "STAY", palette::kGreen,
           [m] { if (m) m->CancelQuit(); });
    Button(scene, "QuitGame", *card, {0.73f, 0.22f}, {160, 64}, "QUIT", palette::kRed, [m] { if (m) m->QuitGame(); });
    menu.quitPanel = quit;

    NotePanel(scene, canvas, menu.note);

    nav.panels = {{shop, [m] { if (m) m->BackBtnFromCoinShop(); }, {}},
                  {privacy, [m] { if (m) m->ClosePrivacyPanel(); }, closePrivacy},
                  {howTo, [m] { if (m) m->CloseHowToPlay(); }, gotIt},
                  {quit, [m] { if (m) m->CancelQuit(); }, {}}};
    nav.onBack = [m] { if (m) m->ShowQuitPanel(); };
    MenuEnd(scene, settings, canvas, menu, nav);
}

}  // namespace game
