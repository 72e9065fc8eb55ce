#pragma once
// Connects to the attribution service when it starts and every time the app
// returns to the foreground.
#include <string>

#include "engine/Component.h"

namespace game {

class AttributionController : public engine::Component {
public:
    std::string sdkKey;

    void Start() override { AttributionConnect(); }
    void OnApplicationPause(bool paused) override {
        if (!paused) AttributionConnect();
    }
    void AttributionConnect();
};

// Carries the push service's application id; the game calls nothing on it.
class PushNotifications : public engine::Component {
public:
    std::string pushAppKey;
    void Awake() override;
};

}  // namespace game
