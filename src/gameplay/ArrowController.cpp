#include "engine/Object.h"
#include "gameplay/ArrowController.h"

namespace game {

void ArrowController::Start() { animC = gameObject().Get<engine::Animator>(); }

void ArrowController::OnPointerDown(const engine::PointerEvent&) {
    if (animC) animC->SetBool("IsPressed", true);
}

void ArrowController::OnPointerUp(const engine::PointerEvent&) {
    if (animC) animC->SetBool("IsPressed", false);
}

}  // namespace game
