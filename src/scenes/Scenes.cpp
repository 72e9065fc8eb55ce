#include "scenes/Scenes.h"

namespace game {
void RegisterGameScenes() {}
}  // namespace game
