/*
 * Trigger callbacks remember the latest "arrowTop" object to touch this marker, and a press during
 * the overlap destroys that object and starts a routine that ends the confirm pose.
 */
#include "gameplay/ButtomArrows.h"

#include "engine/Log.h"
#include "engine/Object.h"

namespace game {

void ButtomArrows::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("arrowTop")) return;
    collidedwithArrow = true;
    engine::Log::Write("collided");
    tempArrow = other.gameObject();
}

void ButtomArrows::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("arrowTop")) collidedwithArrow = false;
}

void ButtomArrows::OnPointerDown(const engine::PointerEvent&) {
    if (!collidedwithArrow) return;
    if (animC) animC->SetBool("IsConfirmed", true);
    engine::Log::Write("pressed + collided");
    if (tempArrow) engine::Destroy(*tempArrow);
    // The pose is cleared only by this routine; without it "IsConfirmed" would stay true.
    StartRoutine(waitThenResotreAnimtion());
}

engine::Routine ButtomArrows::waitThenResotreAnimtion() {
    co_await engine::wait_seconds(1.0);
    if (animC) animC->SetBool("IsConfirmed", false);
}

}  // namespace game
