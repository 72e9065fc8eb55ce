#pragma once
// The host's running tweens, moved on once a frame. Only engine sources
// include this file.
#include <memory>
#include <vector>

namespace engine {

struct Clocks;
struct TweenState;

class TweenSet {
public:
    void Add(std::shared_ptr<TweenState> tween) { tweens_.push_back(std::move(tween)); }
    // Every tween of a state, in the order they were started.
    const std::vector<std::shared_ptr<TweenState>>& All() const { return tweens_; }
    // Each tween moved on by the frame's length (a tween starts with the
    // frame after the one that started it); the ended ones are dropped.
    void Update(const Clocks& clocks);
    void Clear() { tweens_.clear(); }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
