#pragma once
// Box colliders and trigger volumes.
//
// Each physics step (after every FixedUpdate of that step) the host tests the
// boxes of enabled colliders on objects active in the hierarchy. Two colliders
// touch when their boxes overlap, at least one of them is a trigger and their
// objects' layers see each other. A new contact calls OnTriggerEnter on the
// components of both objects (each with the other's collider), once; the end
// of a contact calls OnTriggerExit once. A collider that is disabled,
// deactivated or destroyed leaves its contacts silently (no exit call) and
// makes no new ones. Exits of a step are reported before its entries; the
// calls go to every component of the object that has been created and is not
// being destroyed, enabled or not (so a disabled script can wake on contact).
#include <cstring>
#include <cstdint>

#include "base/Math.h"
#include "engine/Component.h"

namespace engine {

class Collider : public Component {
public:
    Vec2 size{1, 1};    // local units, scaled by the object's world scale
    Vec2 offset{0, 0};  // local units from the object's position
    bool isTrigger = false;

    Collider() = default;
    // A copy has the settings; its place in the host's contacts and boxes,
    // and its bounds, are its own.
    Collider(const Collider& o) : Component(o), size(o.size), offset(o.offset), isTrigger(o.isTrigger) {}
    // The host forgets its contacts and box here, while it still is
    // a Collider (by ~Component it is only a Component).
    ~Collider() override;

    // Kept from one physics step to the next while neither the collider nor
    // the transforms of its object and the object's parents change (a size
    // or offset written again bit for bit the same is no change).
    Rect WorldBounds() const {
        if (boundsKnown_ && SameBits(boundsSize_, size) && SameBits(boundsOffset_, offset)) return bounds_;
        return WorkOutBounds();
    }

private:
    friend class HostImpl;
    friend class GameObject;
    friend class ObjectLifecycle;
    friend class PhysicsWorld;
    // (memcmp rather than std::bit_cast, which the browser build's library lacks;
    // both compile to one compare.)
    static bool SameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof(Vec2)) == 0; }
    Rect WorkOutBounds() const;
    mutable Rect bounds_;
    mutable Vec2 boundsSize_, boundsOffset_;  // the size and offset they were worked out for
    mutable bool boundsKnown_ = false;
    std::uint64_t serial_ = 0;  // identifies the collider in the host's contact list
    bool registered_ = false;
    bool inSweep_ = false;          // among the host's boxes of the last step
    std::uint64_t sweepStep_ = 0;   // the last step it took part in
    std::uint64_t stillStep_ = 0;   // the last step its box was the same as in the step before
};

class Physics {
public:
    // Whether objects on layer a and layer b can touch (all pairs can at first).
    static void SetLayerCollision(int a, int b, bool collide);
    static bool LayersCollide(int a, int b);
    static int StepsPerSecond();  // of game time
};

}  // namespace engine
