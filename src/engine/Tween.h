#pragma once
// Tweens: move, turn and scale an object over time (game time unless asked).
//
//     Tweens::Move(stage, target, 0.5f);
//     Tweens::Scale(logo, Vec3{1.1f, 1.1f, 1}, 0.6f).SetLoops(-1, LoopType::Yoyo);
//
// A tween ends by itself, when Kill() is called, or when its object is
// destroyed. Tweens on the same object do not cancel each other: each writes
// its property every frame it runs, in the order they were started.
#include <memory>

#include "base/Math.h"

namespace engine {

class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InOutSine };
inline constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);  // 0..1 -> 0..1

enum class LoopType {
    Restart,      // start over from the start value
    Yoyo,         // back and forth
    Incremental,  // each loop goes on from where the last one ended by the same change
};

struct TweenState;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    Tween& SetUpdateRealtime(bool realtime = true);
    void Kill();
    bool IsActive() const;

private:
    std::shared_ptr<TweenState> state_;
};

class Tweens {
public:
    static Tween Move(GameObject& object, Vec3 worldTarget, float seconds);
    // To an angle about z, the shorter way round.
    static Tween Rotate(GameObject& object, float zDegrees, float seconds);
    static Tween Scale(GameObject& object, Vec3 localTarget, float seconds);
};

}  // namespace engine
