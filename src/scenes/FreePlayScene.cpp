// The free-play list "FreePlayMode", top to bottom as it stands:
//
//   Main Camera
//   Canvas                 with the FreePlayMenuManager, a MenuManager (its
//                          coin shop), the MenuNavigator, a Loading and the
//                          BannerCtrl (the banner strip shows at the lower
//                          edge while the list is open, over the footer)
//     Background           gradient (its animator is backgroundAnim)
//     List                 the viewport (ScrollList)
//       Content            moved up by the scroll offset
//         SongRow          the row template (FreePlaySongContainer), hidden;
//                          its copies show the rows in view, each named
//                          after the free-play index it shows ("0", "1", ...;
//                          the player's own songs from "18" on)
//           index, week    markers renamed to the song's index and week
//           Card, Logo, LockImg, Name_txt, Week_txt, Best_txt
//           Play, Unlock (Price_txt), OUT OF COINS (Price_txt), Try 1 Time,
//           DiffLeft, Diff_txt, DiffRight (a player's own song)
//     Header               covers the rows scrolled above the list:
//                          BackButton, Title_txt, CoinsPill (coins_txt)
//     Footer               covers the rows below it: SortButton (Sort_txt),
//                          SearchButton and a hint, or the filter typed (Search_txt),
//                          above the banner strip
//     LoadingPnl, CoinShopPnl, Note, NotePnl, FocusFrame
//   ClickAudio, MenuMusic, Ads (the reward managers)
//   Preview                the focused row's song (SongPreview)
#include <memory>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "menus/FreePlayMenuManager.h"
#include "menus/FreePlaySongContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/ScrollList.h"
#include "menus/SongPreview.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "services/BannerAdManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace look;

constexpr Vec2 kRowSize{436, 136};

std::shared_ptr<engine::AnimatorController> PulseController(const char* state, int frames, float seconds,
                                                            uint8_t low) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = state;
    engine::AnimationState s{state, {}, true, "", ""};
    for (int i = 0; i < frames; ++i) {
        engine::AnimationFrame f;
        f.duration = seconds / static_cast<float>(frames);
        uint8_t v = i % 2 ? low : 255;
        f.tint = engine::Color(v, v, v, 255);
        s.frames.push_back(f);
    }
    c->states = {s};
    return c;
}

// A small button of a row, with an optional price line under its caption.
GameObject& RowButton(engine::Scene& scene, const std::string& name, GameObject& row, Vec2 offset, Vec2 size,
                      const std::string& caption, engine::Color color, Ref<engine::UiText>* price) {
    GameObject& b = Button(scene, name, row, {1, 0.5f}, size, price ? "" : caption, color, nullptr, name, 20);
    b.Get<engine::UiRect>()->anchoredPosition = offset;
    if (price) {
        Label(scene, "Caption_txt", b, {0.5f, 0.7f}, {size.x - 8, 24}, caption, 17, palette::kText, true);
        Image(Box(scene, "Coin", b, {0.5f, 0.3f}, {20, 20}, {-30, 0}), CoinSprite());
        auto& t = Label(scene, "Price_txt", b, {0.5f, 0.3f}, {90, 24}, "0", 18, palette::kText, true);
        t.gameObject().Get<engine::UiRect>()->anchoredPosition = {12, 0};
        *price = t;
    }
    return b;
}

