#include "gameplay/ArrowSpawner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/PlayerSettings.h"
#include "data/SongReader.h"
#include "data/StoreKeys.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/GameManager.h"
#include "gameplay/Player2.h"
#include "gameplay/ScreenSize.h"
#include "gameplay/SongClock.h"
#include "gameplay/TimingVolumes.h"
#include "gameplay/UiManager.h"

namespace game {

std::function<void(int, float, double)> ArrowSpawner::onNoteSpawned;
std::function<void(int, float, double, double)> ArrowSpawner::onNoteDue;

namespace {

// Where the popup shows: between the lanes, this far above the receptor row.
constexpr float kPopupAboveReceptors = 330;

void Place(engine::Camera* cam, engine::GameObject* sprite, engine::GameObject* anchor) {
    if (!sprite || !anchor || !cam) return;
    engine::Vec3 p = cam->ScreenToWorldPoint(anchor->Position());
    sprite->SetPosition({p.x, p.y, sprite->Position().z});
}

engine::GameObject* ReceptorObject(int lane) {
    ArrowTopFixed* r = LaneReceptor(lane);
    return r ? &r->gameObject() : nullptr;
}

}  // namespace

void ArrowSpawner::Start() {
    cam = engine::Camera::Main();
    diff = engine::Store::GetInt(data::keys::diff.name);
    engine::Log::Write("Diff : " + std::to_string(diff));
}

// ---- Layout -----------------------------------------------------------

void ArrowSpawner::GetNewScale(engine::GameObject& trs_sprite, engine::GameObject&) {
    float s = ScreenSize::GetScreenToWorldWidth() / 20;
    trs_sprite.SetLocalScale({s, s, s});
}

void ArrowSpawner::SetupSpritePositionBasedOnUi_bottom() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->uiManager) return;
    if (!cam) cam = engine::Camera::Main();
    UiManager& ui = *gm->uiManager;
    engine::GameObject* sprites[4] = {arrowLeft.get(), arrowDown.get(), arrowTop.get(), arrowRight.get()};
    engine::GameObject* anchors[4] = {ui.arrowLeft_ui.get(), ui.arrowDown_ui.get(), ui.arrowTop_ui.get(),
                                      ui.arrowRight_ui.get()};
    for (int lane = 0; lane < 4; ++lane) {
        Place(cam, sprites[lane], anchors[lane]);
        if (sprites[lane] && anchors[lane]) GetNewScale(*sprites[lane], *anchors[lane]);
    }
}

void ArrowSpawner::SetupSpritePositionBasedOnUi_Top() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->uiManager) return;
    if (!cam) cam = engine::Camera::Main();
    UiManager& ui = *gm->uiManager;
    // Right, down, up, left.
    engine::GameObject* sprites[4] = {arrowRight_t.get(), arrowDown_t.get(), arrowTop_t.get(), arrowLeft_t.get()};
    engine::GameObject* anchors[4] = {ui.arrowRight_ui_t.get(), ui.arrowDown_ui_t.get(), ui.arrowTop_ui_t.get(),
                                      ui.arrowLeft_ui_t.get()};
    for (int i = 0; i < 4; ++i) {
        Place(cam, sprites[i], anchors[i]);
        if (sprites[i] && anchors[i]) GetNewScale(*sprites[i], *anchors[i]);
    }

    // The notes are timed by the distance between the rows.
    engine::GameObject* spawn[4] = {arrowLeft.get(), arrowDown.get(), arrowTop.get(), arrowRight.get()};
    engine::GameObject* rec[4] = {arrowLeft_t.get(), arrowDown_t.get(), arrowTop_t.get(), arrowRight_t.get()};
    for (int lane = 0; lane < 4; ++lane) {
        if (!spawn[lane] || !rec[lane]) continue;
        float gap = spawn[lane]->Position().y - rec[lane]->Position().y;
        if (std::fabs(gap - lanes::kSpawnDistance) > 1)
            engine::Log::Write("Lane " + std::to_string(lane) + " rows are " + std::to_string(gap) +
                               " units apart; notes are timed for " + std::to_string(int(lanes::kSpawnDistance)));
    }

    // The judgement popup shows between the lanes, above the receptor row.
    if (gm->outputObj && arrowLeft_t && arrowRight_t) {
        engine::Vec3 l = arrowLeft_t->Position(), r = arrowRight_t->Position();
        engine::Vec3 at = gm->outputObj->Position();
        gm->outputObj->SetPosition({(l.x + r.x) / 2, l.y + kPopupAboveReceptors, at.z});
    }
}

// ---- Scheduling -------------------------------------------------------

