#pragma once
// Scene objects and the components that hang on them.
//
// A GameObject is a node of the scene tree: a name, a tag, a layer, an active
// flag, a parent and children, and a transform (position relative to the
// parent, local scale, z rotation in degrees). Components carry all
// behaviour; the host calls them at fixed moments:
//
//   Awake        once, when the component exists on an object active in the
//                hierarchy (at Add, at Instantiate, or at its first activation)
//   OnEnable     each time it becomes enabled and active in the hierarchy
//   Start        once, before its first Update; a component created during a
//                frame starts at the beginning of the next one
//   FixedUpdate  every physics step (none while the clock rate is 0)
//   Update       every frame
//   OnDisable    each time it stops being enabled and active in the hierarchy
//   OnDestroy    once, when the destruction is carried out (end of frame)
//   OnTriggerEnter / OnTriggerExit   contacts of this object's colliders
//   OnPointerDown / OnPointerUp      a pointer on this interface object
//   OnApplicationPause(true/false)   the app goes to the background / returns
//   OnWorldScaleChanged  the world scale of its object may have changed (a
//                scale set on it or above it, a new parent); only once it
//                is awake and not being destroyed. It may change the
//                component's own fields, never the tree or a transform.
//
// Destroy() marks an object or component; from then on it gets no calls, and
// at the end of the frame it is torn down (OnDisable if enabled, OnDestroy,
// routines dropped) and every Ref to it reads empty.
//
// Inside a scene builder, Awake and OnEnable are held back until the builder
// returns and then delivered in creation order, so a builder can fill in a
// component's fields after Add<T>() the way a scene file would. Outside
// builders, Add<T>() on an active object and Instantiate() call them at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/Math.h"
#include "engine/ActiveObjects.h"
#include "engine/Component.h"
#include "engine/ObjectFwd.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Scene;
class HostImpl;


class GameObject : public Trackable {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0 to 31 (see Physics::SetLayerCollision).
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyPending() const { return destroyPending_; }

    // Tree.
    GameObject* Parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the scene's root). With
    // keepWorldPosition the world position stays; scale and rotation stay local.
    void SetParent(GameObject* parent, bool keepWorldPosition = true);
    size_t ChildCount() const { return children_.size(); }
    GameObject& GetChild(size_t index) const { return *children_.at(index); }
    // The first direct child with this name, or nullptr.
    GameObject* Find(std::string_view childName) const;
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    Scene& GetScene() const { return *scene_; }

    // Transform. Positions are world units; an interface object's position is
    // in screen pixels (see UiRect).
    Vec3 Position() const {  // world
        if (!uiRect_ && positionKnown_) return worldPosition_;
        return WorkOutPosition();
    }
    void SetPosition(Vec3 world);
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 local) {
        localPosition_ = local;
        TransformChanged(kPlaceChanged);
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) {
        localScale_ = scale;
        TransformChanged(kScaleChanged);
    }
    // World scale: the product of the scales up the tree.
    Vec3 LossyScale() const { return scaleKnown_ ? worldScale_ : WorkOutScale(); }
    // World, degrees counter-clockwise.
    float RotationZ() const { return rotationKnown_ ? worldRotation_ : WorkOutRotation(); }
    void SetRotationZ(float degrees);
    float LocalRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) {
        localRotationZ_ = degrees;
        TransformChanged(kRotationChanged);
    }
    // Whether a UiRect places this object on the screen.
    // Local point of this object to world, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        // Classes that keep the empty Update or FixedUpdate cost nothing per frame or step.
        Component& base = ref;
        base.callsUpdate_ = OverridesUpdate<T>();
        base.callsFixedUpdate_ = OverridesFixedUpdate<T>();
        base.callsScaleChanged_ = OverridesScaleChanged<T>();
        Cloner cloner = nullptr;
        if constexpr (std::is_copy_constructible_v<T>) {
            cloner = [](const Component& c) -> std::unique_ptr<Component> {
                return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
            };
        }
        Attach(std::move(component), cloner);
        return ref;
    }
    // The first component of kind T on this object (not being destroyed), or nullptr.
    template <class T>
    T* Get() const {
        for (auto& slot : components_)
            if (!slot.component->destroyPending_)
                if (auto* c = detail::KindOf<T>::Cast(slot.component.get(), slot.type)) return c;
        return nullptr;
    }
    template <class T>
    T& GetOrAdd() {
        if (T* c = Get<T>()) return *c;
        return Add<T>();
    }
    // Depth first, this object first, inactive objects included.
    template <class T>
    T* GetInChildren() const {
        if (T* c = Get<T>()) return c;
        for (auto& child : children_)
            if (T* c = child->GetInChildren<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& slot : components_)
            if (!slot.component->destroyPending_)
                if (auto* c = detail::KindOf<T>::Cast(slot.component.get(), slot.type)) out.push_back(c);
        return out;
    }
    size_t ComponentCount() const { return components_.size(); }
    Component& GetComponentAt(size_t index) const { return *components_.at(index).component; }

