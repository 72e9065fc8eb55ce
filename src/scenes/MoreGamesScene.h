#pragma once
#include "data/Settings.h"
#include "engine/ObjectFwd.h"

namespace game {

// "MoreGames": the more-games panel on its own over the menus' night sky, to
// look at it and try a list (arrowduel --scene MoreGames --more-games-url ADDRESS);
// its name is kMoreGamesSceneName (data/SceneNames.h).
void BuildMoreGamesScene(engine::Scene& scene, const data::Settings& settings);

}  // namespace game
