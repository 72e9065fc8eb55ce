#pragma once
// The push-notification service. The game only hands it its application id.
#include <string>

namespace platform {

class Push {
public:
    virtual ~Push() = default;
    virtual void Start(const std::string& appId) = 0;
    virtual const std::string& AppId() const = 0;
};

}  // namespace platform
