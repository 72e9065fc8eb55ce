// The scene "MoreGames", the more-games panel on its own:
//
//   Main Camera, Canvas    the menus' canvas with their backdrop
//     Title_txt, Hint_txt  the game's name and what to do
//     MoreGamesPnl         the panel (moregames/MoreGamesPanel.cpp)
#include "scenes/MoreGamesScene.h"

#include "moregames/MoreGamesPanel.h"
#include "scenes/MenuWidgets.h"

namespace game {

void BuildMoreGamesScene(engine::Scene& scene, const data::Settings& settings) {
    using namespace look;
    GameObject& canvas = MenuCanvas(scene);
    Backdrop(scene, canvas, palette::kDusk, palette::kNight);
    Label(scene, "Title_txt", canvas, {0.5f, 0.6f}, {500, 80}, "ARROW DUEL", 56, palette::kGold, true);
    Label(scene, "Hint_txt", canvas, {0.5f, 0.5f}, {500, 40}, "Press the icon to see the game", 20, palette::kSoftText);
    BuildMoreGamesPanel(scene, canvas, settings.moreGames);
}

}  // namespace game
