#include "scenes/GamePanels.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "engine/UiParts.h"
#include "screens/UiManager.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec2;

// The panels' colours.
constexpr Color kBackdrop{12, 6, 28, 190};
constexpr Color kCard = Color::Hex(0x2B1D4A);
constexpr Color kCardEdge = Color::Hex(0x7F5AF0);
constexpr Color kGold = Color::Hex(0xFFD23F);
constexpr Color kWinTitle = Color::Hex(0xFFD23F);
constexpr Color kLoseTitle = Color::Hex(0xFF5C8A);
constexpr Color kGreen = Color::Hex(0x2EC27E);
constexpr Color kBlue = Color::Hex(0x3A7BD5);
constexpr Color kPurple = Color::Hex(0x8E5BE8);
constexpr Color kGrey = Color::Hex(0x6B6880);
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kSoft{214, 206, 240, 255};

Color Darker(Color c, float by) {
    auto d = [by](std::uint8_t v) { return static_cast<std::uint8_t>(v * (1 - by)); };
    return Color(d(c.r), d(c.g), d(c.b), c.a);
}

// A rounded box drawn to fill a rectangle of about w x h reference pixels,
// with an edge and a darker lip under it.
std::shared_ptr<engine::Sprite> RoundedBox(Vec2 size, float radius, Color fill, Color edge, float lip) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "Rounded box";
    auto round = [&](Vec2 center, Vec2 s, float r, Color c) {
        engine::Shape shape;
        shape.kind = engine::Shape::Kind::RoundRect;
        shape.center = center;
        shape.size = s;
        shape.cornerRadius = r;
        shape.color = c;
        sprite->shapes.push_back(shape);
    };
    // The shapes span exactly size (plus the lip below), so the box is drawn
    // at its own proportions when the rectangle has them.
    if (lip > 0) round(Vec2(0, -lip), size, radius, Darker(fill, 0.45f));
    round(Vec2(0, 0), size, radius, edge);
    round(Vec2(0, 0), Vec2(size.x - 6, size.y - 6), radius - 3, fill);
    return sprite;
}

GameObject& Rect(Scene&, const char* name, GameObject& parent, Vec2 anchor, Vec2 size) {
    return engine::ui::Rect(parent, name, anchor, size);
}

// A rectangle spanning the given fractions of its parent.
GameObject& Span(Scene& scene, const char* name, GameObject& parent, Vec2 lo, Vec2 hi) {
    GameObject& o = scene.Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = lo;
    r.anchorMax = hi;
    r.sizeDelta = Vec2(0, 0);
    return o;
}

