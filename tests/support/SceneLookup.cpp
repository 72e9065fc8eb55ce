/*
 * Forwards to the active scene, fetched anew on each call, or to the object given, so that callers
 * get by with the light header.
 */
#include "SceneLookup.h"

#include "engine/Object.h"
#include "engine/Scene.h"

namespace testing_scenes {

std::string ActiveSceneName() { return engine::SceneManager::GetActiveScene().Name(); }

engine::GameObject* FindInActiveScene(std::string_view name) {
    return engine::SceneManager::GetActiveScene().Find(name);
}

void ForEachInActiveScene(const std::function<void(engine::GameObject&)>& visit) {
    engine::SceneManager::GetActiveScene().ForEachObject(visit);
}

void ForEachActiveInActiveScene(const std::function<void(engine::GameObject&)>& visit) {
    engine::SceneManager::GetActiveScene().ForEachActiveObject(visit);
}

// The pointers are borrowed and the object keeps its children; the vector is a snapshot, so
// children added later do not appear in it.
std::vector<engine::GameObject*> ChildrenOf(const engine::GameObject& object) {
    std::vector<engine::GameObject*> children;
    for (const auto& child : object.Children()) children.push_back(child.get());
    return children;
}

float RotationZOf(const engine::GameObject& object) { return object.RotationZ(); }

}  // namespace testing_scenes
