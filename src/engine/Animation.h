#pragma once
// Animations: frames of pictures and poses, states made of them, and the
// controller that ties states and transitions together (see Animator.h for
// the component that plays them).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Math.h"
#include "engine/Sprite.h"

namespace engine {

struct AnimationFrame {
    std::shared_ptr<const Sprite> sprite;  // null: keep the current picture
    float duration = 0.1f;                 // seconds
    Vec3 offset;                           // world units, added when drawn
    Vec3 scale = Vec3::One();              // multiplies the drawn size
    float rotation = 0;                    // degrees, added when drawn
    Color tint;                            // multiplies the colours
};

struct AnimationState {
    std::string name;
    std::vector<AnimationFrame> frames;
    bool loop = false;
    std::string next;  // state entered when the last frame ends (if not looping)
    std::string motionTimeParameter;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::string boolParameter;
    bool value = true;
};

struct AnimatorController {
    std::string defaultState;
    std::vector<AnimationState> states;
    std::vector<AnimatorTransition> transitions;
    std::unordered_map<std::string, float> floatDefaults;

    const AnimationState* FindState(const std::string& name) const;
};

}  // namespace engine
