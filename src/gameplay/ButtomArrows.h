#pragma once
// A pressable lane marker: a pointer press while a note tagged "arrowTop" is
// inside it confirms, takes the note away and shows the confirm pose for 1 s.
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Physics.h"

namespace game {

class ButtomArrows : public engine::Component {
public:
    engine::Ref<engine::Animator> animC;  // bool "IsConfirmed"

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnPointerDown(const engine::PointerEvent& e) override;

    bool CollidedWithArrow() const { return collidedwithArrow; }

private:
    bool collidedwithArrow = false;
    engine::Ref<engine::GameObject> tempArrow;
    engine::Routine waitThenResotreAnimtion();
};

}  // namespace game
