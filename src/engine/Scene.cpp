// Scenes and the scene manager: the registry of builders, scene changes at
// the end of the frame, background loads and the objects kept across loads.
#include "engine/Scene.h"

#include <exception>

#include "engine/HostImpl.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

// ---- Scene ------------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)) {}

// The active list was given raw pointers to the roots, so it forgets them before they die. Roots
// go from last to first.
Scene::~Scene() {
    activeRoots_.Forget();
    while (!roots_.empty()) roots_.pop_back();
}

GameObject& Scene::Create(std::string name, GameObject* parent) {
    // The parent decides the scene: the new object joins the parent's scene even when Create is
    // called on another one.
    Scene& home = parent ? *parent->scene_ : *this;
    std::unique_ptr<GameObject> object(new GameObject(home, std::move(name)));
    GameObject& ref = *object;
    if (parent) {
        ref.parent_ = parent;
        // A child added under an object already marked for destruction is marked too, and one
        // added under an inactive parent starts inactive in the hierarchy.
        ref.destroyPending_ = parent->destroyPending_;
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
        parent->activeChildren_.Appended(&ref);
    } else {
        roots_.push_back(std::move(object));
        activeRoots_.Appended(&ref);
    }
    return ref;
}

// Gives the first match with parents before their children and roots in order, inactive objects
// included, or null. The walk cannot stop early, so later matches are passed over.
GameObject* Scene::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.Name() == name) found = &o;
    });
    return found;
}

// Walks the live lists, so `visit` must not add or remove roots or children during the walk.
void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        visit(o);
        for (auto& child : o.Children()) walk(*child);
    };
    for (auto& root : roots_) walk(*root);
}

// Goes down through the active lists only, so an inactive object hides its whole subtree from the
// visit.
void Scene::ForEachActiveObject(const std::function<void(GameObject&)>& visit) const {
    struct Walk {
        const std::function<void(GameObject&)>& visit;
        void Visit(GameObject& o) {
            visit(o);
            for (GameObject* child : o.ActiveChildren()) Visit(*child);
        }
    };
    Walk walk{visit};
    for (GameObject* root : ActiveRoots()) walk.Visit(*root);
}

// ---- Scene changes --------------------------------------------------------------------

void SceneSet::RequestLoad(const std::string& name) {
    // An unknown name leaves an earlier pending request in place.
    if (sceneBuilders.find(name) == sceneBuilders.end()) {
        host_.Write("Scene \"" + name + "\" is not registered; nothing loaded");
        return;
    }
    // Only noted here; RunSceneChanges does the switch. A second request before then replaces the
    // first.
    pendingLoad = name;
    loadPending = true;
}

std::shared_ptr<AsyncOperation> SceneSet::RequestLoadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (sceneBuilders.find(name) == sceneBuilders.end()) {
        host_.Write("Scene \"" + name + "\" is not registered; nothing loaded");
        return op;  // never progresses
    }
    asyncLoads.push_back({name, op});
    return op;
}

void SceneSet::SwitchScene(const std::string& name) {
    auto it = sceneBuilders.find(name);
    if (it == sceneBuilders.end()) return;
    SceneManager::Builder builder = it->second;  // the builder may register scenes
    // The old scene's components hear OnDisable and OnDestroy, then it goes.
    std::vector<GameObject*> roots;
    // Copied to plain pointers because the calls below run component code, which may add roots to
    // the scene's own list.
    for (auto& r : activeScene->roots_) roots.push_back(r.get());
    for (GameObject* r : roots) host_.lifecycle.TeardownCalls(*r);
    host_.lifecycle.CarryOutDestruction();
    // The new, still empty scene becomes the active one before the old objects are freed, so code
    // that asks for the active scene meanwhile does not get one being torn down.
    std::unique_ptr<Scene> old = std::move(activeScene);
    activeScene = std::make_unique<Scene>(name);
    activeScene->host_ = &host_;
    for (auto& r : old->roots_) {
        std::function<void(GameObject&)> stop = [&](GameObject& x) {
            // Routine nodes point at their owner component and are linked from it, so they must be
            // stopped while the components still exist, before old.reset().
            for (auto& slot : x.components_) host_.scheduler.StopAllRoutines(*slot.component);
            for (auto& child : x.children_) stop(*child);
        };
        stop(*r);
    }
    old.reset();
    // What the old scene held goes before the new one makes its own.
    host_.resources.ReleaseUnused();
    // A stopped clock or paused sound belongs to the scene that stopped it
    // (a pause panel): the new scene starts with both running.
    host_.clocks.timeScale = 1;
    host_.audioPaused = false;
    if (host_.services.audio) host_.services.audio->SetPaused(false);
    ++sceneLoads;

    // Components held back during the build are activated only after the builder returns, so they
    // start in a complete scene rather than a half-built one.
    host_.lifecycle.building = true;
    try {
        builder(*activeScene);
    } catch (const std::exception& e) {
        // A failed builder does not bring the old scene back: whatever was built so far stays as
        // the active scene, and its held components are still activated below.
        host_.Write("Scene \"" + name + "\" builder failed: " + e.what());
    } catch (...) {
        host_.Write("Scene \"" + name + "\" builder failed");
    }
    host_.lifecycle.building = false;
    // Moved out first, since activating a component can run code that changes the host's list.
    std::vector<Ref<Component>> held = std::move(host_.lifecycle.heldBack);
    host_.lifecycle.heldBack.clear();
    for (auto& r : held) {
        Component* c = r.get();
        // The component may have been destroyed since it was held back, for instance by one
        // activated earlier in this loop.
        if (!c) continue;
        c->heldBack_ = false;
        host_.lifecycle.Activate(*c);
    }
}

