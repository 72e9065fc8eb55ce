// The more-games panel, as it hangs under a menu's canvas:
//
//   MoreGamesPnl           the card, top left (with Demo); hidden when the
//                          list cannot be reached
//     MoreGamesBtn         the icon button: the scene's picture until the
//                          icons have arrived, then the first game's icon
//     MoreGames_txt        "More games"
#include "moregames/MoreGamesPanel.h"

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "engine/UiParts.h"
#include "moregames/Demo.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::Vec2;

using engine::ui::Ellipse;
using engine::ui::Image;
using engine::ui::RoundRect;

// The button's picture until the icons have arrived: a tile with four small
// squares in the lanes' colours.
std::shared_ptr<engine::Sprite> WaitingPicture() {
    std::vector<Shape> shapes{RoundRect({0, 0}, {2, 2}, 0.35f, Color::Hex(0x2b2d42))};
    const Color lanes[4] = {Color::Hex(0xc24b99), Color::Hex(0x00ffff), Color::Hex(0x12fa05), Color::Hex(0xf9393f)};
    const Vec2 at[4] = {{-0.42f, 0.42f}, {0.42f, 0.42f}, {-0.42f, -0.42f}, {0.42f, -0.42f}};
    for (int i = 0; i < 4; ++i) shapes.push_back(RoundRect(at[i], {0.62f, 0.62f}, 0.14f, lanes[i]));
    return engine::ui::Drawing("MoreGamesWaiting", std::move(shapes));
}

// The picture of a game whose icon could not be fetched: a plain game pad.
std::shared_ptr<engine::Sprite> DefaultIcon() {
    const Color ink = Color::Hex(0x22223b);
    return engine::ui::Drawing("MoreGamesDefaultIcon", {RoundRect({0, 0}, {2, 2}, 0.35f, Color::Hex(0x4a4e69)),
                                                        RoundRect({0, -0.05f}, {1.5f, 0.8f}, 0.38f, Color::Hex(0xc9ada7)),
                                                        RoundRect({-0.42f, -0.05f}, {0.36f, 0.1f}, 0.03f, ink),
                                                        RoundRect({-0.42f, -0.05f}, {0.1f, 0.36f}, 0.03f, ink),
                                                        Ellipse({0.38f, 0.07f}, {0.16f, 0.16f}, ink),
                                                        Ellipse({0.52f, -0.14f}, {0.16f, 0.16f}, ink)});
}

// An interface object pinned by `pivot` to `anchor`, moved by `position`.
GameObject& Place(GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    GameObject& o = engine::ui::Rect(parent, name, anchor, size, position);
    o.Get<engine::UiRect>()->pivot = pivot;
    return o;
}

}  // namespace

Demo& BuildMoreGamesPanel(engine::Scene&, GameObject& canvas, const data::MoreGamesSettings& settings) {
    GameObject& panel = Place(canvas, "MoreGamesPnl", {0, 1}, {0, 1}, {14, -14}, {124, 150});
    Image(panel, engine::ui::Drawing("MoreGamesCard", {RoundRect({0, 0}, {1.24f, 1.5f}, 0.14f, Color(10, 12, 30, 150))}))
        .preserveAspect = false;

    GameObject& button = Place(panel, "MoreGamesBtn", {0.5f, 1}, {0.5f, 1}, {0, -8}, {104, 104});
    auto& icon = Image(button, WaitingPicture());
    icon.raycastTarget = true;
    auto& press = button.Add<engine::UiButton>();
    press.operation = "OnMoreGamesClick";

    auto& text = Place(panel, "MoreGames_txt", {0.5f, 0}, {0.5f, 0}, {0, 6}, {124, 28}).Add<engine::UiText>();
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

}  // namespace game
