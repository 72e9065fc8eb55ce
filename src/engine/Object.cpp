// Scene objects and components: the tree, the transform, and the lifecycle
// calls the host makes when they change.
#include "engine/Object.h"

#include <cmath>
#include <iterator>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/HostImpl.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace engine {

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && owner_ && !owner_->destroyPending_ && owner_->ActiveInHierarchy();
}

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Counter-clockwise: (1, 0) turned by 90 becomes (0, 1). Zero degrees returns the point exactly,
// without rounding from sine and cosine.
Vec2 Rotate(Vec2 p, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace

// __cxa_demangle returns a malloc'ed buffer, which is why it is released with free. When it fails
// the mangled name is used, and freeing null does nothing.
std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return out;
}

// Null when the object's scene has no host, so callers test the result.
HostImpl* ImplOf(const GameObject& o) {
    if (HostImpl* h = o.GetScene().host_) return h;
    return nullptr;
}

// ---- Component --------------------------------------------------------------

Component::~Component() {
    // StartRoutine refuses a component without a host, so there are no routines to stop in that
    // case.
    if (host_) {
        host_->scheduler.StopAllRoutines(*this);
        host_->lifecycle.Unregister(*this);
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While a scene builder holds the component back only the flag changes; its first calls come
    // when the builder returns.
    if (!host_ || heldBack_) return;
    if (enabled) {
        // Enabling a component on an inactive object makes no call yet. SetActive reports the
        // change to the lifecycle once the object becomes active.
        if (owner_->ActiveInHierarchy() && !destroyPending_ && !owner_->destroyPending_) host_->lifecycle.Activate(*this);
    } else {
        host_->lifecycle.Deactivate(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    // Release hands the coroutine over to this function, so a refusal has to destroy the handle
    // itself or its frame would leak.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    HostImpl* host = host_ ? host_ : CurrentImpl();
    // The current host serves only to log the refusal; a routine is not started on a host the
    // component does not belong to.
    if (!host || !host_) {
        if (host) host->Write("StartRoutine: " + TypeName(*this) + " is not in a running scene");
        h.destroy();
        return {};
    }
    return host->scheduler.StartRoutine(*this, h);
}

void Component::StopRoutine(RoutineId id) {
    if (host_) host_->scheduler.StopRoutine(*this, id);
}

void Component::StopAllRoutines() {
    if (host_) host_->scheduler.StopAllRoutines(*this);
}

// ---- Active objects of a list -------------------------------------------------

namespace detail {

// Adding at the end is right only because the owner also appends the object to its full list. A
// stale list needs nothing, since Of rebuilds it.
void ActiveObjects::Appended(GameObject* o) {
    if (!stale_ && o->ActiveSelf()) items_.push_back(o);
}

void ActiveObjects::Removed(GameObject* o) {
    if (stale_) return;
    // Newest first: the object removed is most often one of the last.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (*it == o) {
            // A reverse iterator's base() is one element further on. In {A, B, C} with the
            // iterator on B, its base() is C, and stepping once more gives B, the one to erase.
            items_.erase(std::next(it).base());
            return;
        }
}

// Switching off keeps the order of the rest, so the object is just taken out. Switching on marks
// the list stale, and several switches in a row cost one rebuild at the next Of.
void ActiveObjects::Switched(GameObject* o, bool active) {
    if (active) {
        // Its place among the others is found when the list is next read.
        items_.clear();
        stale_ = true;
    } else {
        Removed(o);
    }
}

const std::vector<GameObject*>& ActiveObjects::Of(const std::vector<std::unique_ptr<GameObject>>& all) {
    if (stale_) {
        items_.clear();
        for (auto& o : all)
            if (o->ActiveSelf()) items_.push_back(o.get());
        stale_ = false;
    }
    return items_;
}

}  // namespace detail

// ---- GameObject ----------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    MarkDead();
    // Children first, then this object's components, newest first.
    activeChildren_.Forget();
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
}

// Depends on parent_ and scene_, so code that moves an object must call it before changing them
// for the old list and after for the new one.
detail::ActiveObjects& GameObject::Siblings() const {
    return parent_ ? parent_->activeChildren_ : scene_->activeRoots_;
}

// Drops the kept world values of this object and then of its whole subtree. The position goes
// whatever the parts are, which is why kPlaceChanged can be 0.
void GameObject::TransformChanged(std::uint8_t parts) {
    positionKnown_ = false;
    if (parts & kRotationChanged) rotationKnown_ = false;
    if (parts & kScaleChanged) scaleKnown_ = false;
    for (auto& slot : components_) {
        if (slot.collider) {
            slot.collider->boundsKnown_ = false;
            continue;
        }
        if (!(parts & kScaleChanged)) continue;  // a move is told to nobody
        Component* c = slot.component.get();
        // The callback runs inside the loop over components_, so it must not add or remove
        // components or touch the tree. This object's own kept values are already dropped, so it
        // reads the new scale.
        if (c->host_ && c->callsScaleChanged_ && c->awoken_ && !c->destroyPending_ && !c->tornDown_)
            c->OnWorldScaleChanged();
    }
    // The walk does not stop where values are already unknown. WorkOutScale and WorkOutRotation
    // keep a value only for the object asked, so a child can hold one while its parent holds none.
    for (auto& child : children_) child->TransformChanged(parts);
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (HostImpl* host = scene_->host_) host->physics.CollidersChanged();
}

// Works from the top down: each child reads the flag its parent has just stored. An unchanged flag
// ends the branch, since nothing below can differ. No lifecycle calls are made here; SetActive and
// SetParent compare the flag before and after and make them once.
void GameObject::RefreshActiveInHierarchy() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (HostImpl* host = scene_->host_) host->physics.CollidersChanged();
    // Children switched off themselves stay inactive whatever their parent does.
    for (auto& child : children_)
        if (child->activeSelf_) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    Siblings().Switched(this, active);
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy_;
    // Reported after the whole subtree has its new flags. Switching an object under an inactive
    // parent leaves was and now both false, so nothing is reported.
    if (HostImpl* host = scene_->host_; host && was != now) host->lifecycle.HierarchyChanged(*this, was, now);
}

