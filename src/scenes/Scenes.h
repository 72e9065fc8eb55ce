#pragma once
#include "data/Settings.h"

namespace game {
// Registers every scene builder of the game with the scene manager (each
// builder gets its own copy of the settings), and the loaders of the game's
// own records with the resource store.
void RegisterGameScenes(const data::Settings& settings = {});
}  // namespace game
