#include "scenes/GamePanels.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "engine/UiParts.h"
#include "gameplay/UiManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"
#include "services/BannerAdManager.h"
#include "scenes/MenuWidgets.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec2;

using namespace look::panel;
using engine::ui::Rect;
using engine::ui::Span;

constexpr Color kWinTitle = kGold;
constexpr Color kLoseTitle = Color::Hex(0xFF5C8A);

engine::UiText& Label(GameObject& parent, const char* name, Vec2 anchor, const std::string& text, float fontSize,
                      Color color = kWhite, bool bold = false, float width = 360) {
    return Text(parent, name, anchor, text, fontSize, color, bold, width);
}

GameObject& Button(GameObject& parent, const char* name, Vec2 anchor, Vec2 size, const std::string& label,
                   Color color, const std::string& operation, std::function<void()> onClick, float fontSize = 26) {
    return look::panel::Button(parent, name, anchor, size, label, color, operation, std::move(onClick),
                               ButtonLook{fontSize}).gameObject();
}

// A label with a dark copy under it, for titles over the stage.
engine::UiText& Title(GameObject& parent, const char* name, Vec2 anchor, const std::string& text,
                      float fontSize, Color color) {
    GameObject& holder = Rect(parent, name, anchor, Vec2(380, fontSize * 1.5f));
    auto& shadow = Rect(holder, "Shadow", Vec2(0.5f, 0.5f), Vec2(380, fontSize * 1.5f), Vec2(3, -3)).Add<engine::UiText>();
    shadow.text = text;
    shadow.fontSize = fontSize;
    shadow.bold = true;
    shadow.color = Color(0, 0, 0, 170);
    auto& t = holder.Add<engine::UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = true;
    t.color = color;
    return t;
}

engine::Shape Disc(float diameter, Color color) {
    return engine::ui::Ellipse(Vec2(0, 0), Vec2(diameter, diameter), color);
}

// A small "play" triangle on a disc: the sign of a video to watch.
std::shared_ptr<engine::Sprite> VideoSign() {
    engine::Shape play;
    play.points = {Vec2(-0.35f, -0.55f), Vec2(0.6f, 0), Vec2(-0.35f, 0.55f)};
    play.color = kGreen;
    return engine::ui::Drawing("Video sign", {Disc(2, kWhite), play});
}

std::shared_ptr<engine::Sprite> CoinSign() {
    return engine::ui::Drawing("Coin", {Disc(2, Color::Hex(0xC98A00)), Disc(1.6f, kGold),
                                        engine::ui::RoundRect(Vec2(0, 0), Vec2(0.35f, 1.0f), 0.15f, Color::Hex(0xE0A800))});
}

std::shared_ptr<engine::Sprite> Star(Color color) {
    engine::Shape star;
    for (int i = 0; i < 10; ++i) {
        const float angle = 3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 == 0 ? 1.0f : 0.45f;
        star.points.push_back(Vec2(r * std::cos(angle), r * std::sin(angle)));
    }
    star.color = color;
    return engine::ui::Drawing("Star", {star});
}

GameObject& Picture(GameObject& parent, const char* name, Vec2 anchor, Vec2 size,
                    std::shared_ptr<engine::Sprite> sprite) {
    GameObject& o = Rect(parent, name, anchor, size);
    engine::ui::Image(o, std::move(sprite));
    return o;
}

// A dimmed full-screen panel with a card on it, spanning [lo, hi] of the screen.
struct Card {
    GameObject* panel;
    GameObject* card;
};
Card DimmedCard(GameObject& canvas, const char* name, Vec2 lo, Vec2 hi) {
    GameObject& panel = engine::ui::Curtain(canvas, name, kBackdrop);  // what lies under it takes no touch
    GameObject& card = Span(panel, "Card", lo, hi);
    // Drawn for a 540 x 960 screen; narrower screens squeeze it a little.
    engine::ui::Image(card, engine::ui::EdgedBox(Vec2((hi.x - lo.x) * 540, (hi.y - lo.y) * 960), 28, kCard,
                                                 kCardEdge, 8))
        .preserveAspect = false;
    panel.SetActive(false);
    return {&panel, &card};
}

