// The physics world's step: still boxes kept sorted, pairs with a box that
// moved tested, contacts compared with the last step's.
#include "engine/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Object.h"
#include "engine/PhaseList.h"
#include "engine/Physics.h"

namespace engine {

namespace {
// Whether two boxes are the same bit for bit (cheaper than comparing them as
// numbers; a box that differs only in the sign of a zero counts as moved).
bool SameRect(const Rect& a, const Rect& b) {
    static_assert(sizeof(Rect) == 4 * sizeof(float), "a box is its four numbers, without padding");
    return std::memcmp(&a, &b, sizeof(Rect)) == 0;
}

// A box with a NaN in it touches nothing.
bool Touchable(const Rect& r) { return !std::isnan(r.x) && !std::isnan(r.y) && !std::isnan(r.w) && !std::isnan(r.h); }

// The box's extent along the axis.
template <class Box>
void Span(Box& b, bool alongY) {
    b.lo = alongY ? b.r.y : b.r.x;
    b.hi = alongY ? b.r.y + b.r.h : b.r.x + b.r.w;
}
}  // namespace

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    settled_ = false;
    if (collide) {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    } else {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    }
}

void PhysicsWorld::Step(PhaseList& colliders, std::uint64_t upTo) {
    const std::uint64_t step = ++steps_;
    // The same colliders as in the last step while nothing could have changed that.
    const bool settled = settled_;
    scratch_.newcomers.clear();
    if (!settled) GatherColliders(colliders, upTo, step);
    std::size_t still = 0;
    const bool stillChanged = RefreshBoxes(step, settled, still);
    SortStillBoxes(stillChanged, step);
    FindTouchingPairs(still, step);
    if (SameContacts()) return;  // none begins or ends
    std::vector<Contact> entered, exited;
    UpdateContacts(entered, exited);
    TellContacts(entered, exited);
}

// The colliders that take part now: those of the last step, and the
// newcomers.
[[gnu::always_inline]] inline void PhysicsWorld::GatherColliders(PhaseList& colliders, std::uint64_t upTo, std::uint64_t step) {
    std::vector<Collider*>& newcomers = scratch_.newcomers;
    bool allTakePart = true;
    colliders.Run(upTo, [&](Component& member) {
        auto* c = static_cast<Collider*>(&member);
        if (!c->awoken_ || c->heldBack_ || !c->IsActiveAndEnabled()) {
            allTakePart = false;
            return;
        }
        c->sweepStep_ = step;
        if (!c->inSweep_) {
            c->inSweep_ = true;
            newcomers.push_back(c);
        }
    });
    settled_ = allTakePart;
}

// The boxes of this step: the last step's brought up to date (those that
// left taken out), then the newcomers'. A box that is the same as in the
// last step is still. Returns whether the still boxes are not the ones of
// the last step.
[[gnu::always_inline]] inline bool PhysicsWorld::RefreshBoxes(std::uint64_t step, bool settled, std::size_t& still) {
    std::vector<std::uint32_t>& moved = scratch_.moved;
    moved.clear();
    bool stillChanged = !stillKnown_;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        Box& b = boxes_[i];
        Collider* c = b.collider;
        if (!c || (!settled && c->sweepStep_ != step)) {
            if (c) c->inSweep_ = false;  // left since the last step
            stillChanged |= !b.moved;
            continue;
        }
        Box& to = boxes_[kept];
        if (&to != &b) to = b;
        const bool same = RefreshBox(to, settled);
        stillChanged |= same == to.moved;
        to.moved = !same;
        if (same) {
            c->stillStep_ = step;
            ++still;
        } else {
            moved.push_back(static_cast<std::uint32_t>(kept));
        }
        ++kept;
    }
    boxes_.resize(kept);
    for (Collider* c : scratch_.newcomers) {
        moved.push_back(static_cast<std::uint32_t>(boxes_.size()));
        Box& b = boxes_.emplace_back();
        b.collider = c;
        b.serial = c->serial_;
        RefreshBox(b, false);
        b.moved = true;
    }
    return stillChanged;
}

// The still boxes are kept sorted along an axis until one of them moves,
// changes or leaves, or another one comes to stand still: along the axis on
// which the boxes that move meet the fewest still ones (notes falling down
// lanes side by side: along y), looked at again every so often. It only
// decides how fast contacts are found, never which.
[[gnu::always_inline]] inline void PhysicsWorld::SortStillBoxes(bool stillChanged, std::uint64_t step) {
    if (stillChanged) {
        stillBoxes_.clear();
        for (const Box& b : boxes_)
            if (!b.moved && Touchable(b.r)) stillBoxes_.push_back(b);
    }
    if (!stillChanged && step % 64 != 0) return;
    const bool alongY = StillAxis();
    if (stillChanged || alongY != stillAlongY_) {
        stillAlongY_ = alongY;
        for (Box& b : stillBoxes_) Span(b, stillAlongY_);
        std::sort(stillBoxes_.begin(), stillBoxes_.end(), [](const Box& x, const Box& y) { return x.lo < y.lo; });
        stillReach_.resize(stillBoxes_.size());
        float reach = -1e30f;
        for (std::size_t i = 0; i < stillBoxes_.size(); ++i)
            stillReach_[i] = reach = std::max(reach, stillBoxes_[i].hi);
    }
    stillKnown_ = true;
}