GameObject& SongRowTemplate(engine::Scene& scene, GameObject& content) {
    GameObject& row = Box(scene, "SongRow", content, {0.5f, 1}, kRowSize, {0, -8});
    row.Get<engine::UiRect>()->pivot = {0.5f, 1};
    auto& widgets = row.Add<FreePlaySongContainer>();
    scene.Create("index", &row);
    scene.Create("week", &row);
    Image(Stretch(scene, "Card", row), RoundedSprite(kRowSize, 22, palette::kCard, false)).preserveAspect = false;
    GameObject& logo = Box(scene, "Logo", row, {0, 0.5f}, {104, 104}, {64, 2});
    widgets.playerLogo = Image(logo, nullptr);
    GameObject& lock = Box(scene, "LockImg", logo, {1, 0}, {44, 44}, {-8, 10});
    Image(lock, LockSprite());
    widgets.lockImg = lock;
    // The texts start clear of the lock over the picture's corner and end
    // short of the buttons.
    auto& name = Label(scene, "Name_txt", row, {0, 0.5f}, {160, 60}, "", 18, palette::kText, true);
    name.align = platform::TextAlign::Left;
    name.gameObject().Get<engine::UiRect>()->anchoredPosition = {214, 14};
    widgets.songName = name;
    auto& week = Label(scene, "Week_txt", row, {0, 0.5f}, {166, 28}, "", 16, palette::kSoftText, true);
    week.align = platform::TextAlign::Left;
    week.gameObject().Get<engine::UiRect>()->anchoredPosition = {217, -22};
    widgets.weekLabel = week;
    auto& best = Label(scene, "Best_txt", row, {0, 0.5f}, {166, 24}, "", 16, palette::kGold, true);
    best.align = platform::TextAlign::Left;
    best.gameObject().Get<engine::UiRect>()->anchoredPosition = {217, -48};
    widgets.bestLabel = best;
    // In the best's place while a song of only audio is charted.
    auto& progress = Label(scene, "Progress_txt", row, {0, 0.5f}, {166, 24}, "", 16, palette::kGold, true);
    progress.align = platform::TextAlign::Left;
    progress.gameObject().Get<engine::UiRect>()->anchoredPosition = {217, -48};
    progress.gameObject().SetActive(false);
    widgets.progressLabel = progress;

    GameObject& play = RowButton(scene, "Play", row, {-72, 0}, {124, 64}, "PLAY", palette::kGreen, nullptr);
    auto& pulse = play.Add<engine::Animator>();
    pulse.controller = PulseController("pressed", 6, 0.6f, 170);
    pulse.SetEnabled(false);
    widgets.playBnt = play;
    widgets.unlockBtn =
        RowButton(scene, "Unlock", row, {-72, 24}, {124, 58}, "UNLOCK", palette::kOrange, &widgets.unlockBtn_price);
    widgets.outofcoinsBtn = RowButton(scene, "OUT OF COINS", row, {-72, 24}, {124, 58}, "NO COINS", palette::kGrey,
                                      &widgets.outofcoinsBtn_price);
    GameObject& tryOnce = RowButton(scene, "Try 1 Time", row, {-72, -34}, {124, 44}, "", palette::kPink, nullptr);
    Label(scene, "Caption_txt", tryOnce, {0.5f, 0.5f}, {116, 24}, "TRY 1 TIME", 16, palette::kText, true);
    widgets.tryOneTimeBtn = tryOnce;
    // A player's own song: the difficulty under Play, between its arrows.
    GameObject& easier = RowButton(scene, "DiffLeft", row, {-118, -48}, {34, 28}, "\xe2\x97\x80", palette::kBlue, nullptr);
    GameObject& harder = RowButton(scene, "DiffRight", row, {-26, -48}, {34, 28}, "\xe2\x96\xb6", palette::kBlue, nullptr);
    auto& diff = Label(scene, "Diff_txt", row, {1, 0.5f}, {60, 24}, "", 14, palette::kText, true);
    diff.gameObject().Get<engine::UiRect>()->anchoredPosition = {-72, -48};
    easier.SetActive(false);
    harder.SetActive(false);
    diff.gameObject().SetActive(false);
    widgets.diffLeftBtn = easier;
    widgets.diffRightBtn = harder;
    widgets.diffLabel = diff;
    return row;
}

// The footer's top: the banner strip's 86 of the 960 and a row for the hint.
constexpr float kFooterTop = 0.14f;

}  // namespace

