#pragma once
// A scene: its tree of objects, and the finding of components in it (the
// scenes in play are reached through SceneManager.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ActiveObjects.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"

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

    // The first component of kind T on an object active in the hierarchy
    // (code that calls it includes Object.h).
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachObject([&](auto& o) {
            if (!found && o.ActiveInHierarchy()) found = o.template Get<T>();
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
    friend class ObjectLifecycle;
    friend class SceneSet;
    friend GameObject& Instantiate(const GameObject&, GameObject*);
    friend HostImpl* ImplOf(const GameObject&);
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    mutable detail::ActiveObjects activeRoots_;
    HostImpl* host_ = nullptr;  // set for the scenes a host runs (not for templates)
};

}  // namespace engine
