/*
 * Lowers a note by one step of travel at each fixed update and destroys it once its y is level
 * with or below the manager's arrowsLastPos; a frozen note skips both and is destroyed after
 * holdDuration seconds instead.
 */
#include "lanes/Arrow.h"

#include "engine/Time.h"
#include "gameplay/GameManager.h"
#include "lanes/SongClock.h"

namespace game {

void Arrow::FixedUpdate() {
    if (frozen) return;
    MoveUp();
    CheckPos();
}

void Arrow::MoveUp() {
    engine::Vec3 p = gameObject().Position();
    p.y -= static_cast<float>(kSpeed * lanes::NoteStepSeconds(noteClock));
    gameObject().SetPosition(p);
}

void Arrow::CheckPos() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->arrowsLastPos) return;
    if (gameObject().Position().y - gm->arrowsLastPos->Position().y <= 0) engine::Destroy(gameObject());
}

void Arrow::Freeze() {
    frozen = true;
    StartRoutine(waitthenKill());
}

engine::Routine Arrow::waitthenKill() {
    co_await engine::wait_seconds(holdDuration);
    engine::Destroy(gameObject());
}

}  // namespace game
