// Fixed physics steps and box contacts (sort and sweep along x, layer masks).
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/HostImpl.h"

namespace engine {

Rect Collider::WorldBounds() const {
    const GameObject& o = gameObject();
    Vec3 p = o.Position();
    Vec3 s = o.LossyScale();
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    return {cx - w / 2, cy - h / 2, w, h};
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
}  // namespace

void HostImpl::PhysicsStep() {
    std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c && Callable(*c)) c->FixedUpdate();
    }

    // Boxes of the colliders that take part now.
    std::vector<Box> boxes;
    boxes.reserve(colliders.size());
    for (Collider* c : colliders) {
        if (!c || !c->awoken_ || c->heldBack_ || !c->IsActiveAndEnabled()) continue;
        int layer = std::clamp(c->gameObject().Layer(), 0, 31);
        boxes.push_back({c, c->WorldBounds(), c->serial_, layer, c->isTrigger});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.r.x < b.r.x; });
    struct Pair {
        std::uint64_t a, b;
        Collider *ca, *cb;
    };
    std::vector<Pair> now;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& bi = boxes[i];
        float right = bi.r.x + bi.r.w;
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].r.x < right; ++j) {
            const Box& bj = boxes[j];
            if (!bi.trigger && !bj.trigger) continue;
            if (!((layerMasks[bi.layer] >> bj.layer) & 1u)) continue;
            if (!(bi.r.y < bj.r.y + bj.r.h && bj.r.y < bi.r.y + bi.r.h)) continue;
            if (bi.collider->owner_ == bj.collider->owner_) continue;  // an object does not touch itself
            if (bi.serial < bj.serial) now.push_back({bi.serial, bj.serial, bi.collider, bj.collider});
            else now.push_back({bj.serial, bi.serial, bj.collider, bi.collider});
        }
    }
    std::sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });

    // Compare with the contacts of the last step.
    std::vector<Contact> next;
    next.reserve(now.size());
    std::vector<Contact> entered, exited;
    std::size_t i = 0, j = 0;
    auto less = [](std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    };
    while (i < contacts.size() || j < now.size()) {
        if (j >= now.size() || (i < contacts.size() && less(contacts[i].a, contacts[i].b, now[j].a, now[j].b))) {
            exited.push_back(contacts[i++]);
        } else if (i >= contacts.size() || less(now[j].a, now[j].b, contacts[i].a, contacts[i].b)) {
            Contact c{now[j].a, now[j].b, Ref<Collider>(now[j].ca), Ref<Collider>(now[j].cb)};
            entered.push_back(c);
            next.push_back(c);
            ++j;
        } else {
            next.push_back(contacts[i]);
            ++i;
            ++j;
        }
    }
    contacts = std::move(next);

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
