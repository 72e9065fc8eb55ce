#pragma once
// A falling note: 700 world units per second of real time at 1x scroll speed
// (its lane's speed: 350 at 0.5x, 2100 at 3x), per physics step, removed at
// the removal line; a hold note can be frozen at its receptor.
#include <limits>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class TimingProbe;

class Arrow : public engine::Component {
public:
    float holdDuration = 0;  // seconds; 0 for a tap note
    // The note time its position stands for, while the notes follow the
    // music (NaN before its first step on the music's clock).
    double noteClock = std::numeric_limits<double>::quiet_NaN();
    static constexpr float kSpeed = 700;  // world units per second of real time at 1x
    float speed = kSpeed;                 // this note's: the scroll speed's

    void FixedUpdate() override;
    void MoveUp();
    void CheckPos();
    void Freeze();

private:
    bool frozen = false;
    engine::Ref<TimingProbe> probe_;  // steps on by itself while frozen
    engine::Routine waitthenKill();
};

}  // namespace game