// The pairs touching in this step, sorted by (a, b). Two still boxes touch
// as they did in the last step; every pair with a box that moved, changed or
// is new is tested. The last step's pairs were found the same way, so every
// touching pair is found, as testing them all would.
[[gnu::always_inline]] inline void PhysicsWorld::FindTouchingPairs(std::size_t still, std::uint64_t step) {
    std::vector<Pair>& now = scratch_.now;
    now.clear();
    if (still >= 2)
        for (const Pair& p : touchingPairs_)
            if (p.ca->stillStep_ == step && p.cb->stillStep_ == step) now.push_back(p);
    auto test = [&](const Box& bi, const Box& bj) {
        if (!(bi.sees & bj.layer) || !(bi.trigger || bj.trigger)) return;  // two solid boxes never touch
        if (!(bi.r.x < bj.r.x + bj.r.w && bj.r.x < bi.r.x + bi.r.w)) return;
        if (!(bi.r.y < bj.r.y + bj.r.h && bj.r.y < bi.r.y + bi.r.h)) return;
        if (bi.collider->owner_ == bj.collider->owner_) return;  // an object does not touch itself
        if (bi.serial < bj.serial) now.push_back({bi.serial, bj.serial, bi.collider, bj.collider});
        else now.push_back({bj.serial, bi.serial, bj.collider, bi.collider});
    };
    // A box that moved meets the still boxes that start before it ends and
    // end after it starts (the reach of the still boxes up to one is the
    // furthest any of them ends).
    std::vector<Box>& movers = scratch_.movers;
    movers.clear();
    bool movingTrigger = false;
    const Box* const stillBox = stillBoxes_.data();
    const float* const stillEnd = stillReach_.data();
    const std::size_t stillCount = stillBoxes_.size();
    for (std::uint32_t at : scratch_.moved) {
        Box& m = movers.emplace_back(boxes_[at]);
        Span(m, stillAlongY_);
        movingTrigger |= m.trigger;
        // Past the furthest reach of them all (a note far from the receptors): none.
        if (stillCount == 0 || !(stillEnd[stillCount - 1] > m.lo)) continue;
        std::size_t k = std::lower_bound(stillBox, stillBox + stillCount, m.hi,
                                         [](const Box& b, float end) { return b.lo < end; }) -
                        stillBox;
        while (k > 0 && stillEnd[k - 1] > m.lo) test(m, stillBox[--k]);
    }
    // Boxes that moved meet each other by a sort and sweep (none can touch
    // while none of them is a trigger).
    if (movingTrigger) {
        std::sort(movers.begin(), movers.end(), [](const Box& x, const Box& y) { return x.lo < y.lo; });
        for (std::size_t i = 0; i < movers.size(); ++i)
            for (std::size_t j = i + 1; j < movers.size() && movers[j].lo < movers[i].hi; ++j) test(movers[i], movers[j]);
    }
    std::sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    // Kept for the next step before any call: a collider destroyed by one
    // takes its pairs out of them.
    touchingPairs_.assign(now.begin(), now.end());
}

// Whether this step's pairs are the contacts of the last step.
[[gnu::always_inline]] inline bool PhysicsWorld::SameContacts() const {
    const std::vector<Pair>& now = scratch_.now;
    return now.size() == contacts_.size() &&
           std::equal(now.begin(), now.end(), contacts_.begin(),
                      [](const Pair& p, const Contact& c) { return p.a == c.a && p.b == c.b; });
}

// This step's pairs against the contacts of the last step: the contacts
// that ended and those that began, both in (a, b) order.
void PhysicsWorld::UpdateContacts(std::vector<Contact>& entered, std::vector<Contact>& exited) {
    const std::vector<Pair>& now = scratch_.now;
    std::vector<Contact>& next = scratch_.next;
    next.clear();
    std::size_t i = 0, j = 0;
    auto less = [](std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    };
    while (i < contacts_.size() || j < now.size()) {
        if (j >= now.size() || (i < contacts_.size() && less(contacts_[i].a, contacts_[i].b, now[j].a, now[j].b))) {
            exited.push_back(std::move(contacts_[i++]));
        } else if (i >= contacts_.size() || less(now[j].a, now[j].b, contacts_[i].a, contacts_[i].b)) {
            Contact c{now[j].a, now[j].b, Ref<Collider>(now[j].ca), Ref<Collider>(now[j].cb)};
            entered.push_back(c);
            next.push_back(c);
            ++j;
        } else {
            next.push_back(std::move(contacts_[i]));
            ++i;
            ++j;
        }
    }
    contacts_.swap(next);
}

