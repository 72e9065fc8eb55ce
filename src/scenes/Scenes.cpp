#include "scenes/Scenes.h"

#include "data/Catalogue.h"
#include "engine/Scene.h"
#include "scenes/ConsentScene.h"
#include "scenes/GameScene.h"

namespace game {

void RegisterGameScenes(const data::Settings& settings) {
    data::RegisterCatalogueLoaders();
    engine::SceneManager::Register(kConsentSceneName,
                                   [settings](engine::Scene& scene) { BuildConsentScene(scene, settings); });
    engine::SceneManager::Register(kGameSceneName,
                                   [settings](engine::Scene& scene) { BuildGameScene(scene, settings); });
}

}  // namespace game
