#pragma once
#include <string>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands an address to the system's handler. False (and one log line) when refused.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace platform