engine::UiText& Label(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, const std::string& text,
                      float fontSize, Color color = kWhite, bool bold = false, float width = 360) {
    auto& t = Rect(scene, name, parent, anchor, Vec2(width, fontSize * 1.5f)).Add<engine::UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

// A label with a dark copy under it, for titles over the stage.
engine::UiText& Title(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, const std::string& text,
                      float fontSize, Color color) {
    GameObject& holder = Rect(scene, name, parent, anchor, Vec2(380, fontSize * 1.5f));
    auto& shadow = Rect(scene, "Shadow", holder, Vec2(0.5f, 0.5f), Vec2(380, fontSize * 1.5f)).Add<engine::UiText>();
    shadow.gameObject().Get<engine::UiRect>()->anchoredPosition = Vec2(3, -3);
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

GameObject& Button(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, Vec2 size,
                   const std::string& label, Color color, const std::string& operation, std::function<void()> onClick,
                   float fontSize = 26) {
    GameObject& o = Rect(scene, name, parent, anchor, size);
    auto& image = o.Add<engine::UiImage>();
    image.sprite = RoundedBox(size, size.y * 0.3f, color, engine::Color(255, 255, 255, 235), 5);
    image.color = kWhite;
    image.preserveAspect = false;
    image.raycastTarget = true;
    auto& button = o.Add<engine::UiButton>();
    button.operation = operation;
    button.onClick.push_back(std::move(onClick));
    GameObject& text = Span(scene, "Text", o, Vec2(0, 0), Vec2(1, 1));
    auto& t = text.Add<engine::UiText>();
    t.text = label;
    t.fontSize = fontSize;
    t.bold = true;
    t.color = kWhite;
    return o;
}

std::shared_ptr<engine::Sprite> SpriteOf(const char* name, std::vector<engine::Shape> shapes) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->shapes = std::move(shapes);
    return sprite;
}

engine::Shape Disc(float diameter, Color color) {
    engine::Shape disc;
    disc.kind = engine::Shape::Kind::Ellipse;
    disc.size = Vec2(diameter, diameter);
    disc.color = color;
    return disc;
}

// A small "play" triangle on a disc: the sign of a video to watch.
std::shared_ptr<engine::Sprite> VideoSign() {
    engine::Shape play;
    play.points = {Vec2(-0.35f, -0.55f), Vec2(0.6f, 0), Vec2(-0.35f, 0.55f)};
    play.color = kGreen;
    return SpriteOf("Video sign", {Disc(2, kWhite), play});
}

std::shared_ptr<engine::Sprite> CoinSign() {
    engine::Shape mark;
    mark.kind = engine::Shape::Kind::RoundRect;
    mark.size = Vec2(0.35f, 1.0f);
    mark.cornerRadius = 0.15f;
    mark.color = Color::Hex(0xE0A800);
    return SpriteOf("Coin", {Disc(2, Color::Hex(0xC98A00)), Disc(1.6f, kGold), mark});
}

std::shared_ptr<engine::Sprite> Star(Color color) {
    engine::Shape star;
    for (int i = 0; i < 10; ++i) {
        const float angle = 3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 == 0 ? 1.0f : 0.45f;
        star.points.push_back(Vec2(r * std::cos(angle), r * std::sin(angle)));
    }
    star.color = color;
    return SpriteOf("Star", {star});
}

GameObject& Picture(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, Vec2 size,
                    std::shared_ptr<engine::Sprite> sprite) {
    GameObject& o = Rect(scene, name, parent, anchor, size);
    auto& image = o.Add<engine::UiImage>();
    image.sprite = std::move(sprite);
    image.color = kWhite;
    return o;
}

// A dimmed full-screen panel with a card on it, spanning [lo, hi] of the screen.
struct Card {
    GameObject* panel;
    GameObject* card;
};
Card DimmedCard(Scene& scene, const char* name, GameObject& canvas, Vec2 lo, Vec2 hi) {
    GameObject& panel = Span(scene, name, canvas, Vec2(0, 0), Vec2(1, 1));
    auto& dim = panel.Add<engine::UiImage>();
    dim.color = kBackdrop;
    dim.raycastTarget = true;  // what lies under the panel takes no touch
    GameObject& card = Span(scene, "Card", panel, lo, hi);
    auto& image = card.Add<engine::UiImage>();
    // Drawn for a 540 x 960 screen; narrower screens squeeze it a little.
    image.sprite = RoundedBox(Vec2((hi.x - lo.x) * 540, (hi.y - lo.y) * 960), 28, kCard, kCardEdge, 8);
    image.color = kWhite;
    image.preserveAspect = false;
    panel.SetActive(false);
    return {&panel, &card};
}

struct EndTexts {
    Ref<engine::UiText> coins, perfect, good, bad, miss;
    Ref<GameObject> claim;
};

// What the win and lose panels share: title, coins, score lines, claim.
void EndPanelBody(Scene& scene, GameObject& card, const std::string& title, Color titleColor, EndTexts& texts,
                  Ref<UiManager> ui) {
    Title(scene, "Title_txt", card, Vec2(0.5f, 0.89f), title, 42, titleColor);
    Label(scene, "Earned_txt", card, Vec2(0.5f, 0.80f), "COINS EARNED", 18, kSoft, true);
    Picture(scene, "CoinImg", card, Vec2(0.30f, 0.73f), Vec2(44, 44), CoinSign());
    auto& coins = Label(scene, "Coins_txt", card, Vec2(0.55f, 0.73f), "0", 40, kGold, true, 200);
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
        *lines[i].slot = Label(scene, lines[i].name, card, Vec2(0.5f, 0.635f - 0.055f * i), lines[i].text, 24,
                               lines[i].color, true);
    // The song's summary and the personal best (filled as the song ends).
    Label(scene, "Stats_txt", card, Vec2(0.5f, 0.43f), "", 14, kSoft, true, 440);
    Label(scene, "Best_txt", card, Vec2(0.5f, 0.845f), "", 16, kGold, true, 400);
    GameObject& claim = Button(scene, "ClaimBtn", card, Vec2(0.5f, 0.36f), Vec2(300, 62), "      CLAIM x4", kGreen,
                               "Claim", [] {});
    Picture(scene, "img", claim, Vec2(0.2f, 0.5f), Vec2(34, 34), VideoSign());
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
    GameObject& pauseBtn = Button(scene, "PauseBtn", gamePlayPanel, Vec2(0.09f, 0.955f), Vec2(56, 56), "II",
                                  kPurple, "PauseGame", [uiRef] { if (uiRef) uiRef->PauseGame(); }, 24);
    (void)pauseBtn;
    GameObject& getReady = Rect(scene, "GetReady_txt", gamePlayPanel, Vec2(0.5f, 0.56f), Vec2(400, 80));
    Title(scene, "Label", getReady, Vec2(0.5f, 0.5f), "GET READY!", 50, kGold);
    ui.getReady = getReady;

    // ---- Pause panel.
    Card pause = DimmedCard(scene, "PausePanel", canvas, Vec2(0.1f, 0.33f), Vec2(0.9f, 0.69f));
    pause.panel->Add<engine::Animator>();
    Title(scene, "Title_txt", *pause.card, Vec2(0.5f, 0.84f), "PAUSED", 46, kWhite);
    Button(scene, "ResumeBtn", *pause.card, Vec2(0.5f, 0.60f), Vec2(280, 64), "RESUME", kGreen, "ResumeGame",
           [uiRef] { if (uiRef) uiRef->ResumeGame(nullptr); });
    Button(scene, "ReplayBtn", *pause.card, Vec2(0.5f, 0.39f), Vec2(280, 64), "REPLAY", kBlue, "ReplayGame",
           [uiRef] { if (uiRef) uiRef->ReplayGame(nullptr); });
    Button(scene, "MenuBtn", *pause.card, Vec2(0.5f, 0.18f), Vec2(280, 64), "MENU", kGrey, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(nullptr); });
    ui.pausePanel = *pause.panel;

    // ---- Win panel, with the next-song panel of free play above its card.
    Card win = DimmedCard(scene, "WinPanel", canvas, Vec2(0.07f, 0.10f), Vec2(0.93f, 0.80f));
    EndTexts winTexts;
    EndPanelBody(scene, *win.card, "YOU WIN!", kWinTitle, winTexts, uiRef);
    GameObject& next = Button(scene, "NextBtn", *win.card, Vec2(0.5f, 0.245f), Vec2(300, 62), "NEXT", kBlue,
                              "NextLevel", [uiRef] { if (uiRef) uiRef->NextLevel(); });
    Picture(scene, "img", next, Vec2(0.16f, 0.5f), Vec2(34, 34), VideoSign()).SetActive(false);
    auto& nextFree = Span(scene, "TextFR", next, Vec2(0.1f, 0), Vec2(1, 1)).Add<engine::UiText>();
    nextFree.text = "NEXT SONG";
    nextFree.fontSize = 26;
    nextFree.bold = true;
    nextFree.color = kWhite;
    nextFree.gameObject().SetActive(false);
    Button(scene, "ReplayBtn", *win.card, Vec2(0.28f, 0.12f), Vec2(132, 54), "REPLAY", kPurple, "ReplayLevel",
           [uiRef] { if (uiRef) uiRef->ReplayLevel(); }, 22);
    Button(scene, "MenuBtn", *win.card, Vec2(0.72f, 0.12f), Vec2(132, 54), "MENU", kGrey, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(); }, 22);
    ui.nextButton = next;

    GameObject& nextSong = Span(scene, "NextSongPanel", *win.panel, Vec2(0.07f, 0.815f), Vec2(0.93f, 0.955f));
    auto& strip = nextSong.Add<engine::UiImage>();
    strip.sprite = RoundedBox(Vec2(460, 130), 22, Color::Hex(0x1E3A5F), Color::Hex(0x4FC3F7), 6);
    strip.color = kWhite;
    strip.preserveAspect = false;
    GameObject& logo = Rect(scene, "SongLogo", nextSong, Vec2(0.16f, 0.5f), Vec2(96, 96));
    auto& logoImage = logo.Add<engine::UiImage>();
    logoImage.color = kWhite;
    ui.songLogo = logoImage;
    auto& nextName = Label(scene, "NextSongName_txt", nextSong, Vec2(0.6f, 0.62f), "NEXT SONG : ", 22, kWhite, true, 300);
    auto& nextWeek = Label(scene, "WeekInNextSong_txt", nextSong, Vec2(0.6f, 0.3f), "-WEEK0-", 20, Color::Hex(0x4FC3F7),
                           true, 300);
    ui.nextSongName = nextName;
    ui.weekInNextSong = nextWeek;
    ui.nextSongPanel = nextSong;
    nextSong.SetActive(false);

    // A star on the win panel opens the rate-us panel.
    GameObject& rate = Picture(scene, "RateUsBtn", *win.card, Vec2(0.91f, 0.955f), Vec2(36, 36), Star(kGold));
    rate.Get<engine::UiImage>()->raycastTarget = true;

    ui.winPanel = *win.panel;
    ui.coinsTxt_win = winTexts.coins;
    ui.perfect_txt_Win = winTexts.perfect;
    ui.good_txt_Win = winTexts.good;
    ui.bad_txt_Win = winTexts.bad;
    ui.miss_txt_Win = winTexts.miss;

    // ---- Lose panel.
    Card lose = DimmedCard(scene, "LosePanel", canvas, Vec2(0.07f, 0.13f), Vec2(0.93f, 0.80f));
    EndTexts loseTexts;
    EndPanelBody(scene, *lose.card, "YOU LOSE", kLoseTitle, loseTexts, uiRef);
    Button(scene, "ReplayBtn", *lose.card, Vec2(0.5f, 0.22f), Vec2(300, 62), "TRY AGAIN", kBlue, "ReplayLevel",
           [uiRef] { if (uiRef) uiRef->ReplayLevel(); });
    Button(scene, "MenuBtn", *lose.card, Vec2(0.5f, 0.09f), Vec2(200, 54), "MENU", kGrey, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(); }, 22);
    ui.losePanel = *lose.panel;
    ui.coinsTxt_lose = loseTexts.coins;
    ui.perfect_txt_lose = loseTexts.perfect;
    ui.good_txt_lose = loseTexts.good;
    ui.bad_txt_lose = loseTexts.bad;
    ui.miss_txt_lose = loseTexts.miss;

    // ---- Rate-us panel, over the win panel.
    Card rateUs = DimmedCard(scene, "RateUsPanel", canvas, Vec2(0.1f, 0.36f), Vec2(0.9f, 0.66f));
    Title(scene, "Title_txt", *rateUs.card, Vec2(0.5f, 0.82f), "ENJOYING THE DUEL?", 30, kWhite);
    for (int i = 0; i < 5; ++i)
        Picture(scene, "Star", *rateUs.card, Vec2(0.22f + 0.14f * i, 0.6f), Vec2(40, 40), Star(kGold));
    Ref<GameObject> rateUsRef(*rateUs.panel);
    Button(scene, "RateBtn", *rateUs.card, Vec2(0.5f, 0.36f), Vec2(260, 58), "RATE US", kGreen, "RateUs",
           [uiRef] { if (uiRef) uiRef->RateUs(); });
    Button(scene, "LaterBtn", *rateUs.card, Vec2(0.5f, 0.14f), Vec2(200, 50), "LATER", kGrey, "HidePanel:RateUsPanel",
           [uiRef, rateUsRef] { if (uiRef && rateUsRef) uiRef->HidePanel(*rateUsRef); }, 22);
    ui.rateUsPanel = *rateUs.panel;
    auto& rateButton = rate.Add<engine::UiButton>();
    rateButton.operation = "ShowPanel:RateUsPanel";
    rateButton.onClick.push_back([uiRef, rateUsRef] { if (uiRef && rateUsRef) uiRef->ShowPanel(*rateUsRef); });

    // ---- A song that cannot start.
    Card cannot = DimmedCard(scene, "CannotStartPanel", canvas, Vec2(0.07f, 0.32f), Vec2(0.93f, 0.68f));
    cannot.panel->Get<engine::UiImage>()->color = Color(12, 6, 28, 235);
    Title(scene, "Title_txt", *cannot.card, Vec2(0.5f, 0.84f), "OH NO!", 44, kLoseTitle);
    GameObject& message = Span(scene, "Message_txt", *cannot.card, Vec2(0.08f, 0.34f), Vec2(0.92f, 0.72f));
    auto& messageText = message.Add<engine::UiText>();
    messageText.fontSize = 20;
    messageText.color = kSoft;
    ui.cannotStartTxt = messageText;
    Button(scene, "MenuBtn", *cannot.card, Vec2(0.5f, 0.16f), Vec2(280, 60), "BACK TO TITLE", kBlue, "MainMenu",
           [uiRef] { if (uiRef) uiRef->MainMenu(); }, 22);
    ui.cannotStartPanel = *cannot.panel;
}

}  // namespace game
