// Tweens: move, turn and scale an object over game (or real) time.
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/HostImpl.h"
#include "engine/Object.h"
#include "engine/TweenSet.h"

namespace engine {

// Runs timed changes to an object's position, z angle or scale. Begin records the start and end
// values in a shared state that both the returned handle and the host's TweenSet hold, so a setter
// called on the handle later still changes the running tween. Once a frame TweenSet::Update adds
// the frame's time, settles the loops that time completes, and has Apply write the eased value to
// the object. Ending only sets a flag; the state leaves the set at the close of an Update.
struct TweenState {
    enum class Kind { Move, Rotate, Scale } kind;
    Ref<GameObject> target;
    Vec3 from, to;  // Rotate: x holds the angle
    float duration = 0;
    float elapsed = 0;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    int loopsDone = 0;
    bool realtime = false;
    bool killed = false;
    bool finished = false;
    long createdFrame = 0;
};

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        // Rises above 1 before it settles: t = 0.5 gives about 1.09, so callers can't count on a
        // result within 0..1.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        case Ease::InOutSine: return -(std::cos(3.14159265358979f * t) - 1) / 2;
    }
    return t;
}

// ---- Tween handle -------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        state_->loops = loops;
        state_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdateRealtime(bool realtime) {
    if (state_) state_->realtime = realtime;
    return *this;
}
// The object stays at the last value written; there is no jump to the end or back to the start.
void Tween::Kill() {
    if (state_) state_->killed = true;
}
bool Tween::IsActive() const {
    return state_ && !state_->killed && !state_->finished && state_->target;
}

// ---- Starting ---------------------------------------------------------------------------

namespace {
Tween Begin(GameObject& object, TweenState::Kind kind, Vec3 from, Vec3 to, float seconds) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->target = Ref<GameObject>(object);
    s->from = from;
    s->to = to;
    s->duration = seconds;
    HostImpl* h = ImplOf(object);
    // An object whose scene has no host falls back to the current one. With neither, the handle
    // works but nothing ever advances the tween.
    if (!h) h = CurrentImpl();
    if (h) {
        s->createdFrame = h->clocks.frameCount;
        h->tweens.Add(s);
    }
    return Tween(s);
}

// The result may lie outside 0..360, so that a plain Lerp turns the right way: from 350 to 10 the
// difference -340 becomes 20, and the end angle is 370.
float ShorterWay(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d;
}
}  // namespace

Tween Tweens::Move(GameObject& object, Vec3 worldTarget, float seconds) {
    return Begin(object, TweenState::Kind::Move, object.Position(), worldTarget, seconds);
}

Tween Tweens::Rotate(GameObject& object, float zDegrees, float seconds) {
    float from = object.RotationZ();
    return Begin(object, TweenState::Kind::Rotate, {from, 0, 0}, {ShorterWay(from, zDegrees), 0, 0}, seconds);
}

Tween Tweens::Scale(GameObject& object, Vec3 localTarget, float seconds) {
    return Begin(object, TweenState::Kind::Scale, object.LocalScale(), localTarget, seconds);
}

// ---- Running ------------------------------------------------------------------------------

namespace {
void Apply(TweenState& s, float fraction, bool backwards) {
    GameObject* o = s.target.get();
    if (!o) return;
    // Going back mirrors the time, not the eased value, so the return retraces the outward curve
    // in reverse.
    float e = Evaluate(s.ease, backwards ? 1 - fraction : fraction);
    Vec3 v = Lerp(s.from, s.to, e);
    switch (s.kind) {
        case TweenState::Kind::Move: o->SetPosition(v); break;
        case TweenState::Kind::Rotate: o->SetRotationZ(v.x); break;
        case TweenState::Kind::Scale: o->SetLocalScale(v); break;
    }
}
}  // namespace

void TweenSet::Update(const Clocks& clocks) {
    std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The count is fixed above and this copy holds the state, so a tween added during the loop
        // may make the vector grow without harm and waits for the next Update.
        std::shared_ptr<TweenState> keep = tweens_[i];
        TweenState& s = *keep;
        if (s.killed || s.finished) continue;
        GameObject* o = s.target.get();
        if (!o || o->IsDestroyPending()) {
            s.killed = true;
            continue;
        }
        if (s.createdFrame >= clocks.frameCount) continue;  // starts with the next frame
        s.elapsed += s.realtime ? clocks.unscaledDeltaTime : clocks.deltaTime;
        // Zero loops count as one; a negative total never meets the test below and so runs
        // endlessly.
        int total = s.loops == 0 ? 1 : s.loops;
        bool backwards = false;
        // One long frame can complete several loops: with a duration of 0.5 and 1.2 elapsed, two
        // are counted and 0.2 is left, a fraction of 0.4. The guard bounds the catching up.
        for (int guard = 0; guard < 10000; ++guard) {
            // Read before loopsDone goes up, so the final Apply uses the direction of the loop
            // just completed: a Yoyo of two loops ends on its start value.
            backwards = s.loopType == LoopType::Yoyo && (s.loopsDone % 2 == 1);
            if (s.duration > 0 && s.elapsed < s.duration) break;
            // One loop is complete.
            s.loopsDone++;
            if (total > 0 && s.loopsDone >= total) {
                Apply(s, 1, backwards);
                s.finished = true;
                break;
            }
            s.elapsed = s.duration > 0 ? s.elapsed - s.duration : 0;
            // A change from 0 to 10 goes on as 10 to 20. The last loop breaks out above, before
            // this shift.
            if (s.loopType == LoopType::Incremental) {
                Vec3 change = s.to - s.from;
                s.from = s.to;
                s.to = s.to + change;
            }
            // Without a duration no time is used up, so one loop a frame is taken instead of
            // spinning to the guard.
            if (s.duration <= 0) break;
        }
        if (!s.finished) Apply(s, s.duration > 0 ? s.elapsed / s.duration : 1, backwards);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                [](const std::shared_ptr<TweenState>& t) { return t->killed || t->finished; }),
                 tweens_.end());
}

}  // namespace engine
