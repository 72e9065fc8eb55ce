#pragma once
// Scenes: a registry of builders by name, the active scene, background loads,
// and objects kept across scene changes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

class HostImpl;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }

    // A new object at the root, or as the last child of `parent`.
    GameObject& Create(std::string name, GameObject* parent = nullptr);

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    // The first object with this name anywhere in the tree (depth first), or nullptr.
    GameObject* Find(std::string_view name) const;

    // The first component of kind T on an object active in the hierarchy.
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (!found && o.ActiveInHierarchy()) found = o.Get<T>();
        });
        return found;
    }

    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    // Objects active in the hierarchy only, depth first (inactive subtrees
    // are skipped whole, at no cost per hidden object).
    void ForEachActiveObject(const std::function<void(GameObject&)>& visit) const;
    const std::vector<GameObject*>& ActiveRoots() const { return activeRoots_.Of(roots_); }

private:
    friend class GameObject;
    friend class Host;
    friend class HostImpl;
    friend GameObject& Instantiate(const GameObject&, GameObject*);
    friend HostImpl* ImplOf(const GameObject&);
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    mutable detail::ActiveObjects activeRoots_;
    HostImpl* host_ = nullptr;  // set for the scenes a host runs (not for templates)
};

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

    // The first component of kind T in the active scene or among the objects
    // kept across scene changes.
    template <class T>
    static T* FindObjectOfType();

private:
    static Scene& KeptObjects();
};

template <class T>
T* FindObjectOfType() {
    return SceneManager::FindObjectOfType<T>();
}

template <class T>
T* SceneManager::FindObjectOfType() {
    if (T* t = GetActiveScene().FindObjectOfType<T>()) return t;
    return KeptObjects().FindObjectOfType<T>();
}

}  // namespace engine
