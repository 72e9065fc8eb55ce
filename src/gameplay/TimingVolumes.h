#pragma once
// The timing geometry of the lanes. A note is seen by its receptor through
// its own collider (it opens the hit window) and by the judgement zones
// through a small timing probe child (it names how close a press is), each on
// a physics layer of its own so that neither sees the other's volumes.
//
// Sizes are in world units, where a note falls 700 units per second at 1x
// scroll speed: 7 units are 10 ms. At another speed every size along the lane
// is that many times as long (Along), so each box still stands for the same
// milliseconds: the speed changes how fast notes fall and how early they show,
// never when they must be hit nor how a press is judged. The lane sprites
// are scaled by the layout, so every timing box keeps its world size through
// TimingBox, whatever the scale of its object.
#include <limits>

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/Physics.h"

namespace game {

namespace lanes {

// Physics layers.
inline constexpr int kNoteLayer = 8;      // a note's own collider
inline constexpr int kReceptorLayer = 9;  // the receptors' trigger volumes
inline constexpr int kProbeLayer = 10;    // the notes' timing probes
inline constexpr int kZoneLayer = 11;     // the judgement zones

// Notes touch receptors only, probes touch zones only.
void SetupLaneLayers();

// Seconds of note travel between the last physics step and this moment of
// the frame: notes and probes stand where the last step left them, this
// much short of where they are now. With `realSecondsBefore`, to that many
// real seconds before this moment: negative when that lies before the last
// step (a press read after frames that ran past it).
double NoteTravelSinceStep(double realSecondsBefore = 0);

inline constexpr float kUnitsPerSecond = 700;
inline constexpr float kLeadSeconds = 1.96f;       // spawn row to receptor row
inline constexpr float kSpawnDistance = 1372;      // world units, 1.96 s of fall
inline constexpr float kWindowLead = 0.2f;         // the window opens this long before the beat
inline constexpr float kPerfectSeconds = 0.045f;   // |press - beat| within: perfect
inline constexpr float kGoodSeconds = 0.090f;      // within: good; beyond: bad

// A note's collider is kNoteHeight tall; the receptor volume reaches
// kReceptorHalfHeight above the receptor's centre, so the two first overlap
// when the note's centre is 140 units (0.2 s) above the receptor.
inline constexpr float kNoteHeight = 40;
inline constexpr float kReceptorHalfHeight = kWindowLead * kUnitsPerSecond - kNoteHeight / 2;  // 120
inline constexpr float kLaneBoxWidth = 30;
inline constexpr float kProbeHeight = 2;

// A size along the lane (units at 1x) at scroll speed `speed`.
inline constexpr float Along(float units, float speed) { return units * speed; }

// One judgement zone: the probe's centre enters it when it is `enterAt`
// seconds from the beat (positive: before the beat) and it reaches down to
// `leaveAt`.
struct ZoneBand {
    const char* value;
    float enterAt;
    float leaveAt;
};
// Early to late, top to bottom along the lane.
inline constexpr ZoneBand kZones[5] = {
    {"bad", kWindowLead + 0.05f, kGoodSeconds},
    {"good", kGoodSeconds, kPerfectSeconds},
    {"perfect", kPerfectSeconds, -kPerfectSeconds},
    {"good", -kPerfectSeconds, -kGoodSeconds},
    {"bad", -kGoodSeconds, -(kWindowLead + 0.3f)},
};

}  // namespace lanes

// Keeps a collider of its object at a size and offset given in world units.
class TimingBox : public engine::Component {
public:
    // Fit() again after changing them.
    engine::Vec2 worldSize{1, 1};
    engine::Vec2 worldOffset;

    void Fit();
    void Awake() override { Fit(); }
    // The layout scaled the object or one above it: fits again when the
    // world scale is not the one it fitted for.
    void OnWorldScaleChanged() override;

private:
    engine::Vec3 fittedScale_;
    bool fitted_ = false;
};

class Arrow;

// The timing probe of a note: a child that stands where the note would be if
// it kept falling. It moves with its note, and falls on by itself once a
// hold note is frozen at its receptor (its note steps it then), so a hold
// note is judged by the same clock as a tap note.
class TimingProbe : public engine::Component {
public:
    // One physics step of the probe of a frozen note.
    void FallOn(const Arrow& note);

private:
    bool falling_ = false;  // on its own, since its note was frozen
    double noteClock_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace game
