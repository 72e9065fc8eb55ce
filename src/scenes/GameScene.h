#pragma once
#include "data/Settings.h"
#include "engine/SceneManager.h"

namespace game {
// Builds the game scene: camera, stage, interface, audio, the game manager
// and its helpers, and the lanes.
void BuildGameScene(engine::Scene& scene, const data::Settings& settings = {});
}  // namespace game
