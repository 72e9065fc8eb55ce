#pragma once
// The headless rating prompt: asks counted, nothing shown.
#include <functional>

#include "platform/RatingPrompt.h"

namespace headless {

// A rating prompt that counts and never shows itself.
class MemoryRatingPrompt : public platform::RatingPrompt {
public:
    void CountEvent() override { ++events_; }
    bool ShowIfConditionsMet(std::function<void()>) override {
        ++asks_;
        return false;
    }
    int Events() const { return events_; }
    int Asks() const { return asks_; }

private:
    int events_ = 0, asks_ = 0;
};

}  // namespace headless
