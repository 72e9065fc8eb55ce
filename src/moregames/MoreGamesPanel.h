#pragma once
// The more-games panel of a menu scene: a card holding the icon button and
// its label, with the Demo component that fills it.
#include "data/MoreGamesSettings.h"
#include "engine/Component.h"
#include "engine/SceneManager.h"

namespace game {

class Demo;

// Builds the panel under `canvas` (an object with a Canvas), in its top-left
// corner. settings.serverUrl must be set (the app puts the shipped list there
// when nothing else is asked for).
Demo& BuildMoreGamesPanel(engine::Scene& scene, engine::GameObject& canvas, const data::MoreGamesSettings& settings);

}  // namespace game
