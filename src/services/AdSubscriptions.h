#pragma once
// The notifications one advert component has subscribed to the advert
// service. They are all withdrawn when the holder goes (its component's
// OnDestroy calls Withdraw), so no notification reaches a destroyed component.
#include <functional>
#include <vector>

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
    void Withdraw();
    bool Empty() const { return ids_.empty(); }

private:
    platform::Ads* service_ = nullptr;
    std::vector<platform::SubscriptionId> ids_;
};

// The current host's advert service, or null.
platform::Ads* AdService();

}  // namespace game
