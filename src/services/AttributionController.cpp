/*
 * Hands the keys set on the components to the host's attribution and push services, and does
 * nothing without a current host or the service concerned.
 */
#include "services/AttributionController.h"

#include "engine/Host.h"

namespace game {

void AttributionController::AttributionConnect() {
    if (!engine::Host::HasCurrent()) return;
    if (platform::Attribution* a = engine::Host::Current().Services().attribution) a->Connect(sdkKey);
}

void PushNotifications::Awake() {
    if (!engine::Host::HasCurrent()) return;
    if (platform::Push* p = engine::Host::Current().Services().push) p->Start(pushAppKey);
}

}  // namespace game
