#include "gameplay/CameraCtrl.h"

#include "engine/ObjectFwd.h"
#include "engine/Tween.h"

namespace game {

void CameraCtrl::FocusOn(engine::GameObject& marker) {
    // Scale and position run side by side; a later focus change starts its
    // own pair without stopping these.
    engine::Tweens::Scale(*wholeScene, engine::LocalScale(marker), kFocusSeconds);
    engine::Tweens::Move(*wholeScene, engine::Position(marker), kFocusSeconds);
}

void CameraCtrl::FocusOnPlayer() {
    if (focusedOnPlayer) return;
    FocusOn(*playerPos);
    focusedOnPlayer = true;
}

void CameraCtrl::FocusOnOpponent() {
    if (!focusedOnPlayer) return;
    FocusOn(*opponentPos);
    focusedOnPlayer = false;
}

}  // namespace game
