/*
 * Runs one judgement popup: enabling a copy starts an upward move and a real-time wait of equal
 * length, and the wait ends in HideCompliment, which destroys the object unless it is the
 * template.
 */
#include "gameplay/OutputCompliment.h"

#include "engine/ObjectFwd.h"
#include "engine/Tween.h"

namespace game {

void OutputCompliment::HideCompliment() {
    engine::SetActive(gameObject(), false);
    if (!importal) engine::Destroy(gameObject());
}

void OutputCompliment::OnEnable() {
    if (importal) return;  // the template is never shown itself
    engine::GameObject& me = gameObject();
    engine::Vec3 p = engine::Position(me);
    engine::Tweens::Move(me, {p.x, p.y + kRise, p.z}, kShowSeconds);
    StartRoutine(waitThenHide());
}

engine::Routine OutputCompliment::waitThenHide() {
    co_await engine::wait_seconds_realtime(kShowSeconds);
    HideCompliment();
}

}  // namespace game
