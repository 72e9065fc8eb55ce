#pragma once
// A pressable arrow that only animates: bool "IsPressed" follows the pointer.
#include "engine/Animator.h"
#include "engine/Component.h"

namespace game {

class ArrowController : public engine::Component {
public:
    void Start() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    engine::Ref<engine::Animator> animC;
};

}  // namespace game
