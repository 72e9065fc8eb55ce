#pragma once
namespace game {
// Registers every scene builder of the game with the scene manager, and the
// loaders of the game's own records with the resource store.
void RegisterGameScenes();
}  // namespace game
