#pragma once
// The look of the game's screens, shared by the scene builders. For the
// menus: the camera and canvas, backgrounds, panels, labels, rounded
// buttons, icons, the coin shop, the loading panel, the "no video" note and
// the keyboard frame. For the game's panels and the settings screens
// (`look::panel`): their colours, lines of text and white-edged buttons.
// The widgets under them all are engine/UiParts.h's.
#include <functional>
#include <memory>
#include <string>

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"

namespace data {
struct Settings;
}

namespace game {
class MenuManager;
class MenuNavigator;
class MenuNote;
}

namespace game::look {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;

namespace palette {
inline constexpr Color kNight = Color::Hex(0x1b1240);
inline constexpr Color kDusk = Color::Hex(0x4a1d6e);
inline constexpr Color kCard = Color::Hex(0x2a1f5c);
inline constexpr Color kCardEdge = Color::Hex(0x7b5cff);
inline constexpr Color kText = Color::Hex(0xffffff);
inline constexpr Color kSoftText = Color::Hex(0xc9c2f0);
inline constexpr Color kGold = Color::Hex(0xffc93c);
inline constexpr Color kGreen = Color::Hex(0x2ecc71);
inline constexpr Color kOrange = Color::Hex(0xff8c1a);
inline constexpr Color kPink = Color::Hex(0xff4f9a);
inline constexpr Color kBlue = Color::Hex(0x3a8dff);
inline constexpr Color kGrey = Color::Hex(0x6b6b80);
inline constexpr Color kRed = Color::Hex(0xe74c3c);
}  // namespace palette

// Pictures drawn in code, in reference pixels (w x h).
std::shared_ptr<engine::Sprite> RoundedSprite(Vec2 size, float radius, Color color, bool raised);
std::shared_ptr<engine::Sprite> GradientSprite(Color top, Color bottom);
std::shared_ptr<engine::Sprite> RaysSprite(Color color);  // a sunburst, for the spinning radial
std::shared_ptr<engine::Sprite> CoinSprite();
std::shared_ptr<engine::Sprite> LockSprite();
std::shared_ptr<engine::Sprite> IconSprite(const std::string& icon);  // star, shield, gear, video, back, left, right, play, pointer
// The picture of a lane arrow (0 left .. 3 right) from the shipped pieces, or null.
std::shared_ptr<const engine::Sprite> LaneArrowSprite(int lane);

// A camera, and a canvas laid out on 540 x 960 reference pixels.
GameObject& MenuCanvas(Scene& scene);
// What every menu screen's canvas holds, added after the screen's own
// controller if it has one: its MenuManager, told the store listing, and its
// MenuNavigator.
struct MenuControls {
    MenuManager& menu;
    MenuNavigator& nav;
};
MenuControls AddMenuControls(GameObject& canvas, const data::Settings& settings);
// An interface object placed by anchor, size and offset (reference pixels).
GameObject& Box(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size, Vec2 offset = {});
GameObject& Stretch(Scene& scene, const std::string& name, GameObject& parent);
engine::UiImage& Image(GameObject& o, std::shared_ptr<const engine::Sprite> sprite, Color color = Color{});
engine::UiText& Label(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                      const std::string& text, float fontSize, Color color = palette::kText, bool bold = false);
// A full-screen gradient behind everything.
GameObject& Backdrop(Scene& scene, GameObject& canvas, Color top, Color bottom);

// A rounded button with a bold label, bound to `operation` (its object and
// its control carry the name). Returns the button's object.
GameObject& Button(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                   const std::string& label, Color color, std::function<void()> onClick,
                   const std::string& operation = "", float fontSize = 24);
// Binds a control's click and names its operation.
void Bind(GameObject& button, const std::string& operation, std::function<void()> onClick);
// A small round icon button with a caption under it.
GameObject& IconButton(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, const std::string& icon,
                       const std::string& caption, Color color, std::function<void()> onClick);
// A dimmed full-screen layer that takes every press, with a card in its middle.
GameObject& Modal(Scene& scene, const std::string& name, GameObject& canvas, Vec2 cardSize, GameObject** card);
// The balance pill: a coin and the figure. Returns the figure's text.
engine::UiText& CoinPill(Scene& scene, GameObject& parent, Vec2 anchor, Vec2 offset = {});

// A screen's title in the room between an icon button at the left edge
// (60 from it) and a coin pill at the right (100 from it), clear of both on
// any screen width; `anchorY` and `offsetY` place its row.
engine::UiText& TitleBetween(Scene& scene, GameObject& parent, float anchorY, float offsetY, const std::string& text,
                             float fontSize);

// The coin shop panel of a MenuManager (inactive), wired to it.
GameObject& CoinShopPanel(Scene& scene, GameObject& canvas, MenuManager& menu);
// The loading panel (inactive).
GameObject& LoadingPanel(Scene& scene, GameObject& canvas);
// The "no video available" note of a MenuManager or selector (inactive).
GameObject& NotePanel(Scene& scene, GameObject& canvas, engine::Ref<MenuNote>& note);
// The keyboard focus frame, last on the canvas (inactive); wires the navigator.
void FocusFrame(Scene& scene, GameObject& canvas, MenuNavigator& navigator);
// The click sound of a MenuManager and the object that plays the menu track
// (one is kept across scenes).
void MenuSounds(Scene& scene, MenuManager& menu);
// What every menu screen ends with, once its navigator knows its panels:
// the keyboard's frame (last on the canvas), the sounds and the reward
// managers.
void MenuEnd(Scene& scene, const data::Settings& settings, GameObject& canvas, MenuManager& menu,
             MenuNavigator& navigator);

// A song chooser (free play, the week selector): where it keeps its loading
// panel and note, what escape does with no panel up and what a new balance
// does.
struct Chooser {
    engine::Ref<GameObject>& loadingPnl;
    engine::Ref<MenuNote>& note;
    std::function<void()> onBack;
    std::function<void()> onCoinsChanged;
};
// What a chooser's screen ends with: the loading panel (the chooser's and a
// Loading's on the canvas), the coin shop, the note (the chooser's and its
// MenuManager's), escape closing them in turn, then MenuEnd.
void ChooserEnd(Scene& scene, const data::Settings& settings, GameObject& canvas, MenuManager& menu,
                MenuNavigator& navigator, Chooser chooser);

// ---- The game's panels and the settings screens -------------------------------------------------

namespace panel {

inline constexpr Color kBackground = Color::Hex(0x1B1030);
inline constexpr Color kBackdrop{12, 6, 28, 190};
inline constexpr Color kCard = Color::Hex(0x2B1D4A);
inline constexpr Color kCardEdge = Color::Hex(0x7F5AF0);
inline constexpr Color kGold = Color::Hex(0xFFD23F);
inline constexpr Color kGreen = Color::Hex(0x2EC27E);
inline constexpr Color kBlue = Color::Hex(0x3A7BD5);
inline constexpr Color kPurple = Color::Hex(0x8E5BE8);
inline constexpr Color kGrey = Color::Hex(0x6B6880);
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kSoft{214, 206, 240, 255};

// A line of text `width` wide and as tall as its font needs.
engine::UiText& Text(GameObject& parent, const std::string& name, Vec2 anchor, const std::string& text,
                     float fontSize, Color color, bool bold, float width);

// How a button stands: the size of its label, the darker lip under it, and
// whether its face's corners follow its edge's (or are as round).
struct ButtonLook {
    float fontSize = 26;
    float lip = 5;
    bool concentricFace = true;
};

// A white-edged button in `color` bound to `operation` (and to `onClick`
// when there is one); its label is the child "Text".
engine::UiButton& Button(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size,
                         const std::string& label, Color color, const std::string& operation,
                         std::function<void()> onClick, ButtonLook look = {});

}  // namespace panel

}  // namespace game::look