void ArrowSpawner::SpawnArrows2() {
    dur = noteSpeed == Arrow::kSpeed ? 1.96f : lanes::kSpawnDistance / noteSpeed;
    dur2 = 0;
    songStartRealTime = engine::Time::RealTime();
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->songReader || !gm->songReader->actualSong) return;
    // The notes keep to the instrumental started in this frame, as late as
    // the player's offset says they hear it.
    SongClock* clock = gm->songClock.get();
    if (clock) clock->Begin(settings::ReadOffsetMs() * 0.001);
    for (const data::Note& section : gm->songReader->actualSong->notes) {
        if (section.sectionNotes.empty()) continue;
        for (const data::Entry entry : section.sectionNotes) {
            if (entry.size() < 3) continue;  // the loader drops these already
            if (section.mustHitSection && clock)
                StartRoutine(waitThenSpawnAnArrow(entry[0], entry[1], entry[2]));
            else if (section.mustHitSection)
                StartRoutine(waitThenSpawnByGameTime(entry[0], entry[1], entry[2]));
            else
                StartRoutine(waitThenPlaySingerAnimation(entry[0], entry[1], entry[2]));
        }
    }
}

engine::Routine ArrowSpawner::waitThenSpawnAnArrow(float afterDuration, float arrowId, float holdDuration) {
    SongClock* clock = SongClock::Current();
    if (!clock) co_return;
    // The note leaves the spawn row `dur` before its chart time, on the
    // notes' clock; one due before the song's start leaves at the start.
    double due = afterDuration * 0.001 - dur;
    // Faster notes due before the start leave when they would reach their
    // receptor as one made at the start at 1x (see SpawnDue).
    if (dur < lanes::kLeadSeconds) due = std::max(due, clock->AtBegin() + (lanes::kLeadSeconds - dur));
    // Waits of game time as long as the clock says is left (a long one a
    // little shorter, the device's pace being an estimate), until it is due.
    // Even a note already due waits for the next frame.
    do {
        const double left = clock->SecondsUntil(due);
        co_await engine::wait_seconds(left > 1 ? left * 0.98 : left);
        if (!(clock = SongClock::Current())) co_return;
    } while (clock->SecondsUntil(due) > 0);
    SpawnDue(*clock, due, arrowId, holdDuration);
}

// Outside the routine, so that the routine's frame (one per chart entry,
// waiting from the song's start) holds only what its waits need.
void ArrowSpawner::SpawnDue(SongClock& clock, double due, float arrowId, float holdDuration) {
    if (diff == 1 && engine::Random::Range(1, 3) == 1) return;

    // It starts where it stands by the last physics step's note time: a
    // note that fell due between two frames is already on its way.
    // A note due before the song's start reaches its receptor when a note
    // made at the start would at 1x, at every scroll speed: slower notes
    // start that much further down their lane.
    const double leaves = std::max(due, clock.AtBegin() + (lanes::kLeadSeconds - dur));
    spawnLead_ = clock.AtStep() - leaves;
    spawnNoteClock_ = clock.FollowsMusic() ? clock.AtStep() : std::numeric_limits<double>::quiet_NaN();
    const double arrival = clock.RealTimeAt(leaves + dur);
    const int lane = SpawnOnLane(arrowId, holdDuration);
    spawnLead_ = 0;
    spawnNoteClock_ = std::numeric_limits<double>::quiet_NaN();
    if (lane >= 0 && onNoteSpawned) onNoteSpawned(lane, holdDuration, arrival);
    if (lane >= 0 && onNoteDue) onNoteDue(lane, holdDuration, leaves + dur, arrival);
}

int ArrowSpawner::SpawnOnLane(float arrowId, float holdDuration) {
    if (arrowId == 0) {
        SpawnArrowLeft(holdDuration);
        return 0;
    }
    if (arrowId == 1) {
        SpawnArrowDown(holdDuration);
        return 1;
    }
    if (arrowId == 2) {
        SpawnArrowUp(holdDuration);
        return 2;
    }
    if (arrowId == 3) {
        SpawnArrowRight(holdDuration);
        return 3;
    }
    return -1;
}

engine::Routine ArrowSpawner::waitThenSpawnByGameTime(float afterDuration, float arrowId, float holdDuration) {
    // Game time: it stands still with the music while the song is paused,
    // so a note still meets its receptor on its beat after any pause.
    // As on the song's clock: one due before the start arrives as it would at 1x.
    double wait = afterDuration * 0.001 - dur;
    if (dur < lanes::kLeadSeconds) wait = std::max(wait, double(lanes::kLeadSeconds - dur));
    const double begin = engine::Time::GameTime();
    const float late = co_await engine::wait_seconds(wait);
    SpawnDueByGameTime(begin, late, arrowId, holdDuration);
}

