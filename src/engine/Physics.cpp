// Colliders' bounds, the layer rules and the fixed physics steps (the
// contacts are the physics world's).
#include "engine/Physics.h"

#include <cmath>

#include "engine/HostImpl.h"
#include "engine/Object.h"

namespace engine {

Collider::~Collider() { HostImpl::ForgetCollider(*this); }

// Kept bounds are forgotten by every transform write on the object or above
// it, and by a rectangle coming or going there.
Rect Collider::WorkOutBounds() const {
    const GameObject& o = gameObject();
    Vec3 p = o.Position();
    Vec3 s = o.LossyScale();
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    Rect r{cx - w / 2, cy - h / 2, w, h};
    // An interface object's place follows its rectangle's fields: never kept
    // (the object's own position is kept exactly when no rectangle places it
    // or an object above it).
    if (!o.uiRect_ && (!o.parent_ || o.positionKnown_)) {
        bounds_ = r;
        boundsSize_ = size;
        boundsOffset_ = offset;
        boundsKnown_ = true;
    }
    return r;
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
    HostImpl* h = CurrentImpl();
    if (!h || a < 0 || a > 31 || b < 0 || b > 31) return;
    h->physics.SetLayerCollision(a, b, collide);
}

bool Physics::LayersCollide(int a, int b) {
    HostImpl* h = CurrentImpl();
    if (!h || a < 0 || a > 31 || b < 0 || b > 31) return true;
    return h->physics.LayersCollide(a, b);
}

int Physics::StepsPerSecond() {
    HostImpl* h = CurrentImpl();
    return h ? h->settings.physicsStepsPerSecond : 500;
}

void HostImpl::RunPhysics() {
    double step = 1.0 / settings.physicsStepsPerSecond;
    clocks.fixedDelta = static_cast<float>(step);
    if (clocks.timeScale <= 0) return;  // the clock stands still: no steps
    if (clocks.gameTime - clocks.fixedTime > settings.maxPhysicsCatchUp)
        clocks.fixedTime = clocks.gameTime - settings.maxPhysicsCatchUp;
    clocks.fixedUnscaledDelta = static_cast<float>(step / clocks.timeScale);
    // Whole steps of game time (a hair of slack so that 500 steps fill one second).
    while (clocks.fixedTime + step <= clocks.gameTime + 1e-9) {
        clocks.fixedTime += step;
        PhysicsStep();
    }
}

void HostImpl::PhysicsStep() {
    lifecycle.steppingComponents.Run(lifecycle.nextComponentOrder - 1, [](Component& c) {
        if (ObjectLifecycle::Callable(c)) c.FixedUpdate();
    });
    physics.Step(lifecycle.activeColliders, lifecycle.nextComponentOrder - 1);
}

}  // namespace engine