private:
    friend class Scene;
    friend class Host;
    friend class HostImpl;
    friend class Component;
    friend class Collider;
    friend class DrawListBuilder;
    friend class ObjectLifecycle;
    friend class PhysicsWorld;
    friend class SceneSet;
    friend GameObject& Instantiate(const GameObject&, GameObject*);
    friend void* detail::FirstOfKind(const GameObject&, detail::KindTest);
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    // Whether T has its own Update / FixedUpdate. A private override cannot
    // be seen from here, and counts as one.
    template <class T>
    static constexpr bool OverridesUpdate() {
        if constexpr (requires { &T::Update; })
            return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        else
            return true;
    }
    template <class T>
    static constexpr bool OverridesFixedUpdate() {
        if constexpr (requires { &T::FixedUpdate; })
            return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        else
            return true;
    }
    template <class T>
    static constexpr bool OverridesScaleChanged() {
        if constexpr (requires { &T::OnWorldScaleChanged; })
            return !std::is_same_v<decltype(&T::OnWorldScaleChanged), void (Component::*)()>;
        else
            return true;
    }
    struct Slot {
        std::unique_ptr<Component> component;
        Cloner cloner;
        const std::type_info* type = nullptr;  // the component's own class
        Collider* collider = nullptr;           // the component, when it is a collider
    };
    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component, Cloner cloner);
    // After activeSelf_ or the parent changed: this object's and its
    // subtree's activeInHierarchy_.
    void RefreshActiveInHierarchy();
    // What a transform write changed, for this object and its subtree.
    enum TransformParts : std::uint8_t {
        kPlaceChanged = 0,         // positions only
        kRotationChanged = 1,      // rotations too
        kScaleChanged = 2,         // scales too
        kAllChanged = 3,
    };
    // The world place of this object and its subtree moved: the colliders
    // there work their bounds out again, the world transforms kept are
    // worked out anew (rotation and scale only when they changed), and a
    // changed scale is told to the components that ask for it.
    void TransformChanged(std::uint8_t parts = kAllChanged);
    Vec3 WorkOutPosition() const;
    Vec3 WorkOutScale() const;
    float WorkOutRotation() const;
    // The list of active objects that this object belongs to (its parent's
    // children or its scene's roots).
    detail::ActiveObjects& Siblings() const;
    const std::vector<GameObject*>& ActiveChildren() const { return activeChildren_.Of(children_); }

    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<Slot> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ here and on every ancestor
    bool destroyPending_ = false;
    mutable detail::ActiveObjects activeChildren_;
    Vec3 localPosition_;
    Vec3 localScale_ = Vec3::One();
    float localRotationZ_ = 0;
    Component* uiRect_ = nullptr;  // the UiRect that places this object on the screen, if any
    // The world transform, worked out on first use after a change (see
    // TransformChanged). An object placed by a UiRect, or under one, works
    // its position out every time: the rectangle's fields can change freely.
    mutable Vec3 worldPosition_, worldScale_;
    mutable float worldRotation_ = 0;
    mutable bool positionKnown_ = false, scaleKnown_ = false, rotationKnown_ = false;
};

// Instantiate, Destroy, DontDestroyOnLoad and the common calls as free
// functions: see ObjectFwd.h; Get<T>(object): see Component.h.

}  // namespace engine