// Inactive children and children waiting for destruction are found too.
GameObject* GameObject::Find(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name_ == childName) return c.get();
    return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so an object is also refused as its own parent. A
    // cycle would make every walk up the tree endless.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            if (HostImpl* h = ImplOf(*this)) h->Write("SetParent: " + name_ + " cannot go under its own child");
            return;
        }
    }
    // The world position and active state are read before the move, because both depend on the old
    // parent.
    Vec3 world = Position();
    bool was = ActiveInHierarchy();
    // Take this object out of its container.
    std::vector<std::unique_ptr<GameObject>>& from = parent_ ? parent_->children_ : scene_->roots_;
    // Taken while parent_ still names the old parent; afterwards Siblings would give the new list.
    detail::ActiveObjects& fromActive = Siblings();
    std::unique_ptr<GameObject> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    if (!self) return;
    fromActive.Removed(this);
    Scene* target = parent ? parent->scene_ : scene_;
    parent_ = parent;
    if (target != scene_) {
        // Each object stores its own scene pointer, so a move to another scene has to visit the
        // whole subtree.
        std::function<void(GameObject&)> move = [&](GameObject& o) {
            o.scene_ = target;
            for (auto& c : o.children_) move(*c);
        };
        move(*this);
    }
    (parent ? parent->children_ : target->roots_).push_back(std::move(self));
    Siblings().Appended(this);
    RefreshActiveInHierarchy();
    // The local values are the same, but the new parent gives them other world values, so
    // everything kept is dropped before SetPosition reads it.
    TransformChanged();
    // SetPosition works out a new local position: an object at x = 5 put under an unscaled,
    // unrotated parent at x = 2 gets local x = 3.
    if (keepWorldPosition) SetPosition(world);
    bool now = ActiveInHierarchy();
    if (HostImpl* host = scene_->host_; host && was != now) host->lifecycle.HierarchyChanged(*this, was, now);
}

// A rectangle on the object overrides its local position. A root returns its local position
// directly and keeps nothing, since there is nothing to work out.
Vec3 GameObject::WorkOutPosition() const {
    if (uiRect_) return static_cast<const UiRect*>(uiRect_)->ScreenPosition();
    if (!parent_) return localPosition_;
    if (positionKnown_) return worldPosition_;
    Vec3 p = parent_->TransformPoint(localPosition_);
    // Kept unless a rectangle places the parent or an object above it (the
    // parent has just worked its own position out: it kept it, or it is a root).
    if (!parent_->uiRect_ && (!parent_->parent_ || parent_->positionKnown_)) {
        worldPosition_ = p;
        positionKnown_ = true;
    }
    return p;
}

