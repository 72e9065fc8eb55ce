#pragma once
// The component: what carries behaviour on a scene object, and the calls
// the host makes to it (see Object.h for the objects and the order of the
// calls). A header that only declares a component needs this one; code that
// walks or changes the objects includes Object.h, or ObjectFwd.h when the
// common calls declared there are all it makes.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "base/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {


class GameObject;
class Collider;
class Scene;
class HostImpl;
class DrawListBuilder;
class ObjectLifecycle;
class PhaseList;
class PhysicsWorld;
class RoutineScheduler;
class SceneSet;
struct RoutineNode;

namespace detail {
// Whether a component (of the class `type`) is of a kind: the kind's own
// pointer to it, or nullptr.
using KindTest = void* (*)(Component* c, const std::type_info* type);
// The first component of `object` (not being destroyed) that `isKind` takes,
// as that pointer, or nullptr (see Get<T> below).
void* FirstOfKind(const GameObject& object, KindTest isKind);
}  // namespace detail

struct PointerEvent {
    int pointerId = 0;  // 0 for the mouse, touch fingers from 1
    Vec2 position;      // screen pixels, from the lower-left corner
    // A press: how long before the end of the frame that takes it in it was
    // made (read late, it is judged at its own moment).
    double secondsBefore = 0;
};

class Component : public Trackable {
public:
    Component() = default;
    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    // Starts a routine at once (it runs up to its first wait before this returns).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Host calls.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
    virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnWorldScaleChanged() {}

protected:
    // Copies carry the settings (fields) of the original, never its identity,
    // its routines or its lifecycle state. References to other objects are
    // copied as they are.
    Component(const Component& other)
        : Trackable(other),
          enabled_(other.enabled_),
          callsUpdate_(other.callsUpdate_),
          callsFixedUpdate_(other.callsFixedUpdate_),
          callsScaleChanged_(other.callsScaleChanged_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Scene;
    friend class Host;
    friend class HostImpl;
    friend class DrawListBuilder;
    friend class ObjectLifecycle;
    friend class PhaseList;
    friend class PhysicsWorld;
    friend class RoutineScheduler;
    friend class SceneSet;
    friend GameObject& Instantiate(const GameObject&, GameObject*);
    friend void* detail::FirstOfKind(const GameObject&, detail::KindTest);
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyPending_ = false;
    bool tornDown_ = false;        // OnDisable/OnDestroy of the teardown delivered
    bool heldBack_ = false;        // created in a scene builder, calls not delivered yet
    std::uint8_t kind_ = 0;        // how the host schedules its per-frame call
    bool callsUpdate_ = true;      // the class overrides Update (else the host skips it)
    bool callsFixedUpdate_ = true; // the class overrides FixedUpdate
    bool callsScaleChanged_ = true; // the class overrides OnWorldScaleChanged
    HostImpl* host_ = nullptr;     // set while registered with a running host
    std::uint64_t order_ = 0;      // registration order with the host
    RoutineNode* routines_ = nullptr;  // the routines it owns (a list kept by the host)
};

namespace detail {
// Whether a component of a given class is a T, remembered per class: Get<T>
// runs in every physics step of some components, and a failed dynamic_cast
// is slow. (The engine runs on one thread.)
template <class T>
struct KindOf {
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
        bool is;
    };
    static inline std::vector<Entry> known;
    static T* Cast(Component* c, const std::type_info* type) {
        if (!type) return dynamic_cast<T*>(c);
        for (const Entry& e : known)
            if (e.type == type)
                return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        T* t = dynamic_cast<T*>(c);
        known.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr});
        return t;
    }
};

// KindOf<T>::Cast as a plain function (a KindTest), so that the lookup below
// runs in Object.cpp without knowing T.
template <class T>
void* IsKind(Component* c, const std::type_info* type) {
    return KindOf<T>::Cast(c, type);
}
}  // namespace detail

// object.Get<T>(): the first component of kind T on the object (not being
// destroyed), or nullptr; for code that does not include Object.h.
template <class T>
T* Get(const GameObject& object) {
    return static_cast<T*>(detail::FirstOfKind(object, &detail::IsKind<T>));
}

}  // namespace engine
