#pragma once
// The notifications one advert component has subscribed to the advert
// service. They are all withdrawn when the holder goes (its component's
// OnDestroy calls Withdraw), so no notification reaches a destroyed component.
#include <functional>
#include <vector>

#include "engine/ObjectFwd.h"
#include "engine/Ref.h"
#include "platform/Ads.h"

namespace game {

class AdSubscriptions {
public:
    AdSubscriptions() = default;
    AdSubscriptions(const AdSubscriptions&) = delete;  // a copied component subscribes anew
    AdSubscriptions& operator=(const AdSubscriptions&) = delete;
    ~AdSubscriptions() { Withdraw(); }

    // Subscribes on the current host's advert service (nothing without one).
    void Add(platform::AdEvent event, platform::AdHandler handler);
    // The same for a handler of the holder: the notification goes to owner->*handler.
    template <class T>
    void Add(platform::AdEvent event, T* owner, void (T::*handler)(const platform::AdNotice&)) {
        Add(event, [owner, handler](const platform::AdNotice& n) { (owner->*handler)(n); });
    }
    void Withdraw();
    bool Empty() const { return ids_.empty(); }

private:
    platform::Ads* service_ = nullptr;
    std::vector<platform::SubscriptionId> ids_;
};

// The current host's advert service, or null.
platform::Ads* AdService();

// The single-instance rule of the advert components: `self` takes the
// class-wide `instance` unless a live one holds it, and then removes its own
// object at once. True when `self` holds it.
template <class T>
bool TakeInstance(engine::Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        engine::Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    return true;
}

}  // namespace game
