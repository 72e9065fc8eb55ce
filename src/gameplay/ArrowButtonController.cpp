#include "gameplay/ArrowButtonController.h"

#include "data/PlayerSettings.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/GameManager.h"
#include "gameplay/HitErrorMeter.h"
#include "gameplay/SongClock.h"
#include "gameplay/SongSummary.h"
#include "gameplay/TimingVolumes.h"

namespace game {

std::function<void(int, bool, const std::string&)> ArrowButtonController::onJudged;

namespace {

struct LaneNames {
    const char* missState;
    const char* hitState;
    const char* missPose;
    const char* hitPose;
};

constexpr LaneNames kLanes[4] = {
    {"left press", "left confirm", "BF NOTE LEFT MISS", "BF NOTE LEFT"},
    {"down press", "down confirm", "BF NOTE DOWN MISS", "BF NOTE DOWN"},
    {"up press", "up confirm", "BF NOTE UP MISS", "BF NOTE UP"},
    {"right press", "right confirm", "BF NOTE RIGHT MISS", "BF NOTE RIGHT"},
};

// Lanes in the order their keys are read each frame: left, right, up, down.
constexpr int kKeyOrder[4] = {0, 3, 2, 1};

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

void ArrowButtonController::Press(int lane, double secondsBefore) {
    GameManager* gm = GameManager::instance.get();
    ArrowTopFixed* r = LaneReceptor(lane);
    if (!gm || !r) return;
    if (!lanes::SongClockRanThisFrame()) return;  // the song stands still: nothing to judge
    const LaneNames& names = kLanes[lane];

    if (gm->cameraCtrl) gm->cameraCtrl->FocusOnPlayer();

    // A press read late is judged as things stood when it was made: the
    // window as it was then, and the probe carried back to where it stood.
    const bool late = secondsBefore > 0;
    const bool windowOpen =
        late ? r->WindowOpenAt(engine::Time::GameTime() - secondsBefore * engine::Time::TimeScale()) : r->collided;
    if (!windowOpen) {
        if (r->animC) r->animC->Play(names.missState);
        if (bfAnimC) bfAnimC->Play(names.missPose);
        gm->totalMissed += 1;
        gm->DecreaseScore();
        if (SongSummary* summary = SongSummary::Current()) summary->stats.Miss();
        if (onJudged) onJudged(lane, false, "");
        return;
    }

    if (!r->collided) r->HitAfterClose();  // read after the window it was made in had closed
    r->isUserHolding = true;
    if (r->animC) r->animC->Play(names.hitState);
    if (bfAnimC) {
        if (r->holdDur > 0) bfAnimC->SetFloat("motionT", r->holdDur);
        bfAnimC->Play(names.hitPose);
    }
    if (r->animC_juicy) r->animC_juicy->Play("JUICY");
    const int perfect = gm->perfectShot, good = gm->goodShot;
    // The press is rated by its own lane's zones, at the moment it was made.
    const double ahead = lanes::NoteTravelSinceStep(secondsBefore);
    gm->cmp = r->JudgementAt(ahead);
    const std::optional<double> error = r->PressErrorAt(ahead);  // before the note is hidden
    gm->ShowCompliment();
    gm->totalClicked += 1;
    gm->IncreaseScore();
    r->HideObject();
    IncreaseScore();
    const char* judgement = gm->perfectShot != perfect ? "perfect" : gm->goodShot != good ? "good" : "bad";
    r->NoteHit();
    if (SongSummary* summary = SongSummary::Current()) summary->stats.Hit(judgement, error.has_value(), error.value_or(0));
    if (hitMeter && error) hitMeter->Record(*error, judgement);
    if (onJudged) onJudged(lane, true, judgement);
}

void ArrowButtonController::Release(int lane) {
    if (ArrowTopFixed* r = LaneReceptor(lane)) r->isUserHolding = false;
}

void ArrowButtonController::PressAndHold(int lane, double secondsBefore) {
    Press(lane, secondsBefore);
    ArrowTopFixed* r = LaneReceptor(lane);
    if (!r) return;
    const bool holding = r->NeedToHold() && r->collided && r->isUserHolding;
    r->CheckIfNeedToHold();
    if (holding) StartRoutine(keepPoseWhileHeld(lane, r->LastNote()));
}

// While the lane holds a hold note, the player keeps singing its pose.
engine::Routine ArrowButtonController::keepPoseWhileHeld(int lane, engine::Ref<engine::GameObject> held) {
    const std::string pose = kLanes[lane].hitPose;
    for (;;) {
        ArrowTopFixed* r = LaneReceptor(lane);
        if (!r || !r->isUserHolding || !held) co_return;
        if (bfAnimC && bfAnimC->CurrentState() != pose) bfAnimC->Play(pose);
        co_await engine::next_frame();
    }
}

void ArrowButtonController::IncreaseScore() {
    if (GameManager* gm = GameManager::instance.get()) gm->score -= 0.03f;
}

void ArrowButtonController::PointerDownOnLane(int lane, double secondsBefore) {
    pendingTouches.push_back({lane, true, secondsBefore});
}
void ArrowButtonController::PointerUpOnLane(int lane) { pendingTouches.push_back({lane, false}); }

void ArrowButtonController::Start() { ReadBindings(); }

void ArrowButtonController::ReadBindings() {
    for (int lane = 0; lane < 4; ++lane) laneKeys_[lane] = settings::LaneKeys(lane);
}

void ArrowButtonController::Update() {
    // Once the song is decided the lanes take no press: nothing poses the
    // player behind the end panel.
    if (GameManager* gm = GameManager::instance.get(); gm && gm->Ended()) {
        pendingTouches.clear();
        return;
    }
    // While the song's clock stands still (the pause panel, an advert
    // holding a resume) the lanes take nothing: a note frozen at its
    // receptor is not there to be hit at leisure. A lane let go meanwhile
    // is released once the song goes on again.
    if (!lanes::SongClockRanThisFrame()) {
        for (int lane : kKeyOrder) {
            const auto& keys = laneKeys_[lane];
            if (engine::Input::GetKeyUp(keys[0]) || engine::Input::GetKeyUp(keys[1])) releasedWhileStopped_[lane] = true;
        }
        for (const LaneEvent& e : pendingTouches)
            if (!e.down) releasedWhileStopped_[e.lane & 3] = true;
        pendingTouches.clear();
        return;
    }
    for (int lane = 0; lane < 4; ++lane) {
        if (!releasedWhileStopped_[lane]) continue;
        releasedWhileStopped_[lane] = false;
        const auto& keys = laneKeys_[lane];
        if (!engine::Input::GetKey(keys[0]) && !engine::Input::GetKey(keys[1])) Release(lane);
    }

    // Each key going down is a press of its lane; a lane is released when
    // its last held key goes up.
    for (int lane : kKeyOrder)
        for (engine::Key key : laneKeys_[lane])
            if (engine::Input::GetKeyDown(key)) PressAndHold(lane, engine::Input::KeyDownSecondsBefore(key));
    for (int lane : kKeyOrder) {
        const auto& keys = laneKeys_[lane];
        const bool up = engine::Input::GetKeyUp(keys[0]) || engine::Input::GetKeyUp(keys[1]);
        if (up && !engine::Input::GetKey(keys[0]) && !engine::Input::GetKey(keys[1])) Release(lane);
    }

    // Touches of this frame, in the order they came.
    std::vector<LaneEvent> touches;
    touches.swap(pendingTouches);
    for (const LaneEvent& e : touches) {
        if (e.down)
            PressAndHold(e.lane, e.secondsBefore);
        else
            Release(e.lane);
    }
}

}  // namespace game
