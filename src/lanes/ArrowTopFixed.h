#pragma once
// A lane receptor: a note's contact opens the 0.4 s hit window that the
// lane's presses are judged against.
#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Physics.h"

namespace game {

class ArrowTopFixed : public engine::Component {
public:
    bool collided = false;
    engine::Ref<engine::Animator> animC;
    float holdDur = 0;
    bool isUserHolding = false;
    engine::Ref<engine::Animator> animC_juicy;

    void OnTriggerEnter(engine::Collider& other) override;
    void HideObject();
    bool IsObjActive() const;
    void CheckIfNeedToHold();

private:
    engine::Ref<engine::GameObject> obj;
    bool needToHold = false;
    engine::Routine waitThenResetCollided();
    engine::Routine waitthenKill();
};

}  // namespace game
