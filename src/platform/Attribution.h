#pragma once
// The install-attribution service: told of every start and every return to
// the foreground. Nothing is returned to the game.
#include <string>

namespace platform {

class Attribution {
public:
    virtual ~Attribution() = default;
    // Gets the service's shared instance for a key and connects it.
    virtual void Connect(const std::string& sdkKey) = 0;
};

}  // namespace platform
