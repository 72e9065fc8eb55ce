#include "SceneLookup.h"

#include "engine/Scene.h"

namespace testing_scenes {

std::string ActiveSceneName() { return engine::SceneManager::GetActiveScene().Name(); }

engine::GameObject* FindInActiveScene(std::string_view name) {
    return engine::SceneManager::GetActiveScene().Find(name);
}

void ForEachInActiveScene(const std::function<void(engine::GameObject&)>& visit) {
    engine::SceneManager::GetActiveScene().ForEachObject(visit);
}

}  // namespace testing_scenes