// The ended contacts, then the begun ones, told to every component of both
// objects (a contact whose collider was switched off by an earlier call of
// this step is left silently, and one that would begin so is dropped).
void PhysicsWorld::TellContacts(std::vector<Contact>& entered, std::vector<Contact>& exited) {
    auto valid = [](const Ref<Collider>& r) {
        Collider* c = r.get();
        return c && c->awoken_ && c->IsActiveAndEnabled();
    };
    auto tell = [](Collider& self, Collider& other, bool enter) {
        std::vector<Ref<Component>> comps;
        for (auto& slot : self.owner_->components_) comps.emplace_back(*slot.component);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || !c->awoken_ || c->destroyPending_ || c->tornDown_ || c->heldBack_) continue;
            if (self.owner_->destroyPending_) return;
            if (enter) c->OnTriggerEnter(other);
            else c->OnTriggerExit(other);
        }
    };
    for (auto& c : exited) {
        if (!valid(c.ca) || !valid(c.cb)) continue;  // left silently
        tell(*c.ca, *c.cb, false);
        if (c.ca && c.cb) tell(*c.cb, *c.ca, false);
    }
    for (auto& c : entered) {
        if (!valid(c.ca) || !valid(c.cb)) {
            // Disabled by an earlier call of this step: no new contact.
            ForgetContactPair(c.a, c.b);
            continue;
        }
        tell(*c.ca, *c.cb, true);
        if (c.ca && c.cb) tell(*c.cb, *c.ca, true);
    }
}

// Whether the boxes that moved meet fewer still ones along y than along x;
// with none moving, whether the still boxes are spread out more along y for
// their size.
bool PhysicsWorld::StillAxis() const {
    std::size_t alongX = 0, alongY = 0;
    for (std::uint32_t at : scratch_.moved) {
        const Rect& m = boxes_[at].r;
        for (const Box& b : stillBoxes_) {
            alongX += m.x < b.r.x + b.r.w && b.r.x < m.x + m.w;
            alongY += m.y < b.r.y + b.r.h && b.r.y < m.y + m.h;
        }
    }
    if (alongX != alongY) return alongY < alongX;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, sumW = 0, sumH = 0;
    for (const Box& b : stillBoxes_) {
        float cx = b.r.x + b.r.w / 2, cy = b.r.y + b.r.h / 2;
        minX = std::min(minX, cx), maxX = std::max(maxX, cx), sumW += b.r.w;
        minY = std::min(minY, cy), maxY = std::max(maxY, cy), sumH += b.r.h;
    }
    const float n = stillBoxes_.empty() ? 1.0f : static_cast<float>(stillBoxes_.size());
    return (maxY - minY) / std::max(1e-6f, sumH / n) > (maxX - minX) / std::max(1e-6f, sumW / n);
}

// Whether the collider's box is the same as `b`, which is brought up to
// date (its layer bits too unless they are known to be the same).
[[gnu::always_inline]] inline bool PhysicsWorld::RefreshBox(Box& b, bool layersKnown) const {
    const Collider& c = *b.collider;
    const Rect r = c.WorldBounds();
    bool same = SameRect(r, b.r) && c.isTrigger == b.trigger;
    b.r = r;
    b.trigger = c.isTrigger;
    if (!layersKnown) {
        const int layer = std::clamp(c.gameObject().Layer(), 0, 31);
        const std::uint32_t sees = layerMasks_[layer], bit = 1u << layer;
        same = same && sees == b.sees && bit == b.layer;
        b.sees = sees;
        b.layer = bit;
    }
    return same;
}

void PhysicsWorld::ForgetContactPair(std::uint64_t a, std::uint64_t b) {
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [&](const Contact& c) { return c.a == a && c.b == b; }),
                    contacts_.end());
}

void PhysicsWorld::ForgetContacts(const Collider& collider) {
    const Collider* p = &collider;
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [&](const Contact& c) { return c.ca.get() == p || c.cb.get() == p; }),
                    contacts_.end());
}

void PhysicsWorld::Forget(Collider& col) {
    ForgetContacts(col);
    if (col.inSweep_) {
        for (Box& b : boxes_)
            if (b.collider == &col) b.collider = nullptr;
        std::erase_if(touchingPairs_, [&](const Pair& p) { return p.ca == &col || p.cb == &col; });
        stillKnown_ = false;
        settled_ = false;
    }
    col.inSweep_ = false;
}

}  // namespace engine
