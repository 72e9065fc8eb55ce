#pragma once
// A lane receptor: a note's contact opens the 0.4 s hit window that the
// lane's presses are judged against.
#include <string>

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Physics.h"

namespace game {

class ArrowTopFixed : public engine::Component {
public:
    static constexpr float kWindowSeconds = 0.4f;  // game time

    bool collided = false;
    engine::Ref<engine::Animator> animC;
    // The hold length (s) of the hold note in the open window, 0 otherwise.
    float holdDur = 0;
    bool isUserHolding = false;
    engine::Ref<engine::Animator> animC_juicy;
    // The lane's confirm state ("left confirm" ...), kept showing while a
    // hold note is being held.
    std::string confirmState;

    void OnTriggerEnter(engine::Collider& other) override;
    void HideObject();
    bool IsObjActive() const;
    // Bound right after the lane's press: while a hold note is being held,
    // the receptor's pose stays on its first frame ("motionT" 0) and goes
    // on ("motionT" 1) when the lane is released.
    void CheckIfNeedToHold();

    // For tests and tools: the last note that touched, and whether the open
    // window belongs to a hold note.
    engine::GameObject* LastNote() const { return obj.get(); }
    bool NeedToHold() const { return needToHold; }

private:
    engine::Ref<engine::GameObject> obj;
    bool needToHold = false;
    engine::Routine waitThenResetCollided();
    engine::Routine waitthenKill();
    engine::Routine keepConfirmWhileHeld();
};

}  // namespace game
