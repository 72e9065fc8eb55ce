// Fixed physics steps and box contacts (sort and sweep along x, layer masks).
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/HostImpl.h"

namespace engine {

Collider::~Collider() { HostImpl::ForgetCollider(*this); }

Rect Collider::WorldBounds() const {
    const GameObject& o = gameObject();
    // An interface object's place follows its rectangle's fields: never kept.
    bool keep = true;
    for (const GameObject* x = &o; x && keep; x = x->Parent()) keep = !x->IsPlacedOnScreen();
    if (keep && boundsKnown_ && boundsSize_ == size && boundsOffset_ == offset) return bounds_;
    Vec3 p = o.Position();
    Vec3 s = o.LossyScale();
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    Rect r{cx - w / 2, cy - h / 2, w, h};
    if (keep) {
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
struct Box {
    Collider* collider;
    Rect r;
    std::uint64_t serial;
    int layer;
    bool trigger;
};

// Kept between steps so that a step allocates nothing in the usual case.
std::vector<Box>& scratchBoxes_() {
    thread_local std::vector<Box> boxes;
    return boxes;
}
}  // namespace

void HostImpl::PhysicsStep() {
    steppingComponents.Run(nextComponentOrder - 1, [](Component& c) {
        if (Callable(c)) c.FixedUpdate();
    });

    // Boxes of the colliders that take part now: those of the last step in
    // its sweep order, then the newcomers.
    const std::uint64_t step = ++physicsSteps;
    thread_local std::vector<Collider*> newcomers;
    newcomers.clear();
    activeColliders.Run(nextComponentOrder - 1, [&](Component& member) {
        auto* c = static_cast<Collider*>(&member);
        if (!c->awoken_ || c->heldBack_ || !c->IsActiveAndEnabled()) return;
        c->sweepStep_ = step;
        if (!c->inSweep_) {
            c->inSweep_ = true;
            newcomers.push_back(c);
        }
    });
    std::vector<Box>& boxes = scratchBoxes_();
    boxes.clear();
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, sumW = 0, sumH = 0;
    auto add = [&](Collider* c) {
        // Filled in place (a Box built aside and copied in stalls the copy).
        Box& b = boxes.emplace_back();
        b.collider = c;
        b.r = c->WorldBounds();
        b.serial = c->serial_;
        b.layer = std::clamp(c->gameObject().Layer(), 0, 31);
        b.trigger = c->isTrigger;
        float cx = b.r.x + b.r.w / 2, cy = b.r.y + b.r.h / 2;
        minX = std::min(minX, cx), maxX = std::max(maxX, cx), sumW += b.r.w;
        minY = std::min(minY, cy), maxY = std::max(maxY, cy), sumH += b.r.h;
    };
    for (Collider* c : sweepOrder) {
        if (!c) continue;
        if (c->sweepStep_ == step) add(c);
        else c->inSweep_ = false;  // left since the last step
    }
    for (Collider* c : newcomers) add(c);
    // Sweep along the axis on which the boxes are spread out the most for
    // their size (notes falling down lanes: along y).
    float count = boxes.empty() ? 1.0f : static_cast<float>(boxes.size());
    float spreadX = (maxX - minX) / std::max(1e-6f, sumW / count);
    float spreadY = (maxY - minY) / std::max(1e-6f, sumH / count);
    bool alongY = spreadY > spreadX;
    auto lo = [alongY](const Box& b) { return alongY ? b.r.y : b.r.x; };
    auto hi = [alongY](const Box& b) { return alongY ? b.r.y + b.r.h : b.r.x + b.r.w; };
    auto before = [&](const Box& a, const Box& b) { return lo(a) < lo(b); };
    if (alongY != sweepAlongY || newcomers.size() * 4 > boxes.size()) {
        std::sort(boxes.begin(), boxes.end(), before);
    } else {
        // Nearly in order already: an insertion sort costs about one pass.
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            if (!before(boxes[i], boxes[i - 1])) continue;
            Box moving = boxes[i];
            std::size_t j = i;
            for (; j > 0 && before(moving, boxes[j - 1]); --j) boxes[j] = boxes[j - 1];
            boxes[j] = moving;
        }
    }
    sweepAlongY = alongY;
    sweepOrder.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) sweepOrder[i] = boxes[i].collider;
    struct Pair {
        std::uint64_t a, b;
        Collider *ca, *cb;
    };
    thread_local std::vector<Pair> now;
    thread_local std::vector<std::size_t> triggers;  // positions of the triggers in `boxes`
    now.clear();
    triggers.clear();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].trigger) triggers.push_back(i);
    auto test = [&](const Box& bi, const Box& bj) {
        if (!((layerMasks[bi.layer] >> bj.layer) & 1u)) return;
        if (!(bi.r.x < bj.r.x + bj.r.w && bj.r.x < bi.r.x + bi.r.w)) return;
        if (!(bi.r.y < bj.r.y + bj.r.h && bj.r.y < bi.r.y + bi.r.h)) return;
        if (bi.collider->owner_ == bj.collider->owner_) return;  // an object does not touch itself
        if (bi.serial < bj.serial) now.push_back({bi.serial, bj.serial, bi.collider, bj.collider});
        else now.push_back({bj.serial, bi.serial, bj.collider, bi.collider});
    };
    // Each pair is found by the one of the two that comes first along the
    // axis: a trigger looks at every box after it, a solid box only at the
    // triggers after it (two solid boxes never touch).
    std::size_t k = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        while (k < triggers.size() && triggers[k] <= i) ++k;
        const Box& bi = boxes[i];
        float end = hi(bi);
        if (bi.trigger) {
            for (std::size_t j = i + 1; j < boxes.size() && lo(boxes[j]) < end; ++j) test(bi, boxes[j]);
        } else {
            for (std::size_t m = k; m < triggers.size() && lo(boxes[triggers[m]]) < end; ++m)
                test(bi, boxes[triggers[m]]);
        }
    }
    std::sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });

    // Compare with the contacts of the last step.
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
