#pragma once
// The object lifecycle: the components registered with the host, the lists
// of them that each phase of the frame calls, scene builders' held-back
// calls, and destruction at the end of the frame. Only engine sources
// include this file.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectFwd.h"
#include "engine/PhaseList.h"
#include "engine/Ref.h"

namespace engine {

class HostImpl;

class ObjectLifecycle {
public:
    explicit ObjectLifecycle(HostImpl& host) : host_(host) {}

    std::uint64_t nextComponentOrder = 1;
    // Enabled and active components, by what the frame calls them for.
    PhaseList enabledComponents;  // every one (pause and resume)
    PhaseList startingComponents;  // not started yet
    PhaseList updatingComponents;  // Update (other than animators and trails)
    PhaseList animatingComponents, trailingComponents;
    PhaseList steppingComponents;  // FixedUpdate
    PhaseList activeColliders;
    void JoinPhases(Component& c);
    void LeavePhases(Component& c);
    bool building = false;                // a scene builder is running
    std::vector<Ref<Component>> heldBack; // created in a builder, calls due after it
    void Register(Component& c);
    void Unregister(Component& c);
    // Awake (once) and OnEnable as the component's state asks for.
    void Activate(Component& c);
    void Deactivate(Component& c);
    // Delivers the calls of components created in a builder or a copy.
    void Deliver(const std::vector<Component*>& created);
    // Active-state changes of a subtree (was / is active in the hierarchy).
    void HierarchyChanged(GameObject& root, bool wasActive, bool isActive);
    // May get every-frame calls.
    static bool Callable(const Component& c);
    void RunStarts();
    void RunUpdates();

    // Destruction.
    std::vector<Ref<GameObject>> doomedObjects;
    std::vector<Ref<Component>> doomedComponents;
    void MarkDestroy(GameObject& o);
    void MarkDestroy(Component& c);
    static void MarkDestroyAnywhere(GameObject& o);  // also templates outside running scenes
    static void MarkDestroyAnywhere(Component& c);
    void KeepAcrossLoads(GameObject& o);
    void CarryOutDestruction();
    // OnDisable/OnDestroy for every component of the subtree.
    void TeardownCalls(GameObject& o);
    void TeardownCalls(Component& c);
    void CompactComponents();

private:
    HostImpl& host_;
};

}  // namespace engine
