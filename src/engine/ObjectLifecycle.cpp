// The object lifecycle: components registered with the host, their calls
// (Awake, OnEnable, Start, Update, OnDisable, OnDestroy) as their state
// asks for, the phase lists they are on, and destruction at the end of the
// frame.
#include "engine/ObjectLifecycle.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Animator.h"
#include "engine/HostImpl.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace engine {

// Hands out the order number that the phase lists sort by, then settles the kind once by
// dynamic_cast, so later code only compares kind_.
void ObjectLifecycle::Register(Component& c) {
    c.host_ = &host_;
    c.order_ = nextComponentOrder++;
    if (dynamic_cast<Animator*>(&c)) c.kind_ = kAnimatorComponent;
    else if (dynamic_cast<TrailRenderer*>(&c)) c.kind_ = kTrailComponent;
    else if (dynamic_cast<SpriteRenderer*>(&c)) c.kind_ = kSpriteRendererComponent;
    else if (dynamic_cast<UiImage*>(&c)) c.kind_ = kUiImageComponent;
    else if (dynamic_cast<UiSlider*>(&c)) c.kind_ = kUiSliderComponent;
    else if (dynamic_cast<UiText*>(&c)) c.kind_ = kUiTextComponent;
    else if (dynamic_cast<Canvas*>(&c)) c.kind_ = kCanvasComponent, host_.canvases.push_back(&c);
    else if (dynamic_cast<Camera*>(&c)) c.kind_ = kCameraComponent, host_.cameras.push_back(&c);
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        c.kind_ = kColliderComponent;
        col->serial_ = host_.physics.NewSerial();
        col->registered_ = true;
    }
}

void ObjectLifecycle::Unregister(Component& c) {
    // Called from ~Component; a collider's own part was forgotten in ~Collider.
    LeavePhases(c);
    // By the time ~Component runs, the derived part is gone and a dynamic_cast to it would fail,
    // so the stored kind tells which host list holds the raw pointer.
    if (c.kind_ == kCanvasComponent || c.kind_ == kCameraComponent) {
        auto& list = c.kind_ == kCanvasComponent ? host_.canvases : host_.cameras;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c.host_ = nullptr;
}

void ObjectLifecycle::JoinPhases(Component& c) {
    enabledComponents.Add(c);
    if (!c.started_) startingComponents.Add(c);
    // Animators and trails go on their own lists even if they also ask for Update, because
    // RunUpdates calls Update for them in separate passes; on two lists they would be updated
    // twice in a frame.
    if (c.kind_ == kAnimatorComponent) animatingComponents.Add(c);
    else if (c.kind_ == kTrailComponent) trailingComponents.Add(c);
    else if (c.callsUpdate_) updatingComponents.Add(c);
    if (c.callsFixedUpdate_) steppingComponents.Add(c);
    if (c.kind_ == kColliderComponent) {
        activeColliders.Add(c);
        host_.physics.CollidersChanged();
    }
}

// Takes the component off every list without asking which ones it is on, since Remove ignores a
// component it does not hold. A phase that is being walked meets a hole and skips it.
void ObjectLifecycle::LeavePhases(Component& c) {
    enabledComponents.Remove(c);
    startingComponents.Remove(c);
    animatingComponents.Remove(c);
    trailingComponents.Remove(c);
    updatingComponents.Remove(c);
    steppingComponents.Remove(c);
    activeColliders.Remove(c);
    if (c.kind_ == kColliderComponent) host_.physics.CollidersChanged();
}

void ObjectLifecycle::CompactComponents() {
    for (PhaseList* list : {&enabledComponents, &startingComponents, &updatingComponents, &animatingComponents,
                            &trailingComponents, &steppingComponents, &activeColliders})
        list->Compact();
}

void ObjectLifecycle::Activate(Component& c) {
    if (c.heldBack_ || c.destroyPending_ || c.tornDown_) return;
    GameObject& o = *c.owner_;
    if (o.destroyPending_ || !o.ActiveInHierarchy()) return;
    // The flag goes up before the call, so an Awake that leads back here is not run a second time.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have disabled, deactivated or destroyed the component, or already led to its
    // OnEnable, so everything is asked again.
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyPending_ && !o.destroyPending_ && o.ActiveInHierarchy()) {
        c.enabledCalled_ = true;
        // Listed before OnEnable runs: if OnEnable leads to Deactivate, the component is taken off
        // the lists and nothing puts it back afterwards.
        JoinPhases(c);
        c.OnEnable();
    }
}