struct EndTexts {
    Ref<engine::UiText> coins, perfect, good, bad, miss;
    Ref<GameObject> claim;
};

// What the win and lose panels share: title, coins, score lines, claim.
void EndPanelBody(GameObject& card, const std::string& title, Color titleColor, EndTexts& texts,
                  Ref<UiManager> ui) {
    Title(card, "Title_txt", Vec2(0.5f, 0.89f), title, 42, titleColor);
    Label(card, "Earned_txt", Vec2(0.5f, 0.80f), "COINS EARNED", 18, kSoft, true);
    Picture(card, "CoinImg", Vec2(0.30f, 0.73f), Vec2(44, 44), CoinSign());
    auto& coins = Label(card, "Coins_txt", Vec2(0.55f, 0.73f), "0", 40, kGold, true, 200);
    texts.coins = coins;
    struct Line {
        const char* name;
        const char* text;
        Color color;
        Ref<engine::UiText>* slot;
    };
    const Line lines[] = {
        {"Perfect_txt", "Perfect : 0", Color::Hex(0xFFD23F), &texts.perfect},
        {"Good_txt", "Good : 0", Color::Hex(0x9BE564), &texts.good},
        {"Bad_txt", "Bad : 0", Color::Hex(0xB8BECC), &texts.bad},
        {"Miss_txt", "Miss : 0", Color::Hex(0xFF7A90), &texts.miss},
    };
    for (int i = 0; i < 4; ++i)
        *lines[i].slot = Label(card, lines[i].name, Vec2(0.40f, 0.645f - 0.052f * i), lines[i].text, 24,
                               lines[i].color, true, 260);
    // The song's summary, its grade beside the counts, and the personal best
    // (filled as the song ends).
    Label(card, "Grade_txt", Vec2(0.82f, 0.567f), "", 72, kGold, true, 120);
    Label(card, "Stats_txt", Vec2(0.5f, 0.446f), "", 15, kSoft, true, 440);
    Label(card, "Timing_txt", Vec2(0.5f, 0.414f), "", 15, kSoft, true, 440);
    Label(card, "Best_txt", Vec2(0.5f, 0.845f), "", 16, kGold, true, 400);
    GameObject& claim = Button(card, "ClaimBtn", Vec2(0.5f, 0.345f), Vec2(300, 62), "      CLAIM x4", kGreen,
                               "Claim", [] {});
    Picture(claim, "img", Vec2(0.2f, 0.5f), Vec2(34, 34), VideoSign());
    Ref<GameObject> claimRef(claim);
    claim.Get<engine::UiButton>()->onClick.back() = [ui, claimRef] {
        if (ui && claimRef) ui->Claim(*claimRef);
    };
    texts.claim = claimRef;
}

}  // namespace

