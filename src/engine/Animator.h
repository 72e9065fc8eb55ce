#pragma once
// Animation controllers: named states made of frames, with bool and float
// parameters.
//
// A frame shows a picture on the object's SpriteRenderer or UiImage and may
// offset, scale, turn and tint how it is drawn (drawing only: the object's
// transform is not touched). A state plays its frames in game time, then
// loops, holds its last frame, or goes on to `next` (the idle a pose returns
// to). A state with a motionTimeParameter does not advance with time: the
// float parameter (0..1) picks the frame. Transitions on bool parameters
// move from one state (or any) to another when the parameter takes a value.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Animation.h"
#include "engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;

    // Switches to the state at once, from its first frame. An unknown name
    // writes one log line naming the state and the object, and changes nothing.
    void Play(const std::string& state);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    const std::string& CurrentState() const { return state_; }
    // The frame being shown, or nullptr before any state.
    const AnimationFrame* CurrentFrame() const;

    void Awake() override;
    void Update() override;

private:
    std::string state_;
    float stateTime_ = 0;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_map<std::string, float> floats_;
};

}  // namespace engine