void GameObject::SetPosition(Vec3 world) {
    if (uiRect_) {
        auto* rect = static_cast<UiRect*>(uiRect_);
        // The move is applied as a difference on the screen, divided by the scale of the nearest
        // canvas above: from x = 100 to 160 at scale 2 the anchored position grows by 30. The z of
        // the target is not used.
        Vec3 now = rect->ScreenPosition();
        float scale = 1;
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* canvas = o->Get<Canvas>()) {
                scale = canvas->ScaleFactor();
                break;
            }
        // Avoids dividing by zero when the canvas has no scale.
        if (scale == 0) scale = 1;
        rect->anchoredPosition = rect->anchoredPosition + Vec2{(world.x - now.x) / scale, (world.y - now.y) / scale};
        return;
    }
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    TransformChanged(kPlaceChanged);
}

// Multiplies axis by axis without regard to rotation: scales 2 and 3 on the way up give 6.
Vec3 GameObject::WorkOutScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) s = s.Scaled(p->localScale_);
    worldScale_ = s;
    scaleKnown_ = true;
    return s;
}

// A plain sum that is not wrapped: 350 under a parent at 20 gives 370.
float GameObject::WorkOutRotation() const {
    float r = 0;
    for (const GameObject* o = this; o; o = o->parent_) r += o->localRotationZ_;
    worldRotation_ = r;
    rotationKnown_ = true;
    return r;
}

// The parent's rotation is taken off: 90 under a parent at 30 is stored as 60.
void GameObject::SetRotationZ(float degrees) {
    localRotationZ_ = parent_ ? degrees - parent_->RotationZ() : degrees;
    TransformChanged(kRotationChanged);
}

// Scales, then rotates, then moves. With scale 2, rotation 90 and origin (5, 5), the local point
// (1, 0) becomes (2, 0), then (0, 2), then (5, 7). Rotation leaves z alone.
Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec3 scale = LossyScale();
    Vec2 p = Rotate({local.x * scale.x, local.y * scale.y}, RotationZ());
    Vec3 origin = Position();
    return {origin.x + p.x, origin.y + p.y, origin.z + local.z * scale.z};
}

// Undoes TransformPoint in reverse order: (5, 7) from that example becomes (0, 2), then (2, 0),
// then (1, 0).
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 origin = Position();
    Vec3 scale = LossyScale();
    Vec2 p = Rotate({world.x - origin.x, world.y - origin.y}, -RotationZ());
    // An axis scaled to 0 has no inverse; it gives 0 instead of an infinite local coordinate that
    // would spread through the tree.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(p.x, scale.x), div(p.y, scale.y), div(world.z - origin.z, scale.z)};
}

void GameObject::Attach(std::unique_ptr<Component> component, Cloner cloner) {
    Component& c = *component;
    c.owner_ = this;
    // Only the first rectangle on an object places it; later ones do not replace it.
    if (!uiRect_ && dynamic_cast<UiRect*>(&c)) {
        uiRect_ = &c;
        TransformChanged(kPlaceChanged);  // placed by the rectangle from now on
    }
    const std::type_info* type = &typeid(c);
    // The collider pointer is stored in the slot so that TransformChanged can reach it without a
    // cast for every component.
    Collider* box = detail::KindOf<Collider>::Cast(&c, type);
    // The slot is added before any lifecycle call, so the component can already be found with Get
    // when Awake runs. The reference c stays good because only the pointer moves.
    components_.push_back(Slot{std::move(component), cloner, type, box});
    HostImpl* host = scene_->host_;
    if (!host) return;
    host->lifecycle.Register(c);
    if (host->lifecycle.building) {
        c.heldBack_ = true;
        host->lifecycle.heldBack.emplace_back(c);
        return;
    }
    if (ActiveInHierarchy() && !destroyPending_) host->lifecycle.Activate(c);
}

