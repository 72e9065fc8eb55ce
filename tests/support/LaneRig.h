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
#include <cstdint>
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
#include "engine/Input.h"
#include "engine/ObjectFwd.h"
#include "engine/Render.h"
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
#include "scenes/LaneScene.h"

namespace lanetest {

constexpr float kReceptorY = -710;
constexpr float kSpawnY = kReceptorY + 1372;
constexpr float kLaneX[4] = {-324, -108, 108, 324};

std::shared_ptr<const engine::AnimatorController> Poses(std::vector<std::string> states);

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
                     const std::function<void(headless::MemoryStore&)>& prepare = {});
    ~LaneRig();

    void Build(engine::Scene& scene);

    // ---- Charts -------------------------------------------------------------
    // Entries: {time ms, lane, hold ms}.
    static data::Note Section(bool player, std::vector<std::vector<float>> entries);
    // Loads the sections and starts the song at the current time.
    void Play(std::vector<data::Note> sections);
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
    static engine::Vec2 LaneCentre(int lane);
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
    void RunTo(double t);
    double SongTime() const { return now - start; }

    // ---- Looking -------------------------------------------------------------
    std::vector<engine::GameObject*> Notes(bool activeOnly = false) const;
    game::ArrowTopFixed& Receptor(int lane) const { return *lanes.receptors[lane]; }
    int PopupsShown() const;

private:
    std::multimap<double, std::function<void()>> events;
};

// A rig whose song has an instrumental on the headless device.
struct MusicRig : LaneRig {
    engine::AudioSource* music = nullptr;
    double musicStart = 0;  // host real time of the music's first sample

    explicit MusicRig(double fps, double seconds, double deviceRate = 1.0);
    // Starts the instrumental and the chart in the same frame, as the game does.
    void Start(std::vector<std::vector<float>> entries);
    // Where the music is (s) at a host real time, as the device plays it.
    double MusicAt(double real) const { return (real - musicStart) * audio.ClockRate() + skipped; }
    void SkipAhead(double seconds) {
        audio.SkipAhead(seconds);
        skipped += seconds;
    }
    double skipped = 0;
};

}  // namespace lanetest
