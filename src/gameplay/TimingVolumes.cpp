/*
 * Ties the lane colliders to the fall of the notes. The layer table lets notes meet only receptors
 * and probes only zones, TimingBox undoes its object's scale, and NoteTravelSinceStep bridges the
 * gap between the last physics step and the current frame. A probe takes over its note's clock
 * when the note freezes and falls on by it.
 */
#include "gameplay/TimingVolumes.h"

#include <algorithm>

#include "engine/ObjectFwd.h"
#include "engine/Time.h"
#include "gameplay/Arrow.h"
#include "gameplay/SongClock.h"

namespace game {

namespace lanes {

void SetupLaneLayers() {
    using engine::Physics;
    // Going through all 32 layers also switches off each lane layer's contact with itself, so
    // notes never collide with notes.
    for (int other = 0; other < 32; ++other) {
        Physics::SetLayerCollision(kNoteLayer, other, other == kReceptorLayer);
        Physics::SetLayerCollision(kReceptorLayer, other, other == kNoteLayer);
        Physics::SetLayerCollision(kProbeLayer, other, other == kZoneLayer);
        Physics::SetLayerCollision(kZoneLayer, other, other == kProbeLayer);
    }
}

double NoteTravelSinceStep(double realSecondsBefore) {
    const double scale = engine::Time::TimeScale();
    if (scale <= 0) return 0;  // notes stand still
    const double before = std::max(0.0, realSecondsBefore);
    if (SongClock* clock = SongClock::Current(); clock && clock->Running() && clock->FollowsMusic()) {
        const double travel = clock->AtGameTime(engine::Time::GameTime() - before * scale) - clock->AtStep();
        return before > 0 ? travel : std::max(0.0, travel);
    }
    // Game time is divided by the scale to give real seconds: 0.005 s of game time at scale 0.5 is
    // 0.01 s.
    const double lag = (engine::Time::GameTime() - engine::Time::FixedTime()) / scale;
    const double step = engine::Time::FixedUnscaledDeltaTime();
    if (before <= 0) return std::clamp(lag, 0.0, step);
    // Notes fall by whole physics steps of real time here.
    return std::clamp(lag, 0.0, step) - before;
}

}  // namespace lanes

void TimingBox::OnWorldScaleChanged() {
    if (!fitted_ || engine::LossyScale(gameObject()) != fittedScale_) Fit();
}

void TimingBox::Fit() {
    auto* box = engine::Get<engine::Collider>(gameObject());
    if (!box) return;
    engine::Vec3 s = engine::LossyScale(gameObject());
    fitted_ = true;
    fittedScale_ = s;
    // A zero scale counts as 1 to avoid dividing by zero. A width of 30 at scale 0.5 becomes a
    // local 60.
    float sx = s.x != 0 ? s.x : 1;
    float sy = s.y != 0 ? s.y : 1;
    box->size = {worldSize.x / sx, worldSize.y / sy};
    box->offset = {worldOffset.x / sx, worldOffset.y / sy};
}

void TimingProbe::FallOn(const Arrow& note) {
    if (!falling_) {
        // It stands where its note's last step left it.
        falling_ = true;
        // Copied on the first call only; later steps go on from the probe's own clock.
        noteClock_ = note.noteClock;
    }
    engine::Vec3 p = engine::Position(gameObject());
    p.y -= static_cast<float>(note.speed * lanes::NoteStepSeconds(noteClock_));
    engine::SetPosition(gameObject(), p);
}

}  // namespace game
