// The more-games panel, as it hangs under a menu's canvas:
//
//   MoreGamesPnl           the card, top left (with Demo); hidden when the
//                          list cannot be reached
//     MoreGamesBtn         the icon button: the scene's picture until the
//                          icons have arrived, then the first game's icon
//     MoreGames_txt        "More games"
//
// and the scene "MoreGames" that shows it on its own:
//
//   Main Camera, Canvas    the menus' canvas with their backdrop
//     Title_txt, Hint_txt  the game's name and what to do
//     MoreGamesPnl         the panel
#include "scenes/MoreGamesPanel.h"

#include "engine/Render.h"
#include "engine/Ui.h"
#include "menus/Demo.h"
#include "scenes/MenuWidgets.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::Vec2;

Shape Round(Vec2 center, Vec2 size, float radius, Color color) {
    Shape s;
    s.kind = Shape::Kind::RoundRect;
    s.center = center;
    s.size = size;
    s.cornerRadius = radius;
    s.color = color;
    return s;
}

Shape Ellipse(Vec2 center, Vec2 size, Color color) {
    Shape s;
    s.kind = Shape::Kind::Ellipse;
    s.center = center;
    s.size = size;
    s.color = color;
    return s;
}

// The button's picture until the icons have arrived: a tile with four small
// squares in the lanes' colours.
std::shared_ptr<engine::Sprite> WaitingPicture() {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "MoreGamesWaiting";
    s->shapes.push_back(Round({0, 0}, {2, 2}, 0.35f, Color::Hex(0x2b2d42)));
    const Color lanes[4] = {Color::Hex(0xc24b99), Color::Hex(0x00ffff), Color::Hex(0x12fa05), Color::Hex(0xf9393f)};
    const Vec2 at[4] = {{-0.42f, 0.42f}, {0.42f, 0.42f}, {-0.42f, -0.42f}, {0.42f, -0.42f}};
    for (int i = 0; i < 4; ++i) s->shapes.push_back(Round(at[i], {0.62f, 0.62f}, 0.14f, lanes[i]));
    return s;
}

// The picture of a game whose icon could not be fetched: a plain game pad.
std::shared_ptr<engine::Sprite> DefaultIcon() {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "MoreGamesDefaultIcon";
    s->shapes.push_back(Round({0, 0}, {2, 2}, 0.35f, Color::Hex(0x4a4e69)));
    s->shapes.push_back(Round({0, -0.05f}, {1.5f, 0.8f}, 0.38f, Color::Hex(0xc9ada7)));
    s->shapes.push_back(Round({-0.42f, -0.05f}, {0.36f, 0.1f}, 0.03f, Color::Hex(0x22223b)));
    s->shapes.push_back(Round({-0.42f, -0.05f}, {0.1f, 0.36f}, 0.03f, Color::Hex(0x22223b)));
    s->shapes.push_back(Ellipse({0.38f, 0.07f}, {0.16f, 0.16f}, Color::Hex(0x22223b)));
    s->shapes.push_back(Ellipse({0.52f, -0.14f}, {0.16f, 0.16f}, Color::Hex(0x22223b)));
    return s;
}

engine::UiRect& Place(GameObject& o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

}  // namespace

Demo& BuildMoreGamesPanel(engine::Scene& scene, GameObject& canvas, const data::MoreGamesSettings& settings) {
    GameObject& panel = scene.Create("MoreGamesPnl", &canvas);
    Place(panel, {0, 1}, {0, 1}, {14, -14}, {124, 150});
    auto card = std::make_shared<engine::Sprite>();
    card->name = "MoreGamesCard";
    card->shapes.push_back(Round({0, 0}, {1.24f, 1.5f}, 0.14f, Color(10, 12, 30, 150)));
    auto& cardImage = panel.Add<engine::UiImage>();
    cardImage.sprite = card;
    cardImage.preserveAspect = false;

    GameObject& button = scene.Create("MoreGamesBtn", &panel);
    Place(button, {0.5f, 1}, {0.5f, 1}, {0, -8}, {104, 104});
    auto& icon = button.Add<engine::UiImage>();
    icon.sprite = WaitingPicture();
    icon.raycastTarget = true;
    auto& press = button.Add<engine::UiButton>();
    press.operation = "OnMoreGamesClick";

    GameObject& label = scene.Create("MoreGames_txt", &panel);
    Place(label, {0.5f, 0}, {0.5f, 0}, {0, 6}, {124, 28});
    auto& text = label.Add<engine::UiText>();
    text.text = "More games";
    text.fontSize = 18;
    text.bold = true;

    auto& demo = panel.Add<Demo>();
    demo.moreGamesIcon = &icon;
    demo.moreGamesParent = &panel;
    demo.serverUrl = settings.serverUrl;
    demo.defaultIcon = DefaultIcon();
    demo.limits = settings;
    demo.shippedPagesUrl = settings.shippedPagesUrl;
    press.onClick.push_back([d = engine::Ref<Demo>(demo)] {
        if (d) d->OnMoreGamesClick();
    });
    return demo;
}

void BuildMoreGamesScene(engine::Scene& scene, const data::Settings& settings) {
    using namespace look;
    GameObject& canvas = MenuCanvas(scene);
    Backdrop(scene, canvas, palette::kDusk, palette::kNight);
    Label(scene, "Title_txt", canvas, {0.5f, 0.6f}, {500, 80}, "ARROW DUEL", 56, palette::kGold, true);
    Label(scene, "Hint_txt", canvas, {0.5f, 0.5f}, {500, 40}, "Press the icon to see the game", 20, palette::kSoftText);
    BuildMoreGamesPanel(scene, canvas, settings.moreGames);
}

}  // namespace game
