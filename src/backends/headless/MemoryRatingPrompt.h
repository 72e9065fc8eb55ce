#pragma once
// The headless rating prompt: asks counted, nothing shown.
#include <functional>

#include "platform/RatingPrompt.h"

namespace headless {

// A rating prompt that counts and never shows itself.
class MemoryRatingPrompt : public platform::RatingPrompt {
public:
    void CountEvent() override {}
    bool ShowIfConditionsMet(std::function<void()>) override {
        ++asks_;
        return false;
    }
    int Asks() const { return asks_; }

private:
    int asks_ = 0;
};

}  // namespace headless
