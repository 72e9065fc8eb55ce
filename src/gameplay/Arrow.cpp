/*
 * Lowers a note once per physics step and destroys it when it reaches the height of the removal
 * line. Freeze ends that for good: the note stays put, its probe falls instead, and it is
 * destroyed after holdDuration seconds.
 */
#include "gameplay/Arrow.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/SongClock.h"
#include "gameplay/TimingVolumes.h"

namespace game {

void Arrow::FixedUpdate() {
    if (frozen) {
        if (TimingProbe* probe = probe_.get()) probe->FallOn(*this);
        return;
    }
    MoveUp();
    CheckPos();
}

// Despite the name, y decreases: at speed 700 a step of 0.02 seconds lowers the note by 14 units.
void Arrow::MoveUp() {
    engine::Vec3 p = gameObject().Position();
    p.y -= static_cast<float>(speed * lanes::NoteStepSeconds(noteClock));
    gameObject().SetPosition(p);
}

void Arrow::CheckPos() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->arrowsLastPos) return;
    if (gameObject().Position().y - gm->arrowsLastPos->Position().y <= 0) engine::Destroy(gameObject());
}

void Arrow::Freeze() {
    frozen = true;
    for (auto& child : gameObject().Children())
        if (auto* probe = child->Get<TimingProbe>()) {
            probe_ = probe;
            break;
        }
    StartRoutine(waitthenKill());
}

engine::Routine Arrow::waitthenKill() {
    co_await engine::wait_seconds(holdDuration);
    engine::Destroy(gameObject());
}

}  // namespace game
