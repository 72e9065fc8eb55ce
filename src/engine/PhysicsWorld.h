#pragma once
// The host's physics world: the layer rules, the colliders' boxes of the
// last step and the contacts between them. Only engine sources include this
// file.
//
// A step reads the boxes of the colliders that take part, finds the pairs
// that touch and tells the objects whose contacts began or ended. Between
// steps it keeps what it can (which colliders take part, the boxes that
// stood still and their pairs); anything that lets a collider join or leave
// the step, or changes a layer or a layer rule, calls CollidersChanged().
#include <array>
#include <cstdint>
#include <vector>

#include "base/Math.h"
#include "engine/Ref.h"

namespace engine {

class Collider;
class PhaseList;

class PhysicsWorld {
public:
    PhysicsWorld() { layerMasks_.fill(0xFFFFFFFFu); }

    // Whether objects on layer a and layer b can touch (both 0 to 31).
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (layerMasks_[a] >> b) & 1u; }

    // The number that identifies a new collider in the contacts.
    std::uint64_t NewSerial() { return nextSerial_++; }

    // A collider may have joined or left the step (enabled, disabled,
    // activated, destroyed, delivered by a scene builder), or a layer or a
    // layer rule changed: the next step looks at every collider again.
    void CollidersChanged() { settled_ = false; }

    // One step over the colliders of the list (those registered up to `upTo`).
    void Step(PhaseList& colliders, std::uint64_t upTo);

    // A collider switched off leaves its contacts silently.
    void ForgetContacts(const Collider& c);
    // A collider being destroyed: its contacts, its box and its pairs too.
    void Forget(Collider& c);

private:
    struct Contact {
        std::uint64_t a, b;  // serials, a < b
        Ref<Collider> ca, cb;
    };
    // A collider's box as the step's contact search sees it.
    struct Box {
        Collider* collider;  // null: destroyed since the step
        Rect r;
        float lo, hi;  // the box's extent along the still boxes' axis
        std::uint64_t serial;
        std::uint32_t sees;   // the layers this box's layer touches
        std::uint32_t layer;  // this box's layer, as a bit
        bool trigger;
        bool moved;  // not the same box as in the step before (or new there)
    };
    // Two boxes that overlap and see each other, a's serial below b's.
    struct Pair {
        std::uint64_t a, b;
        Collider *ca, *cb;
    };
    // Kept between steps so that a step allocates nothing in the usual case.
    struct Scratch {
        std::vector<Collider*> newcomers;
        std::vector<std::uint32_t> moved;  // places in boxes_
        std::vector<Box> movers;           // the boxes that moved, sorted along the axis
        std::vector<Pair> now;             // the pairs touching in this step
        std::vector<Contact> next;         // the contacts after this step
    };

    // The steps of Step, in order (inlined into it).
    void GatherColliders(PhaseList& colliders, std::uint64_t upTo, std::uint64_t step);
    bool RefreshBoxes(std::uint64_t step, bool settled, std::size_t& still);
    void SortStillBoxes(bool stillChanged, std::uint64_t step);
    void FindTouchingPairs(std::size_t still, std::uint64_t step);
    bool SameContacts() const;
    void UpdateContacts(std::vector<Contact>& entered, std::vector<Contact>& exited);
    void TellContacts(std::vector<Contact>& entered, std::vector<Contact>& exited);

    bool RefreshBox(Box& b, bool layersKnown) const;
    bool StillAxis() const;
    void ForgetContactPair(std::uint64_t a, std::uint64_t b);

    std::array<std::uint32_t, 32> layerMasks_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t steps_ = 0;
    std::vector<Contact> contacts_;  // sorted by (a, b)
    // The boxes of the last step.
    std::vector<Box> boxes_;
    // Its boxes that were the same as in the step before (but for those with
    // a NaN in them, which touch nothing), sorted by where they start along
    // one axis, and how far the furthest of them up to each reaches; worked
    // out again when one of them moves, changes or leaves, or another one
    // comes to stand still.
    std::vector<Box> stillBoxes_;
    std::vector<float> stillReach_;
    bool stillAlongY_ = false;
    bool stillKnown_ = false;  // false: work them out at the next step
    // Whether every collider that may take part in the next step did in the
    // last one, on the same layer under the same layer rules: then the step
    // does not look at every collider's object again (see CollidersChanged).
    bool settled_ = false;
    // The pairs of boxes the last step found touching, sorted by (a, b): a
    // pair of boxes that are both the same in this step touch again without
    // being tested. Pairs of a destroyed collider are taken out.
    std::vector<Pair> touchingPairs_;
    Scratch scratch_;
};

}  // namespace engine