void ObjectLifecycle::Deactivate(Component& c) {
    if (c.kind_ == kColliderComponent) host_.physics.ForgetContacts(static_cast<Collider&>(c));
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    LeavePhases(c);
    c.OnDisable();
}

void ObjectLifecycle::Deliver(const std::vector<Component*>& created) {
    host_.physics.CollidersChanged();
    if (building) {
        for (Component* c : created) {
            c->heldBack_ = true;
            heldBack.emplace_back(*c);
        }
        return;
    }
    // Awake or OnEnable of one component may remove another of the batch, so each is looked up
    // through its Ref just before its turn.
    std::vector<Ref<Component>> refs(created.begin(), created.end());
    for (auto& r : refs)
        if (Component* c = r.get()) Activate(*c);
}

void ObjectLifecycle::HierarchyChanged(GameObject& root, bool wasActive, bool isActive) {
    (void)wasActive;
    // Objects of the subtree whose own flag is on changed state with the root.
    std::vector<Ref<Component>> touched;
    // Gathers the subtree before any call goes out, because the callbacks may add or remove
    // components and children. A child whose own flag is off was inactive before and stays so, and
    // everything below it is skipped too; the root is exempt, since its flag may be the one that
    // just changed.
    std::function<void(GameObject&, bool)> collect = [&](GameObject& o, bool isRoot) {
        if (!isRoot && !o.activeSelf_) return;
        for (auto& slot : o.components_) touched.emplace_back(*slot.component);
        for (auto& child : o.children_) collect(*child, false);
    };
    collect(root, true);
    for (auto& r : touched) {
        Component* c = r.get();
        if (!c || c->heldBack_) continue;
        // Both branches go by the state as it is now: if an earlier OnDisable switched the object
        // on again, the remaining components are left enabled.
        if (isActive) {
            Activate(*c);
        } else if (!c->owner_->ActiveInHierarchy()) {
            Deactivate(*c);
        }
    }
}

bool ObjectLifecycle::Callable(const Component& c) {
    return c.started_ && c.enabled_ && !c.destroyPending_ && !c.heldBack_ && !c.owner_->destroyPending_ &&
           c.owner_->ActiveInHierarchy();
}

void ObjectLifecycle::RunStarts() {
    // Those registered before this frame; one made by a Start starts next frame.
    startingComponents.Run(nextComponentOrder - 1, [this](Component& c) {
        if (c.started_ || !c.awoken_ || c.heldBack_ || !c.IsActiveAndEnabled()) return;
        // Set before Start, so a Start that disables and re-enables its own component does not put
        // it back on the starting list.
        c.started_ = true;
        startingComponents.Remove(c);
        c.Start();
    });
}

void ObjectLifecycle::RunUpdates() {
    // One limit serves all the passes: with nextComponentOrder at 8 it is 7, so a component
    // created by an Update gets 8 and is not met in this run, even if it is an animator.
    const std::uint64_t upTo = nextComponentOrder - 1;
    auto update = [](Component& c) {
        if (Callable(c)) c.Update();
    };
    updatingComponents.Run(upTo, update);
    animatingComponents.Run(upTo, update);
    host_.tweens.Update(host_.clocks);
    trailingComponents.Run(upTo, update);
}

// ---- Destruction ------------------------------------------------------------------------

void ObjectLifecycle::MarkDestroyAnywhere(GameObject& o) {
    if (o.destroyPending_) return;
    if (HostImpl* h = o.scene_->host_) {
        h->lifecycle.MarkDestroy(o);
        return;
    }
    // With no host there is no queue to carry out: the subtree is only flagged, and no OnDisable
    // or OnDestroy comes from here.
    std::function<void(GameObject&)> flag = [&](GameObject& x) {
        x.destroyPending_ = true;
        for (auto& c : x.children_) flag(*c);
    };
    flag(o);
}

void ObjectLifecycle::MarkDestroyAnywhere(Component& c) {
    if (c.destroyPending_) return;
    if (c.host_) {
        c.host_->lifecycle.MarkDestroy(c);
        return;
    }
    c.destroyPending_ = true;
}

void ObjectLifecycle::MarkDestroy(GameObject& o) {
    if (o.destroyPending_) return;
    host_.physics.CollidersChanged();  // its colliders leave the next step
    // The whole subtree is flagged, so Callable turns its components away at once, but only the
    // top object is queued; it owns its children and they go with it.
    std::function<void(GameObject&)> flag = [&](GameObject& x) {
        x.destroyPending_ = true;
        for (auto& c : x.children_) flag(*c);
    };
    flag(o);
    doomedObjects.emplace_back(o);
}

