#pragma once
// A small game scene for the lanes: camera, the lanes as the game builds
// them, a game manager used as the blackboard only (its own start-up and bar
// are switched off, so only the lanes move the bar), the scheduler, a stage
// focus control, an opponent and a player character with their poses.
//
// Time runs on a virtual clock in frames of 1/fps. A scripted press is placed
// exactly: the frame that takes it ends at the press's time (a shorter frame
// is run to get there), so a test can aim at a window's edge to the
// millisecond at any frame rate. Song times are seconds since the song start.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/MemoryLog.h"
#include "backends/headless/MemoryStore.h"
#include "data/Chart.h"
#include "data/SongReader.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/Render.h"
#include "engine/Scene.h"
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
#include "scenes/LaneScene.h"

namespace lanetest {

constexpr float kReceptorY = -710;
constexpr float kSpawnY = kReceptorY + 1372;
constexpr float kLaneX[4] = {-324, -108, 108, 324};

inline std::shared_ptr<const engine::AnimatorController> Poses(std::vector<std::string> states) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = states.front();
    for (auto& s : states) c->states.push_back(engine::AnimationState{s, {engine::AnimationFrame{}}, true, "", ""});
    return c;
}

struct Judged {
    int lane;
    bool hit;
    std::string judgement;
    double t;  // song time of the judging frame
};

class LaneRig {
public:
    headless::MemoryStore store;
    headless::MemoryLog log;
    headless::HeadlessAudio audio;
    headless::HeadlessRenderer renderer;
    headless::ScriptedAds ads;
    std::unique_ptr<engine::Host> host;

    game::GameManager* gm = nullptr;
    game::ArrowSpawner* spawner = nullptr;
    game::SongReader* reader = nullptr;
    game::CameraCtrl* stage = nullptr;
    engine::Animator* bf = nullptr;        // the player's poses
    engine::Animator* opponent = nullptr;  // the opponent's poses
    game::LaneSet lanes;

    double fps;
    bool exact = true;   // presses end a frame at their own time
    double now = 0;      // the host's real clock
    double start = -1;   // real time of the song start
    std::vector<Judged> judged;
    int notesMade = 0;

    // `prepare` writes the store before the scene is made (settings the
    // scene reads as it starts).
    explicit LaneRig(double framesPerSecond = 60, int diff = 0, std::uint32_t seed = 7,
                     const std::function<void(headless::MemoryStore&)>& prepare = {})
        : fps(framesPerSecond) {
        engine::HostSettings settings;
        settings.randomSeed = seed;
        host = std::make_unique<engine::Host>(engine::PlatformServices{&store, &audio, &log, &renderer, &ads},
                                              settings);
        store.SetInt("diff", diff);
        if (prepare) prepare(store);
        engine::SceneManager::Register("LaneRig", [this](engine::Scene& scene) { Build(scene); });
        engine::SceneManager::LoadScene("LaneRig");
        Frame(1 / fps);
        game::ArrowButtonController::onJudged = [this](int lane, bool hit, const std::string& j) {
            judged.push_back({lane, hit, j, engine::Time::RealTime() - start});
        };
        game::ArrowSpawner::onNoteSpawned = [this](int, float, double) { ++notesMade; };
    }
    ~LaneRig() {
        game::ArrowButtonController::onJudged = nullptr;
        game::ArrowSpawner::onNoteSpawned = nullptr;
        host.reset();
    }

