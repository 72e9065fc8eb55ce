#pragma once
// The active ones among a list of objects, kept by an object for its
// children and by a scene for its roots. Only the engine's own headers
// include this file.
#include <memory>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
// The active ones among a list of objects (a parent's children, a scene's
// roots), in the list's order: kept up to date as objects are added, removed
// and switched off, and gathered anew only after an object of the list is
// switched back on. Walks that skip inactive subtrees (drawing, finding the
// camera and the canvases) go through it, so a thousand hidden notes under
// one parent cost them nothing.
class ActiveObjects {
public:
    void Appended(GameObject* o);
    void Removed(GameObject* o);
    void Switched(GameObject* o, bool active);
    void Forget() { items_.clear(), stale_ = true; }
    const std::vector<GameObject*>& Of(const std::vector<std::unique_ptr<GameObject>>& all);

private:
    std::vector<GameObject*> items_;
    bool stale_ = false;
};
}  // namespace detail

}  // namespace engine