void ArrowSpawner::SpawnDueByGameTime(double begin, float late, float arrowId, float holdDuration) {
    if (diff == 1 && engine::Random::Range(1, 3) == 1) return;

    // The note fell due `late` seconds ago (a note due before the lead time
    // falls due at the start of the song): it starts where it would be by
    // now. The physics clock stands a little behind the frame's clock, and
    // the note's next step starts from there.
    double fallen =
        std::clamp(double(late), 0.0, engine::Time::GameTime() - begin + std::max(0.0, double(dur - lanes::kLeadSeconds)));
    const double step = 1.0 / std::max(1, engine::Physics::StepsPerSecond());
    const double physicsLag = std::clamp(engine::Time::GameTime() - engine::Time::FixedTime(), 0.0, step);
    spawnLead_ = fallen - physicsLag;
    const double arrival = engine::Time::RealTime() - fallen + dur;
    const int lane = SpawnOnLane(arrowId, holdDuration);
    spawnLead_ = 0;
    if (lane >= 0 && onNoteSpawned) onNoteSpawned(lane, holdDuration, arrival);
    if (lane >= 0 && onNoteDue) onNoteDue(lane, holdDuration, engine::Time::GameTime() - fallen + dur, arrival);
}

engine::Routine ArrowSpawner::waitThenPlaySingerAnimation(float afterDuration, float arrowId, float holdDuration) {
    co_await engine::wait_seconds(afterDuration * 0.001 - dur2);
    GameManager* gm = GameManager::instance.get();
    if (!gm) co_return;
    if (gm->cameraCtrl) gm->cameraCtrl->FocusOnOpponent();
    Player2* singer = gm->player2.get();
    if (!singer) co_return;
    if (arrowId == 0)
        singer->SingLeft(holdDuration);
    else if (arrowId == 1)
        singer->SingDown(holdDuration);
    else if (arrowId == 2)
        singer->SingUp(holdDuration);
    else if (arrowId == 3)
        singer->SingRight(holdDuration);
}

void ArrowSpawner::SpawnArrowLeft(float d) { SpawnArrow(arrowLeft.get(), ReceptorObject(0), 0, d); }
void ArrowSpawner::SpawnArrowDown(float d) { SpawnArrow(arrowDown.get(), ReceptorObject(1), 1, d); }
void ArrowSpawner::SpawnArrowUp(float d) { SpawnArrow(arrowTop.get(), ReceptorObject(2), 2, d); }
void ArrowSpawner::SpawnArrowRight(float d) { SpawnArrow(arrowRight.get(), ReceptorObject(3), 3, d); }

namespace {

// A copy of a spawn-row sprite becomes a live note: it is drawn, and its
// collider and its timing probe are switched on (the spawn-row sprites
// themselves stay hidden and touch nothing).
void WakeNote(engine::GameObject& note) {
    if (auto* sprite = note.Get<engine::SpriteRenderer>()) sprite->SetEnabled(true);
    if (auto* box = note.Get<engine::Collider>()) box->SetEnabled(true);
    for (auto& child : note.Children())
        if (child->Get<TimingProbe>())
            if (auto* box = child->Get<engine::Collider>()) box->SetEnabled(true);
}

}  // namespace

void ArrowSpawner::SpawnArrow(engine::GameObject* sprite, engine::GameObject* receptor, int, float d) {
    if (!sprite) return;
    engine::GameObject& note = engine::Instantiate(*sprite, sprite->Parent());
    note.SetName(sprite->Name() + " note");
    Arrow& arrow = note.Add<Arrow>();
    arrow.holdDuration = d * 0.001f;
    arrow.noteClock = spawnNoteClock_;
    arrow.speed = noteSpeed;
    engine::Vec3 at = sprite->Position();
    float x = receptor ? receptor->Position().x : at.x;
    note.SetPosition({x, float(at.y - noteSpeed * spawnLead_), at.z});
    note.SetParent(arrowsParent.get(), true);
    WakeNote(note);
    note.SetActive(true);
    if (d > 0 && note.ChildCount() > 0) {
        engine::GameObject& tail = note.GetChild(0);
        if (auto* trail = tail.Get<engine::TrailRenderer>()) trail->time = d * 0.001f;
        tail.SetActive(true);
    }
}

// ---- Demonstration ------------------------------------------------------

void ArrowSpawner::SpawnArrows_() {
    for (int lane : {0, 3, 1, 2}) StartRoutine(spawnDemoArrows(lane));
}

engine::Routine ArrowSpawner::spawnDemoArrows(int lane) {
    for (int i = 0; i < 10; ++i) {
        co_await engine::wait_seconds(engine::Random::Range(1.0f, 3.0f));
        engine::GameObject* sprites[4] = {arrowLeft.get(), arrowDown.get(), arrowTop.get(), arrowRight.get()};
        engine::GameObject* sprite = sprites[lane];
        if (!sprite) continue;
        engine::GameObject& note = engine::Instantiate(*sprite, sprite->Parent());
        note.Add<Arrow>();
        engine::Vec3 at = sprite->Position();
        if (lane == 0)
            if (engine::GameObject* r = ReceptorObject(0)) at.x = r->Position().x;
        note.SetPosition(at);
        note.SetParent(arrowsParent.get(), true);
        WakeNote(note);
        note.SetActive(true);
    }
}

}  // namespace game
