#pragma once
// The headless attribution service: connects kept, nothing sent.
#include <string>
#include <vector>

#include "platform/Attribution.h"

namespace headless {

// Attribution connects, kept.
class MemoryAttribution : public platform::Attribution {
public:
    void Connect(const std::string& sdkKey) override { connects_.push_back(sdkKey); }
    const std::vector<std::string>& Connects() const { return connects_; }

private:
    std::vector<std::string> connects_;
};

}  // namespace headless