    void Build(engine::Scene& scene) {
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

    // ---- Charts -------------------------------------------------------------
    // Entries: {time ms, lane, hold ms}.
    static data::Note Section(bool player, std::vector<std::vector<float>> entries) {
        data::Note n;
        n.mustHitSection = player;
        n.sectionNotes = std::move(entries);
        return n;
    }
    // Loads the sections and starts the song at the current time.
    void Play(std::vector<data::Note> sections) {
        data::Song song;
        song.song = "rig";
        song.notes = std::move(sections);
        reader->actualSong = song;
        start = now;
        spawner->SpawnArrows2();
    }
    void PlayNotes(std::vector<std::vector<float>> entries) { Play({Section(true, std::move(entries))}); }

    // ---- Input and time -----------------------------------------------------
    static engine::Key KeyOf(int lane) {
        constexpr engine::Key keys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right};
        return keys[lane];
    }
    // At a song time.
    void At(double t, std::function<void()> action) { events.emplace(start + t, std::move(action)); }
    void KeyDown(int lane, double t) {
        At(t, [this, lane] { host->KeyDown(KeyOf(lane)); });
    }
    void KeyUp(int lane, double t) {
        At(t, [this, lane] { host->KeyUp(KeyOf(lane)); });
    }
    void Press(int lane, double t, double hold = 0.05) {
        KeyDown(lane, t);
        KeyUp(lane, t + hold);
    }
    // A press made at song time t that reaches the game only at `readAt`
    // (the frame that takes it in ends there), as a window reads a press its
    // display hands over late: the host is told how long ago it was made.
    void PressReadLate(int lane, double t, double readAt, double hold = 0.05) {
        At(readAt, [this, lane, late = readAt - t] { host->KeyDown(KeyOf(lane), late); });
        KeyUp(lane, t + hold);
    }

    // The centre of a lane's touch strip, in screen pixels.
    static engine::Vec2 LaneCentre(int lane) {
        const char* names[4] = {"arrowLeftBtn", "arrowDownBtn", "arrowTopBtn", "arrowRightBtn"};
        auto* button = engine::SceneManager::GetActiveScene().Find(names[lane]);
        const engine::Rect r = button->Get<engine::UiRect>()->ScreenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // The same for a finger on the lane's strip (a page whose touch handler
    // runs late, a phone's touch screen).
    void TouchReadLate(int lane, double t, double readAt, double hold = 0.05) {
        At(readAt, [this, lane, late = readAt - t] { host->PointerDown(lane + 1, LaneCentre(lane), late); });
        At(t + hold, [this, lane] { host->PointerUp(lane + 1, LaneCentre(lane)); });
    }

    void Frame(double dt) {
        host->Frame(dt);
        now += dt;
    }
    // Runs to a song time.
    void RunTo(double t) {
        const double end = start + t;
        while (now < end - 1e-12) {
            double grid = (std::floor(now * fps + 1e-6) + 1) / fps;
            double next = std::min(grid, end);
            if (exact && !events.empty() && events.begin()->first > now + 1e-12)
                next = std::min(next, events.begin()->first);
            while (!events.empty() && events.begin()->first <= next + 1e-12) {
                auto action = std::move(events.begin()->second);
                events.erase(events.begin());
                action();
            }
            Frame(next - now);
        }
    }
    double SongTime() const { return now - start; }

    // ---- Looking -------------------------------------------------------------
    std::vector<engine::GameObject*> Notes(bool activeOnly = false) const {
        std::vector<engine::GameObject*> out;
        if (!lanes.arrowsParent) return out;
        for (auto& c : lanes.arrowsParent->Children())
            if (!c->IsDestroyPending() && (!activeOnly || c->ActiveSelf())) out.push_back(c.get());
        return out;
    }
    game::ArrowTopFixed& Receptor(int lane) const { return *lanes.receptors[lane]; }
    int PopupsShown() const {
        int n = 0;
        for (auto& c : lanes.popupTemplate->Parent()->Children())
            if (c.get() != lanes.popupTemplate.get() && c->Get<game::OutputCompliment>() && c->ActiveSelf() &&
                !c->IsDestroyPending())
                ++n;
        return n;
    }

private:
    std::multimap<double, std::function<void()>> events;
};

// A rig whose song has an instrumental on the headless device.
struct MusicRig : LaneRig {
    engine::AudioSource* music = nullptr;
    double musicStart = 0;  // host real time of the music's first sample

    explicit MusicRig(double fps, double seconds, double deviceRate = 1.0) : LaneRig(fps) {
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
    // Starts the instrumental and the chart in the same frame, as the game does.
    void Start(std::vector<std::vector<float>> entries) {
        music->Play();
        musicStart = now;
        PlayNotes(std::move(entries));
    }
    // Where the music is (s) at a host real time, as the device plays it.
    double MusicAt(double real) const { return (real - musicStart) * audio.ClockRate() + skipped; }
    void SkipAhead(double seconds) {
        audio.SkipAhead(seconds);
        skipped += seconds;
    }
    double skipped = 0;
};

}  // namespace lanetest
