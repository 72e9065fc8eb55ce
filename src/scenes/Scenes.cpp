#include "scenes/Scenes.h"

#include "data/Catalogue.h"
#include "engine/Scene.h"
#include "scenes/GameScene.h"

namespace game {

void RegisterGameScenes() {
    data::RegisterCatalogueLoaders();
    engine::SceneManager::Register(kGameSceneName, BuildGameScene);
}

}  // namespace game
