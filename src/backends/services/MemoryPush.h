#pragma once
// Push notifications where there is no push service (the desktop, the page,
// the headless runner): the app id the game starts it with, kept; nothing
// arrives.
#include <string>

#include "platform/Push.h"

namespace services {

class MemoryPush : public platform::Push {
public:
    void Start(const std::string& appId) override { appId_ = appId; }
    const std::string& AppId() const override { return appId_; }

private:
    std::string appId_;
};

}  // namespace services
