// Animation controllers: states of frames played in game time, bool and
// float parameters, transitions on bools.
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/HostImpl.h"
#include "engine/ObjectFwd.h"
#include "engine/Time.h"
#include "engine/Ui.h"

namespace engine {

const AnimationState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {
// The picture of a frame goes onto the object's display, as a picture set by code would.
void ShowPicture(GameObject& o, const AnimationFrame* f) {
    // A frame without a sprite leaves the current picture alone. When the object has both
    // displays, only the SpriteRenderer is changed.
    if (!f || !f->sprite) return;
    if (auto* sr = Get<SpriteRenderer>(o)) sr->sprite = f->sprite;
    else if (auto* img = Get<UiImage>(o)) img->sprite = f->sprite;
}
}  // namespace

// Restarts the state even when it is already the current one, unlike a transition in SetBool. An
// unknown name returns before anything changes.
void Animator::Play(const std::string& state) {
    if (!controller || !controller->FindState(state)) {
        std::string line = "Animator: no state \"" + state + "\" on " + Name(gameObject());
        if (HostImpl* h = ImplOf(gameObject())) h->Write(line);
        else if (HostImpl* c = CurrentImpl()) c->Write(line);
        return;
    }
    state_ = state;
    stateTime_ = 0;
    ShowPicture(gameObject(), CurrentFrame());
}

void Animator::SetBool(const std::string& name, bool value) {
    // Stored even without a controller, so GetBool still reports it.
    bools_[name] = value;
    if (!controller) return;
    // Transitions are tested only here, not in Update: a bool set before its source state is
    // entered does not fire later unless it is set again. The first match in list order wins.
    for (auto& t : controller->transitions) {
        if (t.boolParameter != name || t.value != value) continue;
        if (!t.from.empty() && t.from != state_) continue;
        // Setting the same value repeatedly must not restart the state it already led to.
        if (t.to == state_) continue;
        if (!controller->FindState(t.to)) continue;
        state_ = t.to;
        stateTime_ = 0;
        ShowPicture(gameObject(), CurrentFrame());
        break;
    }
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetFloat(const std::string& name, float value) { floats_[name] = value; }

float Animator::GetFloat(const std::string& name) const {
    // A value that was set wins over the controller's default; with neither, the parameter reads
    // 0.
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    if (controller)
        if (auto it = controller->floatDefaults.find(name); it != controller->floatDefaults.end()) return it->second;
    return 0;
}

const AnimationFrame* Animator::CurrentFrame() const {
    if (!controller || state_.empty()) return nullptr;
    const AnimationState* s = controller->FindState(state_);
    if (!s || s->frames.empty()) return nullptr;
    std::size_t count = s->frames.size();
    if (!s->motionTimeParameter.empty()) {
        float v = std::clamp(GetFloat(s->motionTimeParameter), 0.0f, 1.0f);
        // Splits 0..1 evenly over the frames: with 4 frames, 0.5 gives index 2, and 1.0 gives 4,
        // which min pulls back to 3.
        std::size_t i = std::min(count - 1, static_cast<std::size_t>(v * static_cast<float>(count)));
        return &s->frames[i];
    }
    // Uses up the elapsed time frame by frame: at 0.25 s with frames of 0.1 s, 0.15 and then 0.05
    // remain, so the third frame shows.
    float t = stateTime_;
    for (auto& f : s->frames) {
        if (t < f.duration) return &f;
        t -= f.duration;
    }
    return &s->frames.back();
}

void Animator::Awake() {
    // The empty-state test keeps a state that Play chose before Awake ran.
    if (controller && state_.empty() && !controller->defaultState.empty()) {
        if (controller->FindState(controller->defaultState)) {
            state_ = controller->defaultState;
            stateTime_ = 0;
            ShowPicture(gameObject(), CurrentFrame());
        }
    }
}

void Animator::Update() {
    if (!controller) return;
    // Covers a controller that was assigned after Awake.
    if (state_.empty()) {
        Awake();
        if (state_.empty()) return;
    }
    const AnimationState* s = controller->FindState(state_);
    if (!s || s->frames.empty() || !s->motionTimeParameter.empty()) {
        ShowPicture(gameObject(), CurrentFrame());
        return;
    }
    // Taken before time advances, so the end of the update can tell whether the frame changed.
    const AnimationFrame* before = CurrentFrame();
    stateTime_ += Time::DeltaTime();
    float total = 0;
    for (auto& f : s->frames) total += std::max(0.0f, f.duration);
    // One long step may cross several short states. The guard ends the loop when states of zero
    // length name each other as next.
    for (int guard = 0; guard < 100 && stateTime_ >= total; ++guard) {
        if (s->loop && total > 0) {
            stateTime_ = std::fmod(stateTime_, total);
        } else if (!s->next.empty() && controller->FindState(s->next)) {
            // The overshoot carries over: 0.35 s into a 0.3 s state starts the next one at 0.05 s.
            stateTime_ -= total;
            state_ = s->next;
            s = controller->FindState(state_);
            total = 0;
            for (auto& f : s->frames) total += std::max(0.0f, f.duration);
            // A looping, final or parameter-driven state ends the chain. The break skips the
            // loop's own wrap, so a looping state's leftover time is wrapped here.
            if (s->loop || s->next.empty() || !s->motionTimeParameter.empty()) {
                if (s->loop && total > 0) stateTime_ = std::fmod(stateTime_, total);
                break;
            }
        } else {
            break;  // holds its last frame
        }
    }
    const AnimationFrame* after = CurrentFrame();
    // Compares frame addresses and writes only on a change, so a picture set by code stays until
    // the next frame begins.
    if (after != before) ShowPicture(gameObject(), after);
}

}  // namespace engine
