/*
 * Ties scene names to the functions that build them, so that the scene manager can build a scene
 * when its name is asked for. A single call does it all: the catalogue's loaders go in first, then
 * one builder per name.
 */
#include "scenes/Scenes.h"

#include "data/Catalogue.h"
#include "engine/SceneManager.h"
#include "scenes/ConsentScene.h"
#include "data/SceneNames.h"
#include "scenes/GameScene.h"
#include "scenes/MoreGamesScene.h"
#include "scenes/SettingsScene.h"
#include "scenes/MenuScenes.h"

namespace game {

void RegisterGameScenes(const data::Settings& settings) {
    data::RegisterCatalogueLoaders();
    // The capture copies the settings' value. A reference would dangle, since the default argument
    // is a temporary that ends with the call, while the builder runs later.
    engine::SceneManager::Register(kConsentSceneName,
                                   [settings](engine::Scene& scene) { BuildConsentScene(scene, settings); });
    engine::SceneManager::Register(kGameSceneName,
                                   [settings](engine::Scene& scene) { BuildGameScene(scene, settings); });
    // This builder and the calibration's take only the scene, so they are passed without a lambda.
    engine::SceneManager::Register(kSettingsSceneName, BuildSettingsScene);
    engine::SceneManager::Register(kCalibrationSceneName, BuildCalibrationScene);
    engine::SceneManager::Register(kMoreGamesSceneName,
                                   [settings](engine::Scene& scene) { BuildMoreGamesScene(scene, settings); });
    engine::SceneManager::Register(kTitleSceneName,
                                   [settings](engine::Scene& scene) { BuildTitleScene(scene, settings); });
    engine::SceneManager::Register(kModesSceneName,
                                   [settings](engine::Scene& scene) { BuildModesScene(scene, settings); });
    engine::SceneManager::Register(kStorySceneName,
                                   [settings](engine::Scene& scene) { BuildStoryScene(scene, settings); });
    engine::SceneManager::Register(kFreePlaySceneName,
                                   [settings](engine::Scene& scene) { BuildFreePlayScene(scene, settings); });
}

}  // namespace game
