/*
 * Turns key presses and touches on four lanes into hits, misses and held poses. Update feeds both
 * kinds of input through PressAndHold and Release; Press judges against the lane's receptor and
 * moves the manager's counters, and PressAndHold may then start a routine that keeps the player's
 * pose. That routine and Release share the receptor's isUserHolding flag: Press sets it on a hit,
 * Release clears it, and the routine ends when it next looks.
 */
#include "lanes/ArrowButtonController.h"

#include "engine/Input.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/GameManager.h"
#include "lanes/ArrowTopFixed.h"
#include "lanes/TimingVolumes.h"

namespace game {

std::function<void(int, bool, const std::string&)> ArrowButtonController::onJudged;

namespace {

struct LaneNames {
    const char* missState;
    const char* hitState;
    const char* missPose;
    const char* hitPose;
};

// Indexed by lane: 0 left, 1 down, 2 up, 3 right, the same numbers LaneReceptor switches on, so
// both must change together.
constexpr LaneNames kLanes[4] = {
    {"left press", "left confirm", "BF NOTE LEFT MISS", "BF NOTE LEFT"},
    {"down press", "down confirm", "BF NOTE DOWN MISS", "BF NOTE DOWN"},
    {"up press", "up confirm", "BF NOTE UP MISS", "BF NOTE UP"},
    {"right press", "right confirm", "BF NOTE RIGHT MISS", "BF NOTE RIGHT"},
};

// Keys in the order they are read each frame, with their lanes.
constexpr struct {
    engine::Key key;
    int lane;
} kKeys[4] = {{engine::Key::Left, 0}, {engine::Key::Right, 3}, {engine::Key::Up, 2}, {engine::Key::Down, 1}};

}  // namespace

ArrowTopFixed* LaneReceptor(int lane) {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return nullptr;
    switch (lane) {
        case 0: return gm->left.get();
        case 1: return gm->down.get();
        case 2: return gm->up.get();
        case 3: return gm->right.get();
        default: return nullptr;
    }
}

void ArrowButtonController::ArrowButtonClicked_left() { Press(0); }
void ArrowButtonController::ArrowButtonClicked_down() { Press(1); }
void ArrowButtonController::ArrowButtonClicked_up() { Press(2); }
void ArrowButtonController::ArrowButtonClicked_right() { Press(3); }
void ArrowButtonController::PointerUp_Left() { Release(0); }
void ArrowButtonController::PointerUp_Down() { Release(1); }
void ArrowButtonController::PointerUp_Up() { Release(2); }
void ArrowButtonController::PointerUp_Right() { Release(3); }

void ArrowButtonController::Press(int lane) {
    GameManager* gm = GameManager::instance.get();
    ArrowTopFixed* r = LaneReceptor(lane);
    // LaneReceptor gives null for a lane outside 0 to 3, so this test also guards the kLanes index
    // below.
    if (!gm || !r) return;
    const LaneNames& names = kLanes[lane];

    if (gm->cameraCtrl) gm->cameraCtrl->FocusOnPlayer();

    if (!r->collided) {
        if (r->animC) r->animC->Play(names.missState);
        if (bfAnimC) bfAnimC->Play(names.missPose);
        gm->totalMissed += 1;
        gm->DecreaseScore();
        if (onJudged) onJudged(lane, false, "");
        return;
    }

    r->isUserHolding = true;
    if (r->animC) r->animC->Play(names.hitState);
    if (bfAnimC) {
        if (r->holdDur > 0) bfAnimC->SetFloat("motionT", r->holdDur);
        bfAnimC->Play(names.hitPose);
    }
    if (r->animC_juicy) r->animC_juicy->Play("JUICY");
    // ShowCompliment raises one of three counters; the values kept here show afterwards which one,
    // and with neither perfect nor good changed the press was bad.
    const int perfect = gm->perfectShot, good = gm->goodShot;
    // The press is rated by its own lane's zones, at the moment it was made.
    const double ahead = lanes::NoteTravelSinceStep();
    gm->cmp = r->JudgementAt(ahead);
    gm->ShowCompliment();
    gm->totalClicked += 1;
    gm->IncreaseScore();
    r->HideObject();
    // The manager has already taken 0.003 off score; this takes a further 0.03, so one hit moves
    // it by 0.033 in all.
    IncreaseScore();
    if (onJudged) {
        const char* judgement = gm->perfectShot != perfect ? "perfect" : gm->goodShot != good ? "good" : "bad";
        onJudged(lane, true, judgement);
    }
}

void ArrowButtonController::Release(int lane) {
    if (ArrowTopFixed* r = LaneReceptor(lane)) r->isUserHolding = false;
}

void ArrowButtonController::PressAndHold(int lane) {
    Press(lane);
    ArrowTopFixed* r = LaneReceptor(lane);
    if (!r) return;
    // Settled before CheckIfNeedToHold runs, so nothing that call changes can alter the answer.
    const bool holding = r->NeedToHold() && r->collided && r->isUserHolding;
    r->CheckIfNeedToHold();
    if (holding) StartRoutine(keepPoseWhileHeld(lane, r->LastNote()));
}

// While the lane holds a hold note, the player keeps singing its pose.
engine::Routine ArrowButtonController::keepPoseWhileHeld(int lane, engine::Ref<engine::GameObject> held) {
    const std::string pose = kLanes[lane].hitPose;
    for (;;) {
        ArrowTopFixed* r = LaneReceptor(lane);
        // Looked up afresh each frame, since the receptor or the held note may be gone by then.
        if (!r || !r->isUserHolding || !held) co_return;
        if (bfAnimC && bfAnimC->CurrentState() != pose) bfAnimC->Play(pose);
        co_await engine::next_frame();
    }
}

void ArrowButtonController::IncreaseScore() {
    if (GameManager* gm = GameManager::instance.get()) gm->score -= 0.03f;
}

void ArrowButtonController::PointerDownOnLane(int lane) { pendingTouches.push_back({lane, true}); }
void ArrowButtonController::PointerUpOnLane(int lane) { pendingTouches.push_back({lane, false}); }

void ArrowButtonController::Update() {
    // Once the song is decided the lanes take no press: nothing poses the
    // player behind the end panel.
    if (GameManager* gm = GameManager::instance.get(); gm && gm->Ended()) {
        // Dropped, not kept, so that old touches are not acted on if presses are taken again.
        pendingTouches.clear();
        return;
    }
    for (auto& k : kKeys)
        if (engine::Input::GetKeyDown(k.key)) PressAndHold(k.lane);
    for (auto& k : kKeys)
        if (engine::Input::GetKeyUp(k.key)) Release(k.lane);

    // Touches of this frame, in the order they came.
    std::vector<LaneEvent> touches;
    // Swapping empties the queue first: a touch queued while these are handled waits for the next
    // Update and does not disturb the loop.
    touches.swap(pendingTouches);
    for (const LaneEvent& e : touches) {
        if (e.down)
            PressAndHold(e.lane);
        else
            Release(e.lane);
    }
}

}  // namespace game
