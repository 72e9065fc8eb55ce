/*
 * Finds the current host's advert service and keeps the subscription ids together with the service
 * that issued them, so that Withdraw can hand each id back to its issuer.
 */
#include "services/AdSubscriptions.h"

#include "engine/Host.h"

namespace game {

platform::Ads* AdService() {
    return engine::Host::HasCurrent() ? engine::Host::Current().Services().ads : nullptr;
}

void AdSubscriptions::Add(platform::AdEvent event, platform::AdHandler handler) {
    platform::Ads* ads = AdService();
    if (!ads) return;
    // An id means something only to the service that issued it, so a changed service first gets
    // its own ids back.
    if (service_ && service_ != ads) Withdraw();
    service_ = ads;
    ids_.push_back(ads->Subscribe(event, std::move(handler)));
}

void AdSubscriptions::Withdraw() {
    if (service_)
        for (platform::SubscriptionId id : ids_) service_->Unsubscribe(id);
    ids_.clear();
    service_ = nullptr;
}

}  // namespace game
