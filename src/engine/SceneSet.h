#pragma once
// The host's scenes: the builders by name, the active scene and the one of
// the objects kept across loads, and the loads asked for. Only engine
// sources include this file.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneManager.h"

namespace engine {

class HostImpl;

class SceneSet {
public:
    explicit SceneSet(HostImpl& host);
    ~SceneSet();

    std::map<std::string, SceneManager::Builder, std::less<>> sceneBuilders;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> keptScene;
    std::string pendingLoad;
    bool loadPending = false;
    long sceneLoads = 0;  // scenes built so far (a reload counts too)
    struct AsyncLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<AsyncLoad> asyncLoads;
    void RequestLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
    // At the end of the frame: a load asked for, or the next step of a
    // background one.
    void RunSceneChanges();
    // Both scenes, without a call to their components (the host's teardown).
    void DestroySilently();

private:
    // The old scene torn down, the new one built and its components' calls delivered.
    void SwitchScene(const std::string& name);
    HostImpl& host_;
};

}  // namespace engine
