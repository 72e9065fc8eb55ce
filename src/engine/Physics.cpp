// Fixed physics steps and box contacts (still boxes kept sorted, layer masks).
#include "engine/Physics.h"

#include <algorithm>
#include <cstring>
#include <cmath>

#include "engine/HostImpl.h"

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
    h->boxesSettled = false;
    if (collide) {
        h->layerMasks[a] |= 1u << b;
        h->layerMasks[b] |= 1u << a;
    } else {
        h->layerMasks[a] &= ~(1u << b);
        h->layerMasks[b] &= ~(1u << a);
    }
}

bool Physics::LayersCollide(int a, int b) {
    HostImpl* h = CurrentImpl();
    if (!h || a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (h->layerMasks[a] >> b) & 1u;
}

int Physics::StepsPerSecond() {
    HostImpl* h = CurrentImpl();
    return h ? h->settings.physicsStepsPerSecond : 500;
}

void HostImpl::RunPhysics() {
    double step = 1.0 / settings.physicsStepsPerSecond;
    fixedDelta = static_cast<float>(step);
    if (timeScale <= 0) return;  // the clock stands still: no steps
    if (gameTime - fixedTime > settings.maxPhysicsCatchUp) fixedTime = gameTime - settings.maxPhysicsCatchUp;
    fixedUnscaledDelta = static_cast<float>(step / timeScale);
    // Whole steps of game time (a hair of slack so that 500 steps fill one second).
    while (fixedTime + step <= gameTime + 1e-9) {
        fixedTime += step;
        PhysicsStep();
    }
}

namespace {
using Box = HostImpl::ColliderBox;
using Pair = HostImpl::BoxPair;

// Kept between steps so that a step allocates nothing in the usual case.
struct SweepScratch {
    std::vector<Collider*> newcomers;
    std::vector<std::uint32_t> moved;  // places in the host's boxes
    std::vector<Box> movers;           // the boxes that moved, sorted along the axis
    std::vector<Pair> now;
};
SweepScratch& Scratch() {
    thread_local SweepScratch scratch;
    return scratch;
}

// Whether two boxes are the same bit for bit (cheaper than comparing them as
// numbers; a box that differs only in the sign of a zero counts as moved).
bool SameRect(const Rect& a, const Rect& b) {
    static_assert(sizeof(Rect) == 4 * sizeof(float), "a box is its four numbers, without padding");
    return std::memcmp(&a, &b, sizeof(Rect)) == 0;
}

// A box with a NaN in it touches nothing.
bool Touchable(const Rect& r) { return !std::isnan(r.x) && !std::isnan(r.y) && !std::isnan(r.w) && !std::isnan(r.h); }

// The box's extent along the axis.
void Span(Box& b, bool alongY) {
    b.lo = alongY ? b.r.y : b.r.x;
    b.hi = alongY ? b.r.y + b.r.h : b.r.x + b.r.w;
}
}  // namespace

// Whether the boxes that moved meet fewer still ones along y than along x;
// with none moving, whether the still boxes are spread out more along y for
// their size.
bool HostImpl::StillAxis(const std::vector<ColliderBox>& still, const std::vector<std::uint32_t>& moved) const {
    std::size_t alongX = 0, alongY = 0;
    for (std::uint32_t at : moved) {
        const Rect& m = colliderBoxes[at].r;
        for (const Box& b : still) {
            alongX += m.x < b.r.x + b.r.w && b.r.x < m.x + m.w;
            alongY += m.y < b.r.y + b.r.h && b.r.y < m.y + m.h;
        }
    }
    if (alongX != alongY) return alongY < alongX;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, sumW = 0, sumH = 0;
    for (const Box& b : still) {
        float cx = b.r.x + b.r.w / 2, cy = b.r.y + b.r.h / 2;
        minX = std::min(minX, cx), maxX = std::max(maxX, cx), sumW += b.r.w;
        minY = std::min(minY, cy), maxY = std::max(maxY, cy), sumH += b.r.h;
    }
    const float n = still.empty() ? 1.0f : static_cast<float>(still.size());
    return (maxY - minY) / std::max(1e-6f, sumH / n) > (maxX - minX) / std::max(1e-6f, sumW / n);
}

// Whether the collider's box is the same as `b`, which is brought up to
// date (its layer bits too unless they are known to be the same).
[[gnu::always_inline]] inline bool HostImpl::RefreshBox(ColliderBox& b, bool layersKnown) const {
    const Collider& c = *b.collider;
    const Rect r = c.WorldBounds();
    bool same = SameRect(r, b.r) && c.isTrigger == b.trigger;
    b.r = r;
    b.trigger = c.isTrigger;
    if (!layersKnown) {
        const int layer = std::clamp(c.gameObject().Layer(), 0, 31);
        const std::uint32_t sees = layerMasks[layer], bit = 1u << layer;
        same = same && sees == b.sees && bit == b.layer;
        b.sees = sees;
        b.layer = bit;
    }
    return same;
}

void HostImpl::PhysicsStep() {
    steppingComponents.Run(nextComponentOrder - 1, [](Component& c) {
        if (Callable(c)) c.FixedUpdate();
    });

    // The colliders that take part now: those of the last step, then the
    // newcomers (the same ones while nothing could have changed that).
    const std::uint64_t step = ++physicsSteps;
    SweepScratch& scratch = Scratch();
    std::vector<Collider*>& newcomers = scratch.newcomers;
    newcomers.clear();
    const bool settled = boxesSettled;
    if (!settled) {
        bool allTakePart = true;
        activeColliders.Run(nextComponentOrder - 1, [&](Component& member) {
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
        boxesSettled = allTakePart;
    }
    // A box that is the same as in the last step is still. The still boxes
    // are kept sorted along an axis until one of them moves, changes or
    // leaves, or another one comes to stand still.
    std::vector<std::uint32_t>& moved = scratch.moved;
    moved.clear();
    bool stillChanged = !stillKnown;
    std::size_t kept = 0, still = 0;
    for (std::size_t i = 0; i < colliderBoxes.size(); ++i) {
        Box& b = colliderBoxes[i];
        Collider* c = b.collider;
        if (!c || (!settled && c->sweepStep_ != step)) {
            if (c) c->inSweep_ = false;  // left since the last step
            stillChanged |= !b.moved;
            continue;
        }
        Box& to = colliderBoxes[kept];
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
    colliderBoxes.resize(kept);
    for (Collider* c : newcomers) {
        moved.push_back(static_cast<std::uint32_t>(colliderBoxes.size()));
        Box& b = colliderBoxes.emplace_back();
        b.collider = c;
        b.serial = c->serial_;
        RefreshBox(b, false);
        b.moved = true;
    }
    if (stillChanged) {
        stillBoxes.clear();
        for (const Box& b : colliderBoxes)
            if (!b.moved && Touchable(b.r)) stillBoxes.push_back(b);
    }
    // Along the axis on which the boxes that move meet the fewest still ones
    // (notes falling down lanes side by side: along y), looked at again
    // every so often. It only decides how fast contacts are found, never
    // which.
    if (stillChanged || step % 64 == 0) {
        const bool alongY = StillAxis(stillBoxes, moved);
        if (stillChanged || alongY != stillAlongY) {
            stillAlongY = alongY;
            for (Box& b : stillBoxes) Span(b, stillAlongY);
            std::sort(stillBoxes.begin(), stillBoxes.end(), [](const Box& x, const Box& y) { return x.lo < y.lo; });
            stillReach.resize(stillBoxes.size());
            float reach = -1e30f;
            for (std::size_t i = 0; i < stillBoxes.size(); ++i)
                stillReach[i] = reach = std::max(reach, stillBoxes[i].hi);
        }
        stillKnown = true;
    }

    // Two still boxes touch as they did in the last step; every pair with a
    // box that moved, changed or is new is tested. The last step's pairs
    // were found the same way, so every touching pair is found, as testing
    // them all would.
    std::vector<Pair>& now = scratch.now;
    now.clear();
    if (still >= 2)
        for (const Pair& p : touchingPairs)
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
    std::vector<Box>& movers = scratch.movers;
    movers.clear();
    bool movingTrigger = false;
    const Box* const stillBox = stillBoxes.data();
    const float* const stillEnd = stillReach.data();
    const std::size_t stillCount = stillBoxes.size();
    for (std::uint32_t at : moved) {
        Box& m = movers.emplace_back(colliderBoxes[at]);
        Span(m, stillAlongY);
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
    touchingPairs.assign(now.begin(), now.end());

    // Compare with the contacts of the last step.
    if (now.size() == contacts.size() &&
        std::equal(now.begin(), now.end(), contacts.begin(),
                   [](const Pair& p, const Contact& c) { return p.a == c.a && p.b == c.b; }))
        return;  // none begins or ends
    thread_local std::vector<Contact> next;
    next.clear();
    std::vector<Contact> entered, exited;
    std::size_t i = 0, j = 0;
    auto less = [](std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    };
    while (i < contacts.size() || j < now.size()) {
        if (j >= now.size() || (i < contacts.size() && less(contacts[i].a, contacts[i].b, now[j].a, now[j].b))) {
            exited.push_back(std::move(contacts[i++]));
        } else if (i >= contacts.size() || less(now[j].a, now[j].b, contacts[i].a, contacts[i].b)) {
            Contact c{now[j].a, now[j].b, Ref<Collider>(now[j].ca), Ref<Collider>(now[j].cb)};
            entered.push_back(c);
            next.push_back(c);
            ++j;
        } else {
            next.push_back(std::move(contacts[i]));
            ++i;
            ++j;
        }
    }
    contacts.swap(next);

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

void HostImpl::ForgetContactPair(std::uint64_t a, std::uint64_t b) {
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [&](const Contact& c) { return c.a == a && c.b == b; }),
                   contacts.end());
}

void HostImpl::ForgetContacts(const Collider& collider) {
    const Collider* p = &collider;
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [&](const Contact& c) { return c.ca.get() == p || c.cb.get() == p; }),
                   contacts.end());
}

}  // namespace engine
