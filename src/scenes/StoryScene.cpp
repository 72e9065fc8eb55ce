// The story week selector "StoryMode", top to bottom as it stands:
//
//   Main Camera
//   Canvas                 with the MainMenuManager (opening on the week and
//                          difficulty last played), a MenuManager (its coin
//                          shop), the MenuNavigator, a Loading and the
//                          BannerCtrl (the banner strip shows at the lower
//                          edge while the selector is open: nothing lies
//                          under it)
//     Background           gradient
//     BackButton, Title_txt, CoinsPill (coins)
//     WeekPicture          frame with backgroundElt, LockImg over it
//     Radial, Emblem       the spinning rays behind the week's emblem (circleElt)
//     PreviousWeek, WeekName_txt (weekNameElt), NextWeek
//     Score_txt            scoreElt
//     Songs                card with the song list (songsElt) and beside it each
//                          song's best at the chosen difficulty (bestsElt)
//     Roulette             the dial with its pointer (rolletteArrow)
//     PreviousDiff, Diff_txt (diffTextElt), NextDiff
//     StartButton          Play (playBnt)
//     UnlockButton         Unlock with its price (unlockBtn, unlockBtn_price)
//     OutOfCoins           out-of-coins with its price: opens the coin shop
//     TryOneTime           "Try 1 Time"
//     LoadingPnl           shown when the week starts (also by the Loading)
//     CoinShopPnl, Note, NotePnl, FocusFrame
//   ClickAudio, MenuMusic, Ads (the reward managers)
#include <memory>

#include "content/MenuContent.h"
#include "data/StoreKeys.h"
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Store.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "services/BannerAdManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace look;

// A big button with a caption and, under it, a coin and a price.
// The row of Play, Unlock and Out of coins, and Try 1 Time under it, both
// above the banner strip (the lower 86 of the 960).
constexpr float kPlayRow = 0.19f, kPlayHeight = 76;
constexpr float kTryRow = 0.121f, kTryHeight = 54;
// The difficulty row above them, under the dial.
constexpr float kDiffRow = 0.28f;

GameObject& PriceButton(engine::Scene& scene, const std::string& name, GameObject& canvas, Vec2 anchor,
                        const std::string& caption, engine::Color color, std::function<void()> onClick,
                        Ref<engine::UiText>& price) {
    GameObject& b = Button(scene, name, canvas, anchor, {320, kPlayHeight}, "", color, std::move(onClick));
    Label(scene, "Caption_txt", b, {0.5f, 0.7f}, {300, 34}, caption, 26, palette::kText, true);
    Image(Box(scene, "Coin", b, {0.5f, 0.32f}, {28, 28}, {-50, 0}), CoinSprite());
    auto& figure = Label(scene, "Price_txt", b, {0.5f, 0.32f}, {140, 30}, "0", 22, palette::kText, true);
    figure.gameObject().Get<engine::UiRect>()->anchoredPosition = {18, 0};
    price = figure;
    return b;
}

std::shared_ptr<engine::Sprite> DialSprite() {
    // Three bands: easy (left), normal (top), hard (right).
    auto sprite = std::make_shared<engine::Sprite>();
    const float kPi = 3.14159265f;
    const engine::Color colors[3] = {palette::kGreen, palette::kBlue, palette::kRed};
    for (int band = 0; band < 3; ++band) {
        float a0 = 180 - 60.0f * static_cast<float>(band), a1 = a0 - 60;
        std::vector<Vec2> pts;
        for (int i = 0; i <= 10; ++i) {
            float a = (a0 + (a1 - a0) * static_cast<float>(i) / 10) * kPi / 180;
            pts.push_back({std::cos(a), std::sin(a)});
        }
        for (int i = 10; i >= 0; --i) {
            float a = (a0 + (a1 - a0) * static_cast<float>(i) / 10) * kPi / 180;
            pts.push_back({0.72f * std::cos(a), 0.72f * std::sin(a)});
        }
        if (engine::SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        engine::Shape s;
        s.points = pts;
        s.color = colors[band];
        sprite->shapes.push_back(s);
    }
    engine::Shape frame;  // keeps the picture square about the dial's centre
    frame.kind = engine::Shape::Kind::Rect;
    frame.size = {2, 2};
    frame.color = engine::Color(0, 0, 0, 0);
    sprite->shapes.push_back(frame);
    return sprite;
}

}  // namespace

