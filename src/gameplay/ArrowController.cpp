/*
 * Mirrors pointer down and up into the Animator that Start looks up on the same object; without
 * one, presses do nothing.
 */
#include "engine/ObjectFwd.h"
#include "gameplay/ArrowController.h"

namespace game {

void ArrowController::Start() { animC = engine::Get<engine::Animator>(gameObject()); }

void ArrowController::OnPointerDown(const engine::PointerEvent&) {
    if (animC) animC->SetBool("IsPressed", true);
}

void ArrowController::OnPointerUp(const engine::PointerEvent&) {
    if (animC) animC->SetBool("IsPressed", false);
}

}  // namespace game
