#pragma once
// The headless URL opener: addresses kept, none handed to the system.
#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace headless {

// Addresses handed over, kept; none reaches the system.
class MemoryUrlOpener : public platform::UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace headless
