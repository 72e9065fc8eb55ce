#pragma once
// The player's settings, "Settings", and the calibration screen,
// "Calibration", reached from it.
#include "engine/SceneManager.h"

namespace game {

void BuildSettingsScene(engine::Scene& scene);
void BuildCalibrationScene(engine::Scene& scene);

}  // namespace game
