/*
 * Runs the game's lanes, note spawner and song reader in a small hand-built scene whose clock the
 * test moves. The constructor starts a host on the rig's own services and loads the scene that
 * Build assembles. Play hands a chart to the reader and starts the spawner, then RunTo steps
 * frames and fires queued events on the way. Judgements and spawned notes come back through static
 * hooks, so one rig should live at a time. MusicRig adds a music source for the song clock to
 * follow.
 */
#include "LaneRig.h"

#include <algorithm>
#include <cmath>

#include "data/SongReader.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/GameManager.h"
#include "gameplay/OutputCompliment.h"
#include "gameplay/Player2.h"
#include "gameplay/SongClock.h"

namespace lanetest {

// The list must not be empty: its first name becomes the default state.
std::shared_ptr<const engine::AnimatorController> Poses(std::vector<std::string> states) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = states.front();
    for (auto& s : states) c->states.push_back(engine::AnimationState{s, {engine::AnimationFrame{}}, true, "", ""});
    return c;
}

LaneRig::LaneRig(double framesPerSecond, int diff, std::uint32_t seed,
                 const std::function<void(headless::MemoryStore&)>& prepare)
    : fps(framesPerSecond) {
    engine::HostSettings settings;
    settings.randomSeed = seed;
    host = std::make_unique<engine::Host>(engine::PlatformServices{&store, &audio, &log, &renderer, &ads},
                                          settings);
    store.SetInt("diff", diff);
    // Runs after diff is stored, so it can override it, and before the scene loads, so the scene's
    // components start with the prepared values.
    if (prepare) prepare(store);
    engine::SceneManager::Register("LaneRig", [this](engine::Scene& scene) { Build(scene); });
    engine::SceneManager::LoadScene("LaneRig");
    Frame(1 / fps);
    game::ArrowButtonController::onJudged = [this](int lane, bool hit, const std::string& j) {
        // Times are counted from the last Play call, so frames run before it do not shift them.
        judged.push_back({lane, hit, j, engine::Time::RealTime() - start});
    };
    game::ArrowSpawner::onNoteSpawned = [this](int, float, double) { ++notesMade; };
}

LaneRig::~LaneRig() {
    // The hooks capture this rig, so they are cleared before anything is torn down; a later call
    // would reach a dead object. The host goes next, while the store, audio, log, renderer and ads
    // it points to are still alive as members.
    game::ArrowButtonController::onJudged = nullptr;
    game::ArrowSpawner::onNoteSpawned = nullptr;
    host.reset();
}