// Makes at most one switch per call, and a direct load goes before any background load.
void SceneSet::RunSceneChanges() {
    if (loadPending) {
        // The flag is cleared and the name copied before the switch, so a scene that asks for
        // another load while it is built leaves a fresh request for the next call.
        loadPending = false;
        std::string name = pendingLoad;
        SwitchScene(name);
        return;  // a background load goes on next frame
    }
    if (asyncLoads.empty()) return;
    AsyncLoad& load = asyncLoads.front();
    AsyncOperation& op = *load.op;
    if (op.progress < 0.9f) {
        // From 0 the progress reads 0.3, 0.6 and 0.9 over three calls, and the fourth may switch.
        // The cap matters because 0.6f + 0.3f comes out slightly above 0.9f.
        op.progress = std::min(0.9f, op.progress + 0.3f);
        return;
    }
    // A load whose activation is held off stays at the front, so the loads queued behind it wait
    // as well.
    if (!op.allowSceneActivation) return;
    // Copied and taken off the queue before the switch: the builder may queue another load, and
    // that could leave `load` dangling.
    AsyncLoad done = load;
    asyncLoads.erase(asyncLoads.begin());
    SwitchScene(done.name);
    // Marked done only after the builder has run, so whoever watches the operation finds the new
    // scene in place.
    done.op->progress = 1;
    done.op->isDone = true;
}

SceneSet::SceneSet(HostImpl& host) : host_(host) {}

SceneSet::~SceneSet() = default;

// Frees both scenes without going through the lifecycle, so nothing here sends the teardown calls
// that SwitchScene makes.
void SceneSet::DestroySilently() {
    for (std::unique_ptr<Scene>* scene : {&activeScene, &keptScene}) {
        if (!*scene) continue;
        (*scene)->activeRoots_.Forget();
        (*scene)->roots_.clear();
        scene->reset();
    }
}

// ---- SceneManager -------------------------------------------------------------------------

void SceneManager::Register(std::string name, Builder builder) {
    // Registering a name again replaces its builder. Without a current host the call does nothing.
    if (HostImpl* h = CurrentImpl()) h->scenes.sceneBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    HostImpl* h = CurrentImpl();
    return h && h->scenes.sceneBuilders.find(name) != h->scenes.sceneBuilders.end();
}

void SceneManager::LoadScene(const std::string& name) {
    if (HostImpl* h = CurrentImpl()) h->scenes.RequestLoad(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (HostImpl* h = CurrentImpl()) return h->scenes.RequestLoadAsync(name);
    // A fresh operation rather than null, so the caller can read it without a test.
    return std::make_shared<AsyncOperation>();
}

Scene& SceneManager::GetActiveScene() {
    HostImpl* h = CurrentImpl();
    if (!h) {
        // Without a host callers still get a valid reference, to one empty scene shared by all
        // such calls.
        static Scene none("None");
        return none;
    }
    return *h->scenes.activeScene;
}

const std::string& SceneManager::ActiveSceneName() { return GetActiveScene().Name(); }

// Searches the active scene first, then the kept objects, so a match in the scene wins. Inactive
// objects are skipped, and `find` is not called again once it has returned a component.
Component* SceneManager::FindFirst(const std::function<Component*(GameObject&)>& find) {
    for (Scene* scene : {&GetActiveScene(), &KeptObjects()}) {
        Component* found = nullptr;
        scene->ForEachObject([&](GameObject& o) {
            if (!found && o.ActiveInHierarchy()) found = find(o);
        });
        if (found) return found;
    }
    return nullptr;
}

Scene& SceneManager::KeptObjects() {
    HostImpl* h = CurrentImpl();
    if (!h) {
        static Scene none("None");
        return none;
    }
    return *h->scenes.keptScene;
}

}  // namespace engine
