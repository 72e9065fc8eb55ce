#pragma once
// The rating prompt: counts the game's events toward its own display
// conditions and shows itself when they are met.
#include <functional>

namespace platform {

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    virtual void CountEvent() = 0;
    // Shows the prompt if its conditions are met; `closed` (may be empty) runs
    // when it closes. Returns whether it is shown.
    virtual bool ShowIfConditionsMet(std::function<void()> closed = {}) = 0;
};

}  // namespace platform
