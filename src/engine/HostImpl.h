#pragma once
// The inside of a host: the subsystems it owns (its clocks, input state,
// object lifecycle and phase lists, routine scheduler, physics world,
// scenes, tweens and resources) and the order in which a frame runs them
// (see Host::Frame). Only engine sources include this file.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clocks.h"
#include "engine/Host.h"
#include "engine/InputState.h"
#include "engine/ObjectFwd.h"
#include "engine/ObjectLifecycle.h"
#include "engine/PhysicsWorld.h"
#include "engine/ResourceStore.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneSet.h"
#include "engine/TweenSet.h"

namespace engine {

class Canvas;
class Collider;

// Component kinds the frame loop schedules apart (animators and trails run
// after every other Update).
enum ComponentKind : std::uint8_t {
    kPlainComponent = 0,
    kAnimatorComponent = 1,
    kTrailComponent = 2,
    kColliderComponent = 3,
    // What the draw list looks for.
    kSpriteRendererComponent = 4,
    kUiImageComponent = 5,
    kUiSliderComponent = 6,
    kUiTextComponent = 7,
    // Found by the frame without walking the scenes.
    kCanvasComponent = 8,
    kCameraComponent = 9,
};

enum class FramePhase { Idle, Start, Input, Physics, Update, Routines, EndOfFrame, Teardown };

class HostImpl {
public:
    HostImpl(Host& owner, PlatformServices services, HostSettings settings);
    ~HostImpl();

    Host& owner;
    PlatformServices services;
    HostSettings settings;

    // ---- Log ------------------------------------------------------------
    void Write(std::string_view line);
    int silentLoads = 0;  // inside Resources::Preload: lines are left out

    // ---- Clocks and the frame's phase ----------------------------------------
    Clocks clocks;
    FramePhase phase = FramePhase::Idle;

    // ---- Input -----------------------------------------------------------
    InputState input;
    void ApplyInput();
    GameObject* HitTest(Vec2 screen) const;
    // The outermost enabled canvases of both scenes, by sorting order (ties
    // in tree order): the order they are drawn and hit-tested in.
    struct CanvasRoot {
        const Canvas* canvas;
        GameObject* object;
    };
    std::vector<CanvasRoot> CanvasRoots() const;
    // Every registered canvas and camera, in registration order.
    std::vector<Component*> canvases, cameras;
    // Where an object stands among the objects of both scenes, depth first:
    // the active scene first, then the kept one (empty when in neither).
    std::vector<std::size_t> TreePlace(const GameObject& o) const;

    // ---- Components and lifecycle ----------------------------------------
    ObjectLifecycle lifecycle{*this};
    // From ~Collider: its contacts, its box and its pairs are forgotten.
    static void ForgetCollider(Collider& col);

    // ---- Routines ----------------------------------------------------------
    RoutineScheduler scheduler{*this};

    // ---- Physics -----------------------------------------------------------
    PhysicsWorld physics;
    void PhysicsStep();
    void RunPhysics();

    // ---- Scenes --------------------------------------------------------------
    SceneSet scenes{*this};

    // ---- Tweens ----------------------------------------------------------------
    TweenSet tweens;

    // ---- Random ----------------------------------------------------------------
    std::mt19937 random;

    // ---- Audio listener ----------------------------------------------------------
    float masterVolume = 1;
    bool audioPaused = false;

    // ---- Resources ---------------------------------------------------------------
    ResourceStore resources{*this};

    // ---- Fallback services when the backend gives none ------------------------------
    std::unique_ptr<platform::KeyValueStore> ownStore;

    // ---- Drawing -------------------------------------------------------------------------
    // Over the list's last frame, keeping its buffers.
    void BuildDrawList(platform::DrawList& list) const;
};

// The current host's inside, or null when no host exists.
HostImpl* CurrentImpl();
// The host that runs the scene of this object (or the current one).
HostImpl* ImplOf(const GameObject& o);

// The readable name of a component's type (for log lines).
std::string TypeName(const Component& c);

}  // namespace engine
