// Fixed physics steps and box contacts (sort and sweep along x, layer masks).
#include "engine/Physics.h"

#include <algorithm>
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
    float lo, hi;  // the box's extent along the sweep's axis
    std::uint64_t serial;
    std::uint32_t sees;   // the layers this box's layer touches
    std::uint32_t layer;  // this box's layer, as a bit
    bool trigger;
};

struct Pair {
    std::uint64_t a, b;
    Collider *ca, *cb;
};

// Kept between steps so that a step allocates nothing in the usual case.
struct SweepScratch {
    std::vector<Box> boxes;
    std::vector<Collider*> newcomers;
    std::vector<std::uint32_t> triggers;  // positions of the triggers in `boxes`
    std::vector<Pair> now;
};
SweepScratch& Scratch() {
    thread_local SweepScratch scratch;
    return scratch;
}
}  // namespace

void HostImpl::PhysicsStep() {
    steppingComponents.Run(nextComponentOrder - 1, [](Component& c) {
        if (Callable(c)) c.FixedUpdate();
    });

    // Boxes of the colliders that take part now: those of the last step in
    // its sweep order, then the newcomers.
    const std::uint64_t step = ++physicsSteps;
    SweepScratch& scratch = Scratch();
    std::vector<Collider*>& newcomers = scratch.newcomers;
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
    std::vector<Box>& boxes = scratch.boxes;
    boxes.clear();
    bool sameSet = newcomers.empty();
    auto add = [&](Collider* c) {
        // Filled in place (a Box built aside and copied in stalls the copy).
        Box& b = boxes.emplace_back();
        b.collider = c;
        b.r = c->WorldBounds();
        b.serial = c->serial_;
        const int layer = std::clamp(c->gameObject().Layer(), 0, 31);
        b.sees = layerMasks[layer];
        b.layer = 1u << layer;
        b.trigger = c->isTrigger;
        b.lo = sweepAlongY ? b.r.y : b.r.x;  // on the last step's axis (see below)
        b.hi = sweepAlongY ? b.r.y + b.r.h : b.r.x + b.r.w;
    };
    for (Collider* c : sweepOrder) {
        if (c && c->sweepStep_ == step) {
            add(c);
            continue;
        }
        if (c) c->inSweep_ = false;  // left since the last step
        sameSet = false;
    }
    for (Collider* c : newcomers) add(c);
    Box* const box = boxes.data();
    const std::size_t count = boxes.size();
    // Sweep along the axis on which the boxes are spread out the most for
    // their size (notes falling down lanes: along y), looked at again when
    // boxes come or go and every so often. It only decides how fast the
    // contacts are found, never which.
    bool alongY = sweepAlongY;
    if (!sameSet || step % 64 == 0) {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, sumW = 0, sumH = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Rect& r = box[i].r;
            float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            minX = std::min(minX, cx), maxX = std::max(maxX, cx), sumW += r.w;
            minY = std::min(minY, cy), maxY = std::max(maxY, cy), sumH += r.h;
        }
        const float n = count == 0 ? 1.0f : static_cast<float>(count);
        const float spreadX = (maxX - minX) / std::max(1e-6f, sumW / n);
        const float spreadY = (maxY - minY) / std::max(1e-6f, sumH / n);
        alongY = spreadY > spreadX;
    }
    if (alongY != sweepAlongY) {
        for (std::size_t i = 0; i < count; ++i) {
            Box& b = box[i];
            b.lo = alongY ? b.r.y : b.r.x;
            b.hi = alongY ? b.r.y + b.r.h : b.r.x + b.r.w;
        }
    }
    auto before = [](const Box& a, const Box& b) { return a.lo < b.lo; };
    if (alongY != sweepAlongY || newcomers.size() * 4 > count) {
        std::sort(boxes.begin(), boxes.end(), before);
    } else {
        // Nearly in order already: an insertion sort costs about one pass.
        for (std::size_t i = 1; i < count; ++i) {
            if (!before(box[i], box[i - 1])) continue;
            Box moving = box[i];
            std::size_t j = i;
            for (; j > 0 && before(moving, box[j - 1]); --j) box[j] = box[j - 1];
            box[j] = moving;
        }
    }
    sweepAlongY = alongY;
    sweepOrder.resize(count);
    std::vector<Pair>& now = scratch.now;
    std::vector<std::uint32_t>& triggers = scratch.triggers;
    now.clear();
    triggers.clear();
    for (std::size_t i = 0; i < count; ++i) {
        sweepOrder[i] = box[i].collider;
        if (box[i].trigger) triggers.push_back(static_cast<std::uint32_t>(i));
    }
    auto test = [&](const Box& bi, const Box& bj) {
        if (!(bi.sees & bj.layer)) return;
        if (!(bi.r.x < bj.r.x + bj.r.w && bj.r.x < bi.r.x + bi.r.w)) return;
        if (!(bi.r.y < bj.r.y + bj.r.h && bj.r.y < bi.r.y + bi.r.h)) return;
        if (bi.collider->owner_ == bj.collider->owner_) return;  // an object does not touch itself
        if (bi.serial < bj.serial) now.push_back({bi.serial, bj.serial, bi.collider, bj.collider});
        else now.push_back({bj.serial, bi.serial, bj.collider, bi.collider});
    };
    // Each pair is found by the one of the two that comes first along the
    // axis: a trigger looks at every box after it, a solid box only at the
    // triggers after it (two solid boxes never touch).
    const std::uint32_t* const trigger = triggers.data();
    const std::size_t triggerCount = triggers.size();
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        while (k < triggerCount && trigger[k] <= i) ++k;
        const Box& bi = box[i];
        const float end = bi.hi;
        if (bi.trigger) {
            for (std::size_t j = i + 1; j < count && box[j].lo < end; ++j) test(bi, box[j]);
        } else {
            for (std::size_t m = k; m < triggerCount && box[trigger[m]].lo < end; ++m) test(bi, box[trigger[m]]);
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
