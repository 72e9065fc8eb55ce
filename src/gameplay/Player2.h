#pragma once
// The opponent singer: one pose per opponent cue of the chart.
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class Player2 : public engine::Component {
public:
    // The opponent character's animation controller (set when the opponent is made).
    engine::Ref<engine::Animator> animC;

    // The duration (ms) is the cue's hold length; a pose does not depend on it.
    void SingLeft(float duration);
    void SingDown(float duration);
    void SingUp(float duration);
    void SingRight(float duration);
};

}  // namespace game
