#pragma once
// The active scene's name, its objects by name, and an object's children
// and turn, for tests that look at a scene without building one (so they
// need not include the scene or the object class).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ObjectFwd.h"

namespace testing_scenes {

// engine::SceneManager::GetActiveScene().Name()
std::string ActiveSceneName();
// engine::SceneManager::GetActiveScene().Find(name): the first object of
// that name anywhere in the active scene, or nullptr.
engine::GameObject* FindInActiveScene(std::string_view name);
// engine::SceneManager::GetActiveScene().ForEachObject(visit): every object
// of the active scene, depth first, inactive ones included.
void ForEachInActiveScene(const std::function<void(engine::GameObject&)>& visit);
// engine::SceneManager::GetActiveScene().ForEachActiveObject(visit): the
// same, active objects only.
void ForEachActiveInActiveScene(const std::function<void(engine::GameObject&)>& visit);
// object.Children(): its direct children, in order.
std::vector<engine::GameObject*> ChildrenOf(const engine::GameObject& object);
// object.RotationZ(): its world turn, degrees counter-clockwise.
float RotationZOf(const engine::GameObject& object);

}  // namespace testing_scenes