void ObjectLifecycle::MarkDestroy(Component& c) {
    if (c.destroyPending_) return;
    if (c.kind_ == kColliderComponent) host_.physics.CollidersChanged();
    c.destroyPending_ = true;
    doomedComponents.emplace_back(c);
}

// A component can be reached twice, by its own mark and by its object's; tornDown_ lets the calls
// happen once. OnDisable goes only to one that had OnEnable, OnDestroy only to one that had Awake.
void ObjectLifecycle::TeardownCalls(Component& c) {
    if (c.tornDown_) return;
    c.tornDown_ = true;
    if (c.kind_ == kColliderComponent) host_.physics.ForgetContacts(static_cast<Collider&>(c));
    LeavePhases(c);
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
}

void ObjectLifecycle::TeardownCalls(GameObject& o) {
    std::vector<Ref<Component>> all;
    std::function<void(GameObject&)> collect = [&](GameObject& x) {
        for (auto& slot : x.components_) all.emplace_back(*slot.component);
        for (auto& child : x.children_) collect(*child);
    };
    collect(o);
    for (auto& r : all)
        if (Component* c = r.get()) TeardownCalls(*c);
}

void ObjectLifecycle::CarryOutDestruction() {
    FramePhase saved = host_.phase;
    host_.phase = FramePhase::Teardown;
    // OnDisable and OnDestroy may mark more, which fills the emptied queues and is handled in
    // another round. After 64 rounds whatever is left waits for the next call, so objects that
    // keep creating and destroying others cannot hold the frame here forever.
    for (int round = 0; round < 64 && (!doomedObjects.empty() || !doomedComponents.empty()); ++round) {
        std::vector<Ref<GameObject>> objects = std::move(doomedObjects);
        std::vector<Ref<Component>> comps = std::move(doomedComponents);
        doomedObjects.clear();
        doomedComponents.clear();
        // The calls of the round go out before anything in it is deleted, so an OnDestroy can
        // still reach the other doomed components and objects.
        for (auto& r : comps)
            if (Component* c = r.get()) TeardownCalls(*c);
        for (auto& r : objects)
            if (GameObject* o = r.get()) TeardownCalls(*o);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            host_.scheduler.StopAllRoutines(*c);
            GameObject& o = *c->owner_;
            if (o.uiRect_ == c) {
                o.uiRect_ = nullptr;
                o.TransformChanged(GameObject::kPlaceChanged);
            }
            for (auto it = o.components_.begin(); it != o.components_.end(); ++it) {
                if (it->component.get() == c) {
                    // Moved out and its slot erased first, so the destructor runs when the
                    // component is no longer in its object's list.
                    std::unique_ptr<Component> dying = std::move(it->component);
                    o.components_.erase(it);
                    dying.reset();
                    break;
                }
            }
        }
        for (auto& r : objects) {
            GameObject* o = r.get();
            if (!o) continue;
            // Routines go before the objects they might refer to.
            std::function<void(GameObject&)> stop = [&](GameObject& x) {
                for (auto& slot : x.components_) host_.scheduler.StopAllRoutines(*slot.component);
                for (auto& child : x.children_) stop(*child);
            };
            stop(*o);
            auto& container = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
            o->Siblings().Removed(o);
            for (auto it = container.begin(); it != container.end(); ++it) {
                if (it->get() == o) {
                    std::unique_ptr<GameObject> dying = std::move(*it);
                    container.erase(it);
                    dying.reset();
                    break;
                }
            }
        }
    }
    host_.phase = saved;
}

void ObjectLifecycle::KeepAcrossLoads(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root != &object)
        host_.Write("DontDestroyOnLoad: " + object.name_ + " is not a root object; keeping its root " + root->name_);
    if (root->scene_ == host_.scenes.keptScene.get()) return;
    auto& from = root->scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() != root) continue;
        // Ownership is taken out first; erasing the entry with the pointer still in it would
        // delete the object.
        std::unique_ptr<GameObject> moved = std::move(*it);
        from.erase(it);
        // Has to come before the retagging, while root->scene_ still names the scene being left.
        root->scene_->activeRoots_.Removed(root);
        std::function<void(GameObject&)> retag = [&](GameObject& o) {
            o.scene_ = host_.scenes.keptScene.get();
            for (auto& c : o.children_) retag(*c);
        };
        retag(*moved);
        host_.scenes.keptScene->roots_.push_back(std::move(moved));
        host_.scenes.keptScene->activeRoots_.Appended(root);
        return;
    }
}

}  // namespace engine
