/*
 * Turns the start of one particular song into up to three independent routines, each of which
 * waits out its own delay and then changes the stage. They do not wait for one another, so the
 * delays alone set their order. GameManager::instance is read after the wait, and a missing object
 * skips its change while the log line is still written.
 */
#include "gameplay/CustomEvents.h"

#include "data/SongReader.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"
#include "engine/Tween.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/GameManager.h"
#include "gameplay/UiManager.h"

namespace game {

void CustomEvents::CustomEventStart() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->songReader || !gm->songReader->actualSong) return;
    if (gm->songReader->actualSong->song != kEventSong) return;
    // The scripted song: scared pose, walk-on and character swap, each after
    // its own delay from the start of the music.
    if (durList.size() > 0) StartRoutine(WaitThenPlayScared());
    if (durList.size() > 1) StartRoutine(WaitThenBlayBlue());
    if (durList.size() > 2) StartRoutine(WaitThenPlayBox());
}

float CustomEvents::DelaySeconds(size_t index) const {
    // Milliseconds to seconds: an entry of 2500 gives 2.5. An index past the end gives 0.
    return index < durList.size() ? durList[index] * 0.001f : 0.0f;
}

engine::Routine CustomEvents::WaitThenPlayScared() {
    co_await engine::wait_seconds(DelaySeconds(0));
    if (GameManager* gm = GameManager::instance.get(); gm && gm->playerAnim) gm->playerAnim->Play("BF SCARED");
    engine::Log::Write("bf scared");
}

engine::Routine CustomEvents::WaitThenBlayBlue() {
    co_await engine::wait_seconds(DelaySeconds(1));
    // Both objects are needed: without a target the figure is not even shown.
    if (blueWalkObj && blueTargetPos) {
        engine::SetActive(*blueWalkObj, true);
        engine::Tweens::Move(*blueWalkObj, engine::Position(*blueTargetPos), kWalkSeconds);
    }
    engine::Log::Write("blueWalk");
}

engine::Routine CustomEvents::WaitThenPlayBox() {
    co_await engine::wait_seconds(DelaySeconds(2));
    SwapCharacter();
    engine::Log::Write("bf box");
}

// Here dur is already in seconds, unlike the entries of durList.
engine::Routine CustomEvents::WaitThenPlayBox(float dur) {
    co_await engine::wait_seconds(dur);
    SwapCharacter();
    engine::Log::Write("bf box");
}

void CustomEvents::SwapCharacter() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !boxPlayer) return;  // an optional piece: skipped when missing
    if (gm->playerParent) engine::SetActive(*gm->playerParent, true);
    engine::SetActive(*boxPlayer, true);
    // Points the arrow buttons at the replacement's animator; otherwise they would go on driving
    // the character hidden below.
    if (gm->uiManager)
        if (auto* buttons = engine::Get<ArrowButtonController>(gm->uiManager->gameObject()))
            buttons->bfAnimC = engine::Get<engine::Animator>(*boxPlayer);
    if (gm->playerAnim) engine::SetActive(gm->playerAnim->gameObject(), false);
}

}  // namespace game