void BuildGamePanels(Scene& scene, GameObject& canvas, GameObject& gamePlayPanel, UiManager& ui) {
    Ref<UiManager> uiRef(ui);

    // ---- On the gameplay panel: the pause control and "get ready".
    GameObject& pauseBtn = Button(gamePlayPanel, "PauseBtn", Vec2(0.09f, 0.955f), Vec2(56, 56), "II",
                                  kPurple, "PauseGame", [uiRef] { if (uiRef) uiRef->PauseGame(); }, 24);
    (void)pauseBtn;
    GameObject& getReady = Rect(gamePlayPanel, "GetReady_txt", Vec2(0.5f, 0.56f), Vec2(400, 80));
    Title(getReady, "Label", Vec2(0.5f, 0.5f), "GET READY!", 50, kGold);
    ui.getReady = getReady;

    // ---- Pause panel.
    Card pause = DimmedCard(canvas, "PausePanel", Vec2(0.1f, 0.33f), Vec2(0.9f, 0.69f));
    pause.panel->Add<engine::Animator>();
    Title(*pause.card, "Title_txt", Vec2(0.5f, 0.84f), "PAUSED", 46, kWhite);
    GameObject& resume = Button(*pause.card, "ResumeBtn", Vec2(0.5f, 0.60f), Vec2(280, 64), "RESUME", kGreen, "ResumeGame",
           [uiRef] { if (uiRef) uiRef->ResumeGame(nullptr); });
    Button(*pause.card, "ReplayBtn", Vec2(0.5f, 0.39f), Vec2(280, 64), "REPLAY", kBlue, "ReplayGame",
           [uiRef] { if (uiRef) uiRef->ReplayGame(nullptr); });
    Button(*pause.card, "MenuBtn", Vec2(0.5f, 0.18f), Vec2(280, 64), "MENU", kGrey, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(nullptr); });
    ui.pausePanel = *pause.panel;
    // The banner shows while the song stands paused (the strip at the
    // screen's edge, clear of the card).
    GameObject& banner = scene.Create("Banner", pause.panel);
    banner.Add<BannerCtrl>();
    ui.pauseBanner = banner;

    // ---- Win panel, with the next-song panel of free play above its card.
    Card win = DimmedCard(canvas, "WinPanel", Vec2(0.07f, 0.10f), Vec2(0.93f, 0.80f));
    EndTexts winTexts;
    EndPanelBody(*win.card, "YOU WIN!", kWinTitle, winTexts, uiRef);
    GameObject& next = Button(*win.card, "NextBtn", Vec2(0.5f, 0.245f), Vec2(300, 62), "NEXT", kBlue,
                              "NextLevel", [uiRef] { if (uiRef) uiRef->NextLevel(); });
    Picture(next, "img", Vec2(0.16f, 0.5f), Vec2(34, 34), VideoSign()).SetActive(false);
    auto& nextFree = Span(next, "TextFR", Vec2(0.1f, 0), Vec2(1, 1)).Add<engine::UiText>();
    nextFree.text = "NEXT SONG";
    nextFree.fontSize = 26;
    nextFree.bold = true;
    nextFree.color = kWhite;
    nextFree.gameObject().SetActive(false);
    Button(*win.card, "ReplayBtn", Vec2(0.28f, 0.12f), Vec2(132, 54), "REPLAY", kPurple, "ReplayLevel",
           [uiRef] { if (uiRef) uiRef->ReplayLevel(); }, 22);
    Button(*win.card, "MenuBtn", Vec2(0.72f, 0.12f), Vec2(132, 54), "MENU", kGrey, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(); }, 22);
    ui.nextButton = next;

    GameObject& nextSong = Span(*win.panel, "NextSongPanel", Vec2(0.07f, 0.815f), Vec2(0.93f, 0.955f));
    engine::ui::Image(nextSong, engine::ui::EdgedBox(Vec2(460, 130), 22, Color::Hex(0x1E3A5F), Color::Hex(0x4FC3F7), 6))
        .preserveAspect = false;
    ui.songLogo = engine::ui::Image(Rect(nextSong, "SongLogo", Vec2(0.16f, 0.5f), Vec2(96, 96)), nullptr);
    // The name runs from the picture nearly to the panel's edge.
    auto& nextName = Label(nextSong, "NextSongName_txt", Vec2(0.63f, 0.62f), "NEXT SONG : ", 19, kWhite, true, 324);
    auto& nextWeek = Label(nextSong, "WeekInNextSong_txt", Vec2(0.63f, 0.3f), "-WEEK0-", 20, Color::Hex(0x4FC3F7),
                           true, 324);
    ui.nextSongName = nextName;
    ui.weekInNextSong = nextWeek;
    ui.nextSongPanel = nextSong;
    nextSong.SetActive(false);

    // A star on the win panel opens the game's page in the store, as the title's RATE US does.
    GameObject& rate = Picture(*win.card, "RateUsBtn", Vec2(0.91f, 0.955f), Vec2(36, 36), Star(kGold));
    rate.Get<engine::UiImage>()->raycastTarget = true;
    auto& rateButton = rate.Add<engine::UiButton>();
    rateButton.operation = "RateUs";
    rateButton.onClick.push_back([uiRef] { if (uiRef) uiRef->RateUs(); });

    ui.winPanel = *win.panel;
    ui.coinsTxt_win = winTexts.coins;
    ui.perfect_txt_Win = winTexts.perfect;
    ui.good_txt_Win = winTexts.good;
    ui.bad_txt_Win = winTexts.bad;
    ui.miss_txt_Win = winTexts.miss;

    // ---- Lose panel.
    Card lose = DimmedCard(canvas, "LosePanel", Vec2(0.07f, 0.13f), Vec2(0.93f, 0.80f));
    EndTexts loseTexts;
    EndPanelBody(*lose.card, "YOU LOSE", kLoseTitle, loseTexts, uiRef);
    GameObject& tryAgain = Button(*lose.card, "ReplayBtn", Vec2(0.5f, 0.22f), Vec2(300, 62), "TRY AGAIN", kBlue, "ReplayLevel",
           [uiRef] { if (uiRef) uiRef->ReplayLevel(); });
    Button(*lose.card, "MenuBtn", Vec2(0.5f, 0.09f), Vec2(200, 54), "MENU", kGrey, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(); }, 22);
    ui.losePanel = *lose.panel;
    ui.coinsTxt_lose = loseTexts.coins;
    ui.perfect_txt_lose = loseTexts.perfect;
    ui.good_txt_lose = loseTexts.good;
    ui.bad_txt_lose = loseTexts.bad;
    ui.miss_txt_lose = loseTexts.miss;

    // ---- A song that cannot start.
    Card cannot = DimmedCard(canvas, "CannotStartPanel", Vec2(0.07f, 0.32f), Vec2(0.93f, 0.68f));
    cannot.panel->Get<engine::UiImage>()->color = Color(12, 6, 28, 235);
    Title(*cannot.card, "Title_txt", Vec2(0.5f, 0.84f), "OH NO!", 44, kLoseTitle);
    GameObject& message = Span(*cannot.card, "Message_txt", Vec2(0.08f, 0.34f), Vec2(0.92f, 0.72f));
    auto& messageText = message.Add<engine::UiText>();
    messageText.fontSize = 20;
    messageText.color = kSoft;
    ui.cannotStartTxt = messageText;
    GameObject& backToTitle = Button(*cannot.card, "MenuBtn", Vec2(0.5f, 0.16f), Vec2(280, 60), "BACK TO TITLE", kBlue, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(); }, 22);
    ui.cannotStartPanel = *cannot.panel;

    // ---- A song being charted before it starts: the menus' loading panel.
    GameObject& loading = look::LoadingPanel(scene, canvas);
    ui.loadingPanel = loading;
    if (GameObject* line = loading.Find("Loading_txt")) ui.loadingTxt = line->Get<engine::UiText>();

    // ---- The note the menus show too, over every panel: no video to show.
    Ref<MenuNote> note;
    look::NotePanel(scene, canvas, note);
    ui.showNoVideoNote = [note] {
        if (MenuNote* n = note.get()) n->Show(kNoVideoNote);
    };

    // ---- The keyboard on the panels. While the song plays the keys are the
    // lanes'; escape on the pause panel is the UiManager's (it resumes).
    auto& nav = canvas.Add<MenuNavigator>();
    auto toMenu = [uiRef] { if (uiRef) uiRef->MainMenu(); };
    nav.panelsOnly = true;
    nav.panels = {{*pause.panel, nullptr, resume},
                  {*win.panel, toMenu, next},
                  {*lose.panel, toMenu, tryAgain},
                  {*cannot.panel, toMenu, backToTitle}};
    // The pause panel stays up a moment after RESUME while the song goes on:
    // the keys are the lanes' again.
    nav.keysTaken = [uiRef] { return uiRef && uiRef->Pause() == UiManager::PauseState::Resuming; };
    look::FocusFrame(scene, canvas, nav);
}

}  // namespace game