void BuildFreePlayScene(engine::Scene& scene, const data::Settings& settings) {
    GameObject& canvas = MenuCanvas(scene);
    auto& list = canvas.Add<FreePlayMenuManager>();
    auto [menu, nav] = AddMenuControls(canvas, settings);
    Ref<FreePlayMenuManager> f(list);
    list.menuManager = menu;
    list.listSongs = LoadFreePlaySongs();

    GameObject& background = Backdrop(scene, canvas, engine::Color::Hex(0x123a6e), palette::kNight);
    auto& dim = background.Add<engine::Animator>();
    dim.controller = PulseController("dim", 2, 0.4f, 150);
    dim.SetEnabled(false);
    list.backgroundAnim = dim;

    GameObject& viewport = scene.Create("List", &canvas);
    auto& area = viewport.Add<engine::UiRect>();
    area.anchorMin = {0, kFooterTop};
    area.anchorMax = {1, 0.865f};
    area.sizeDelta = {0, 0};
    auto& scroll = viewport.Add<ScrollList>();
    GameObject& content = Box(scene, "Content", viewport, {0.5f, 1}, {kRowSize.x, 10});
    content.Get<engine::UiRect>()->pivot = {0.5f, 1};
    scroll.content = content;
    list.list = scroll;
    nav.list = scroll;
    list.navigator = nav;
    list.songContainerTemplate = SongRowTemplate(scene, content);

    GameObject& header = scene.Create("Header", &canvas);
    auto& top = header.Add<engine::UiRect>();
    top.anchorMin = {0, 0.865f};
    top.anchorMax = {1, 1};
    top.sizeDelta = {0, 0};
    auto& headerImage = Image(header, GradientSprite(engine::Color::Hex(0x2a1f5c), engine::Color::Hex(0x1e2f66)));
    headerImage.preserveAspect = false;
    headerImage.raycastTarget = true;
    IconButton(scene, "BackButton", header, {0, 0.5f}, "back", "", palette::kBlue, [f] { if (f) f->BackButton(); })
        .Get<engine::UiRect>()->anchoredPosition = {60, 0};
    TitleBetween(scene, header, 0.5f, 0, "FREE PLAY", 26);
    list.coins_txt = CoinPill(scene, header, {1, 0.5f}, {-100, 0});

    GameObject& footer = scene.Create("Footer", &canvas);
    auto& bottom = footer.Add<engine::UiRect>();
    bottom.anchorMin = {0, 0};
    bottom.anchorMax = {1, kFooterTop};
    // It reaches a little past the screen's lower edge: the rows scrolled
    // under it do not show in the last pixel row where that edge rounds.
    bottom.sizeDelta = {0, 4};
    bottom.anchoredPosition = {0, -2};
    auto& footerImage = Image(footer, GradientSprite(engine::Color::Hex(0x1b1240), engine::Color::Hex(0x140d30)));
    footerImage.preserveAspect = false;
    footerImage.raycastTarget = true;
    // The hint stands between the banner strip (the lower 86 of the 960)
    // and the list.
    // The order of the rows on the left, the hint beside it.
    GameObject& sort = Button(scene, "SortButton", footer, {0, 0.8f}, {112, 34}, "", palette::kBlue,
                              [f] { if (f) f->SortButton(); }, "SortButton", 16);
    sort.Get<engine::UiRect>()->anchoredPosition = {66, 0};
    list.sort_txt = Label(scene, "Sort_txt", sort, {0.5f, 0.5f}, {106, 30}, "SORT", 15, palette::kText, true);
    // The search field's button, for a phone without letter keys.
    GameObject& find = Button(scene, "SearchButton", footer, {0, 0.8f}, {96, 34}, "SEARCH", palette::kBlue,
                              [f] { if (f) f->SearchButton(); }, "SearchButton", 15);
    find.Get<engine::UiRect>()->anchoredPosition = {178, 0};
    auto& hint = Label(scene, "Hint_txt", footer, {1, 0.8f}, {296, 30},
                       "Drag, scroll or use \xe2\x86\x91 \xe2\x86\x93 to browse", 16, palette::kSoftText);
    hint.gameObject().Get<engine::UiRect>()->anchoredPosition = {-158, 0};
    list.hint_txt = hint;
    // What the player types narrows the list; it shows where the hint was.
    auto& search = Label(scene, "Search_txt", footer, {1, 0.8f}, {296, 30}, "", 17, palette::kText, true);
    search.gameObject().Get<engine::UiRect>()->anchoredPosition = {-158, 0};
    search.gameObject().SetActive(false);
    list.search_txt = search;

    ChooserEnd(scene, settings, canvas, menu, nav,
               {list.loadingPnl, list.note, [f] { if (f) f->BackOrClearFilter(); }, [f] { if (f) f->RefreshRows(); }});
    canvas.Add<BannerCtrl>();
    list.preview = scene.Create("Preview").Add<SongPreview>();
}

}  // namespace game