void BuildStoryScene(engine::Scene& scene, const data::Settings& settings) {
    GameObject& canvas = MenuCanvas(scene);
    auto& selector = canvas.Add<MainMenuManager>();
    auto [menu, nav] = AddMenuControls(canvas, settings);
    Ref<MainMenuManager> s(selector);
    selector.menuManager = menu;

    for (int week = 0; week < static_cast<int>(content::kWeekNames.size()); ++week) {
        selector.weeksNames.push_back(content::kWeekNames[static_cast<size_t>(week)]);
        selector.songsWeeks.push_back(content::kWeekSongLists[static_cast<size_t>(week)]);
        selector.backgrouds.push_back(engine::Resources::Load<engine::Sprite>("Pictures/Weeks/Week" + std::to_string(week)));
        selector.circleWeek.push_back(engine::Resources::Load<engine::Sprite>("Pictures/Weeks/Emblem" + std::to_string(week)));
    }
    for (const char* name : content::kDifficultyNames) selector.difficulties.push_back(name);
    selector.rotationsRoulette = {0, 60, -60};  // normal up, easy to the left, hard to the right
    // The selector opens on the week and difficulty last handed to a song.
    const int lastWeek = engine::Store::GetInt(data::keys::week.name);
    if (lastWeek >= 0 && lastWeek < selector.WeekCount()) selector.currWeek = lastWeek;
    const int lastDiff = engine::Store::GetInt(data::keys::diff.name);
    if (lastDiff >= 0 && lastDiff < 3) selector.currDiff = lastDiff;

    Backdrop(scene, canvas, palette::kDusk, palette::kNight);
    IconButton(scene, "BackButton", canvas, {0, 1}, "back", "", palette::kBlue, [s] { if (s) s->BackButton(); })
        .Get<engine::UiRect>()->anchoredPosition = {60, -60};
    TitleBetween(scene, canvas, 1, -60, "STORY", 30);
    selector.coins = CoinPill(scene, canvas, {1, 1}, {-100, -60});

    GameObject& frame = Box(scene, "WeekPicture", canvas, {0.5f, 0.77f}, {440, 220});
    Image(frame, RoundedSprite({440, 220}, 24, palette::kCardEdge, false)).preserveAspect = false;
    GameObject& picture = Box(scene, "Background_Elt", frame, {0.5f, 0.5f}, {428, 208});
    auto& pictureImage = Image(picture, nullptr);
    pictureImage.preserveAspect = true;
    selector.backgroundElt = pictureImage;
    GameObject& lock = Stretch(scene, "LockImg", frame);
    Image(lock, RoundedSprite({440, 220}, 24, engine::Color(10, 5, 30, 150), false)).preserveAspect = false;
    Image(Box(scene, "Lock", lock, {0.5f, 0.55f}, {96, 96}), LockSprite());
    selector.lockImg = lock;

    GameObject& radial = Box(scene, "Radial", canvas, {0.5f, 0.645f}, {160, 160});
    Image(radial, RaysSprite(engine::Color(255, 215, 90, 70)));
    selector.radial = radial;
    selector.circleElt = Image(Box(scene, "Emblem_Elt", canvas, {0.5f, 0.645f}, {104, 104}), nullptr);

    IconButton(scene, "PreviousWeek", canvas, {0.5f, 0.54f}, "left", "", palette::kBlue, [s] { if (s) s->PreviousWeek(); })
        .Get<engine::UiRect>()->anchoredPosition = {-180, 0};
    IconButton(scene, "NextWeek", canvas, {0.5f, 0.54f}, "right", "", palette::kBlue, [s] { if (s) s->NextWeek(); })
        .Get<engine::UiRect>()->anchoredPosition = {180, 0};
    selector.weekNameElt = Label(scene, "WeekName_txt", canvas, {0.5f, 0.54f}, {280, 44}, "", 24, palette::kText, true);
    selector.scoreElt = Label(scene, "Score_txt", canvas, {0.5f, 0.50f}, {280, 30}, "", 20, palette::kGold, true);

    GameObject& songs = Box(scene, "Songs", canvas, {0.5f, 0.42f}, {360, 100});
    Image(songs, RoundedSprite({360, 100}, 18, engine::Color(0, 0, 0, 90), false)).preserveAspect = false;
    // The names on the left, each song's best on the right of its line: a
    // best ("BEST 100.00 %") has room for its whole line, so the rows stay
    // side by side.
    auto& names = Label(scene, "Songs_txt", songs, {0.5f, 0.5f}, {180, 94}, "", 19, palette::kSoftText);
    names.align = platform::TextAlign::Left;
    names.gameObject().Get<engine::UiRect>()->anchoredPosition = {-82, 0};
    selector.songsElt = names;
    auto& bests = Label(scene, "Bests_txt", songs, {0.5f, 0.5f}, {158, 94}, "", 19, palette::kGold);
    bests.align = platform::TextAlign::Right;
    bests.gameObject().Get<engine::UiRect>()->anchoredPosition = {93, 0};
    selector.bestsElt = bests;

    GameObject& dial = Box(scene, "Roulette", canvas, {0.5f, 0.315f}, {120, 120});
    Image(dial, DialSprite());
    GameObject& pointer = Box(scene, "RolletteArrow", dial, {0.5f, 0.5f}, {120, 120});
    selector.rolletteArrow = Image(pointer, IconSprite("pointer"));
    pointer.SetLocalRotationZ(selector.rotationsRoulette[static_cast<size_t>(selector.currDiff)]);
    IconButton(scene, "PreviousDiff", canvas, {0.5f, kDiffRow}, "left", "", engine::Color::Hex(0x6a5acd),
               [s] { if (s) s->PreviousDiff(); }).Get<engine::UiRect>()->anchoredPosition = {-150, 0};
    IconButton(scene, "NextDiff", canvas, {0.5f, kDiffRow}, "right", "", engine::Color::Hex(0x6a5acd),
               [s] { if (s) s->NextDiff(); }).Get<engine::UiRect>()->anchoredPosition = {150, 0};
    selector.diffTextElt = Label(scene, "Diff_txt", canvas, {0.5f, kDiffRow}, {200, 40}, "", 28, palette::kText, true);

    GameObject& play = Button(scene, "StartButton", canvas, {0.5f, kPlayRow}, {320, kPlayHeight}, "PLAY", palette::kGreen,
                              [s] { if (s) s->StartButton(); }, "StartButton", 38);
    selector.playBnt = play;
    selector.unlockBtn = PriceButton(scene, "UnlockButton", canvas, {0.5f, kPlayRow}, "UNLOCK", palette::kOrange,
                                     [s] { if (s) s->UnlockButton(); }, selector.unlockBtn_price);
    selector.outofcoinsBtn = PriceButton(scene, "OutOfCoins", canvas, {0.5f, kPlayRow}, "OUT OF COINS", palette::kGrey,
                                         [s] { if (s) s->OutOfCoins(); }, selector.outofcoinsBtn_price);
    GameObject& tryOnce = Button(scene, "TryOneTime", canvas, {0.5f, kTryRow}, {320, kTryHeight}, "", palette::kPink,
                                 [s] { if (s) s->TryOneTime(); });
    Image(Box(scene, "Icon", tryOnce, {0.5f, 0.55f}, {34, 34}, {-100, 0}), IconSprite("video"));
    Label(scene, "Caption_txt", tryOnce, {0.5f, 0.55f}, {220, 34}, "TRY 1 TIME", 24, palette::kText, true)
        .gameObject().Get<engine::UiRect>()->anchoredPosition = {20, 0};
    selector.tryOneTimeBtn = tryOnce;
    nav.firstFocus = play;
    nav.thenFocus = {selector.unlockBtn, selector.outofcoinsBtn, tryOnce};

    ChooserEnd(scene, settings, canvas, menu, nav,
               {selector.loadingPnl, selector.note, [s] { if (s) s->BackButton(); }, [s] { if (s) s->SetupUI(); }});
    canvas.Add<BannerCtrl>();
}

}  // namespace game