// ---- Copies, destruction, kept objects ------------------------------------------

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    HostImpl* host = CurrentImpl();
    // The copy goes to the parent's scene, else the current host's active scene, else the scene of
    // the original.
    Scene* scene = parent ? &parent->GetScene() : (host ? host->scenes.activeScene.get() : nullptr);
    if (!scene) scene = &original.GetScene();
    HostImpl* sceneHost = scene->host_;
    HostImpl* logTo = sceneHost ? sceneHost : host;
    std::vector<Component*> created;
    // The whole tree is built first; the calls come after, in tree order.
    std::function<GameObject&(const GameObject&, GameObject*)> copy = [&](const GameObject& src,
                                                                         GameObject* under) -> GameObject& {
        GameObject& o = scene->Create(src.name_, under);
        o.tag_ = src.tag_;
        o.layer_ = src.layer_;
        if (o.activeSelf_ != src.activeSelf_) {
            // Set directly, not through SetActive, which would report to the lifecycle while the
            // tree is half built. The sibling list and the hierarchy flag are still brought up to
            // date here.
            o.activeSelf_ = src.activeSelf_;
            o.Siblings().Switched(&o, o.activeSelf_);
            o.RefreshActiveInHierarchy();
        }
        // Local values are copied, so under a different parent the copy stands elsewhere in the
        // world.
        o.localPosition_ = src.localPosition_;
        o.localScale_ = src.localScale_;
        o.localRotationZ_ = src.localRotationZ_;
        o.TransformChanged();
        for (auto& slot : src.components_) {
            if (slot.component->destroyPending_) continue;
            if (!slot.cloner) {
                if (logTo)
                    logTo->Write("Instantiate: " + TypeName(*slot.component) + " on " + src.name_ +
                                 " cannot be copied; left out");
                continue;
            }
            std::unique_ptr<Component> made = slot.cloner(*slot.component);
            // The slot is filled by hand because Attach would activate the component at once,
            // before its later siblings and children exist.
            Component& c = *made;
            c.owner_ = &o;
            if (!o.uiRect_ && dynamic_cast<UiRect*>(&c)) o.uiRect_ = &c;
            Collider* box = slot.collider ? detail::KindOf<Collider>::Cast(&c, slot.type) : nullptr;
            o.components_.push_back(GameObject::Slot{std::move(made), slot.cloner, slot.type, box});
            created.push_back(&c);
        }
        for (auto& child : src.children_) {
            if (child->destroyPending_) continue;
            copy(*child, &o);
        }
        return o;
    };
    GameObject& root = copy(original, parent);
    if (sceneHost) {
        // Registering all of them first means that every copied component is registered before
        // Deliver handles the first.
        for (Component* c : created) sceneHost->lifecycle.Register(*c);
        sceneHost->lifecycle.Deliver(created);
    }
    return root;
}

// Outside a scene builder, Awake and OnEnable have already run when the position is set, so they
// see the place copied from the original.
GameObject& Instantiate(const GameObject& original, Vec3 worldPosition, GameObject* parent) {
    GameObject& o = Instantiate(original, parent);
    o.SetPosition(worldPosition);
    return o;
}

void Destroy(GameObject& object) { ObjectLifecycle::MarkDestroyAnywhere(object); }

void Destroy(Component& component) { ObjectLifecycle::MarkDestroyAnywhere(component); }

void DontDestroyOnLoad(GameObject& object) {
    if (HostImpl* host = ImplOf(object)) host->lifecycle.KeepAcrossLoads(object);
}

// Returns the pointer that the test itself gives, since a cast to the wanted kind may change the
// address. Components waiting for destruction are passed over.
void* detail::FirstOfKind(const GameObject& object, KindTest isKind) {
    for (auto& slot : object.components_)
        if (!slot.component->destroyPending_)
            if (void* c = isKind(slot.component.get(), slot.type)) return c;
    return nullptr;
}

const std::shared_ptr<Life>& LifeOf(const GameObject& object) { return object.life(); }

// These forward to the methods, so code that includes only ObjectFwd.h can use an object without
// its full class.
const std::string& Name(const GameObject& object) { return object.Name(); }
bool ActiveSelf(const GameObject& object) { return object.ActiveSelf(); }
bool ActiveInHierarchy(const GameObject& object) { return object.ActiveInHierarchy(); }
void SetActive(GameObject& object, bool active) { object.SetActive(active); }
GameObject* Parent(const GameObject& object) { return object.Parent(); }
GameObject* FindChild(const GameObject& object, std::string_view childName) { return object.Find(childName); }
Vec3 Position(const GameObject& object) { return object.Position(); }
void SetPosition(GameObject& object, Vec3 world) { object.SetPosition(world); }
Vec3 LocalScale(const GameObject& object) { return object.LocalScale(); }
void SetLocalScale(GameObject& object, Vec3 scale) { object.SetLocalScale(scale); }
Vec3 LossyScale(const GameObject& object) { return object.LossyScale(); }

}  // namespace engine
