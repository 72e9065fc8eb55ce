#pragma once
// A small scene that shows the desktop backend at work before the game's own
// scenes exist: shapes falling down four lanes, receptors that light up with
// the arrow keys, text, a slider and a button that counts presses.
#include "engine/SceneManager.h"

namespace app {

void BuildDemoScene(engine::Scene& scene);
// Registers BuildDemoScene under the name "Demo".
void RegisterDemoScene();

}  // namespace app
