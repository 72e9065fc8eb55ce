// The engine tests' fixture: the active scene and new objects in it.
#include "TestSupport.h"

#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace enginetest {

engine::Scene& EngineTest::scene() { return engine::SceneManager::GetActiveScene(); }

engine::GameObject& EngineTest::Make(const std::string& name, engine::GameObject* parent) {
    return scene().Create(name, parent);
}

}  // namespace enginetest