void LaneRig::Build(engine::Scene& scene) {
    using engine::GameObject;
    using engine::Vec3;
    GameObject& cam = scene.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition({0, 0, -10});
    cam.Add<engine::Camera>().orthographicSize = 960;

    GameObject& playerPos = scene.Create("PlayerPos");
    playerPos.SetPosition({-100, 0, 0});
    GameObject& opponentPos = scene.Create("OpponentPos");
    opponentPos.SetPosition({100, 0, 0});
    GameObject& wholeScene = scene.Create("WholeScene");
    auto& ctrl = scene.Create("CameraCtrl").Add<game::CameraCtrl>();
    ctrl.playerPos = playerPos;
    ctrl.opponentPos = opponentPos;
    ctrl.wholeScene = wholeScene;
    stage = &ctrl;

    GameObject& opp = scene.Create("Opponent", &wholeScene);
    auto& oppAnim = opp.Add<engine::Animator>();
    oppAnim.controller = Poses({"IDLE", "LEFT", "DOWN", "UP", "RIGHT"});
    opponent = &oppAnim;
    auto& singer = opp.Add<game::Player2>();
    singer.animC = oppAnim;

    GameObject& bfObj = scene.Create("Bf", &wholeScene);
    auto& bfAnim = bfObj.Add<engine::Animator>();
    bfAnim.controller = Poses({"BF IDLE", "BF NOTE LEFT", "BF NOTE DOWN", "BF NOTE UP", "BF NOTE RIGHT",
                               "BF NOTE LEFT MISS", "BF NOTE DOWN MISS", "BF NOTE UP MISS",
                               "BF NOTE RIGHT MISS"});
    bf = &bfAnim;

    GameObject& world = scene.Create("Lanes");
    GameObject& lastPos = scene.Create("ArrowsLastPos");
    lastPos.SetPosition({0, -2880, 0});
    GameObject& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& panelRect = scene.Create("GamePlayPanel", &canvas).Add<engine::UiRect>();
    // Anchors at opposite corners with no extra size stretch the panel over the whole canvas.
    panelRect.anchorMin = {0, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.sizeDelta = {0, 0};

    auto& songReader = scene.Create("SongReader").Add<game::SongReader>();
    reader = &songReader;

    GameObject& managerObj = scene.Create("GameManager");
    auto& manager = managerObj.Add<game::GameManager>();
    manager.SetEnabled(false);  // a blackboard: no start-up, no bar drift
    auto& sched = managerObj.Add<game::ArrowSpawner>();
    gm = &manager;
    spawner = &sched;
    manager.cameraCtrl = ctrl;
    manager.arrowsLastPos = lastPos;
    manager.player2 = singer;
    manager.songReader = songReader;

    // BuildLanes comes first because WireLanes connects what it returns to the manager and spawner
    // made above.
    lanes = game::BuildLanes(scene, world, panelRect.gameObject(), canvas);
    game::WireLanes(lanes, manager, sched);
    lanes.buttons->bfAnimC = bfAnim;

    // The rows as the layout leaves them: 1372 units apart, scale 54.
    for (int lane = 0; lane < 4; ++lane) {
        lanes.spawnRow[lane]->SetPosition({kLaneX[lane], kSpawnY, 0});
        lanes.receptorRow[lane]->SetPosition({kLaneX[lane], kReceptorY, 0});
        lanes.spawnRow[lane]->SetLocalScale({54, 54, 54});
        lanes.receptorRow[lane]->SetLocalScale({54, 54, 54});
    }
    lanes.popupTemplate->SetPosition({0, kReceptorY + 330, 0});
}

data::Note LaneRig::Section(bool player, std::vector<std::vector<float>> entries) {
    data::Note n;
    n.mustHitSection = player;
    n.sectionNotes = std::move(entries);
    return n;
}

// Puts the song straight into the reader, with no chart file involved. The start time is taken
// before spawning, so anything reported during that call is already measured from it. A second
// Play moves the origin but keeps the judgements gathered so far.
void LaneRig::Play(std::vector<data::Note> sections) {
    data::Song song;
    song.song = "rig";
    song.notes = std::move(sections);
    reader->actualSong = song;
    start = now;
    spawner->SpawnArrows2();
}

// Lanes run 0 to 3 as left, down, up, right, and the result is in screen coordinates. The scene
// must already hold the lane buttons.
engine::Vec2 LaneRig::LaneCentre(int lane) {
    const char* names[4] = {"arrowLeftBtn", "arrowDownBtn", "arrowTopBtn", "arrowRightBtn"};
    auto* button = engine::SceneManager::GetActiveScene().Find(names[lane]);
    const engine::Rect r = button->Get<engine::UiRect>()->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The argument is a time since Play, not a duration: a second RunTo(1) does nothing.
void LaneRig::RunTo(double t) {
    const double end = start + t;
    while (now < end - 1e-12) {
        // The next frame boundary after now: at 60 fps, 0.5 s is frame 30, so the grid gives
        // 31/60. The small addition stops a rounded 29.9999999 from yielding frame 30 again and a
        // frame of almost no length.
        double grid = (std::floor(now * fps + 1e-6) + 1) / fps;
        // The last frame is cut short at the end time, so a run can stop between boundaries; the
        // next call returns to the grid.
        double next = std::min(grid, end);
        // In exact mode a frame ends on the event's own time: an event at 0.505 s splits the frame
        // from 0.5 to 0.5167. Otherwise it fires before the full frame that contains it.
        if (exact && !events.empty() && events.begin()->first > now + 1e-12)
            next = std::min(next, events.begin()->first);
        while (!events.empty() && events.begin()->first <= next + 1e-12) {
            auto action = std::move(events.begin()->second);
            // Removed before it is called, so an action may queue further events; one already due
            // by the end of this frame runs in the same loop.
            events.erase(events.begin());
            action();
        }
        Frame(next - now);
    }
}

std::vector<engine::GameObject*> LaneRig::Notes(bool activeOnly) const {
    std::vector<engine::GameObject*> out;
    if (!lanes.arrowsParent) return out;
    // Notes marked for destruction can still be children here, so they are left out. The pointers
    // are borrowed from the scene and should not be kept across frames.
    for (auto& c : lanes.arrowsParent->Children())
        if (!c->IsDestroyPending() && (!activeOnly || c->ActiveSelf())) out.push_back(c.get());
    return out;
}

int LaneRig::PopupsShown() const {
    int n = 0;
    // Popups are counted among the template's siblings, so the template itself and children
    // without an OutputCompliment are passed over.
    for (auto& c : lanes.popupTemplate->Parent()->Children())
        if (c.get() != lanes.popupTemplate.get() && c->Get<game::OutputCompliment>() && c->ActiveSelf() &&
            !c->IsDestroyPending())
            ++n;
    return n;
}

MusicRig::MusicRig(double fps, double seconds, double deviceRate) : LaneRig(fps) {
    // Sets how fast the device clock runs, so a test can let the music drift from the frame clock.
    audio.SetClockRate(deviceRate);
    auto& obj = engine::SceneManager::GetActiveScene().Create("InstMusic");
    music = &obj.Add<engine::AudioSource>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "inst";
    clip->data = audio.MakeClip(seconds);
    music->clip = clip;
    lanes.songClock->music = *music;
    Frame(1 / fps);
}

void MusicRig::Start(std::vector<std::vector<float>> entries) {
    // No frame runs between starting the music and the notes, so both begin at the same rig time.
    music->Play();
    musicStart = now;
    PlayNotes(std::move(entries));
}

}  // namespace lanetest
