#pragma once
// Scenes in play: a registry of builders by name, the active scene,
// background loads, and objects kept across scene changes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;
class Scene;

// A background load. progress runs from 0 to 0.9 while the scene is being
// prepared and holds at 0.9 until allowSceneActivation is true; the scene
// then replaces the current one at the end of that frame and progress reads 1.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Builders are registered once per host, usually at start-up.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);

    // Replaces the active scene at the end of the frame. An unknown name logs
    // one line and changes nothing.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();
    // GetActiveScene().Name(), for code that only asks which scene is up.
    static const std::string& ActiveSceneName();

    // The first component of kind T in the active scene or among the objects
    // kept across scene changes.
    template <class T>
    static T* FindObjectOfType();

private:
    static Scene& KeptObjects();
    // The first component `find` gives for an object active in the
    // hierarchy, depth first, in the active scene and then among the kept
    // objects.
    static Component* FindFirst(const std::function<Component*(GameObject&)>& find);
};

template <class T>
T* FindObjectOfType() {
    return SceneManager::FindObjectOfType<T>();
}

// (A T is a Component: its header, Component.h, declares engine::Get, which
// the call finds by the object's namespace, so this header needs neither.)
template <class T>
T* SceneManager::FindObjectOfType() {
    return static_cast<T*>(FindFirst([](GameObject& o) -> Component* { return Get<T>(o); }));
}

}  // namespace engine
