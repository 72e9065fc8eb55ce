#pragma once
// The headless runner: drives a host frame by frame on a virtual clock with
// scripted input, on platform services with no window and no sound card (the
// stand-ins beside this file, and the scripted adverts). Tests, CI,
// simulation and bots run on it.
//
//     headless::HeadlessRunner run({.fps = 60, .settings = {.randomSeed = 7}});
//     game::RegisterGameScenes();
//     run.LoadScene("Main");
//     run.PressKey(engine::Key::Left, 2.0);   // down at 2.0 s, up 0.05 s later
//     run.RunSeconds(3);
//     EXPECT_TRUE(run.log().Contains("pressed + collided"));
//
// Frame k (k = 1, 2, ...) ends at virtual time k / fps; an input event
// scripted at time t is fed just before the first frame whose end time is at
// or after t. Nothing here reads the wall clock or sleeps.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/MemoryAttribution.h"
#include "backends/headless/MemoryLog.h"
#include "backends/headless/MemoryRatingPrompt.h"
#include "backends/headless/MemoryStore.h"
#include "backends/headless/MemoryUrlOpener.h"
#include "backends/services/MemoryPush.h"
#include "base/Math.h"
#include "engine/Host.h"
#include "engine/Input.h"
#include "platform/Ads.h"
#include "platform/Attribution.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"
#include "platform/RatingPrompt.h"
#include "platform/Renderer.h"
#include "platform/UrlOpener.h"
#include "platform/Web.h"

namespace headless {

struct HeadlessOptions {
    int fps = 60;
    engine::HostSettings settings{};
    bool echoLog = false;             // also write log lines to stderr
    bool presentEveryFrame = false;   // build and present the draw list after every frame
    platform::KeyValueStore* store = nullptr;  // an outside store (else a MemoryStore)
    // Outside services in place of the runner's own (each may stay null).
    platform::Ads* ads = nullptr;
    platform::Attribution* attribution = nullptr;
    platform::RatingPrompt* rating = nullptr;
    platform::UrlOpener* urlOpener = nullptr;
    platform::LogSink* log = nullptr;  // also receives every log line
    platform::Web* web = nullptr;  // the web (none: the game does without)
};

// A control a finger could press now: an active, enabled and interactable
// button that a press at its centre reaches (nothing covers it).
struct Control {
    engine::GameObject* object = nullptr;
    std::string path;       // object names from the scene's root, joined by '/'
    std::string operation;  // what the builder bound it to ("" when nothing was said)
    engine::Vec2 centre;    // screen pixels from the lower-left corner
    bool focused = false;   // the keyboard's focus stands on it
};

// Whether `path` ends in `name` by whole object names ("12/Unlock" matches
// "Canvas/List/12/Unlock", not "Canvas/List/112/Unlock").
bool PathEndsWith(std::string_view path, std::string_view name);

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    engine::Host& host() { return *host_; }
    MemoryLog& log() { return log_; }
    platform::KeyValueStore& store() { return *store_; }
    // The runner's own store (null when an outside store was given).
    MemoryStore* memoryStore() { return ownStore_.get(); }
    HeadlessAudio& audio() { return audio_; }
    // The runner's own services (used unless outside ones were given).
    ScriptedAds& ads() { return ads_; }
    MemoryAttribution& attribution() { return attribution_; }
    MemoryRatingPrompt& rating() { return rating_; }
    services::MemoryPush& push() { return push_; }
    MemoryUrlOpener& urlOpener() { return urlOpener_; }
    HeadlessRenderer& renderer() { return renderer_; }

    int Fps() const { return fps_; }
    double FrameLength() const { return 1.0 / fps_; }
    long Frames() const { return frames_; }
    // Virtual real seconds: the end time of the last frame run.
    double Now() const;

    // Scripted input. An event at time t is fed before the first frame whose
    // end time is at or after t; events at the same time keep their order.
    void KeyDownAt(engine::Key key, double t);
    void KeyUpAt(engine::Key key, double t);
    void PressKey(engine::Key key, double t, double hold = 0.05);
    void PointerDownAt(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t);
    void PointerUpAt(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t);
    void PointerMoveAt(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t);
    // The mouse moved to `at`, then the wheel turned by `steps` (positive up).
    void WheelAt(float steps, engine::Vec2 at, double t);
    // A finger put down at `from` at t, moved to `to` in `steps` even moves
    // over `seconds`, and lifted there.
    void Drag(int pointerId, engine::Vec2 from, engine::Vec2 to, double t, double seconds, int steps = 10);
    // Down at t, up `hold` seconds later, at the same point.
    void Tap(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t, double hold = 0.05);
    // Taps the centre of the first active object with this name (it must
    // carry a UiRect) at the next frame.
    bool TapObject(std::string_view name, int pointerId = 0, double hold = 0.05);
    void PauseAppAt(double t);
    void ResumeAppAt(double t);
    // Any action at a time (run before that frame, in order with input).
    void At(double t, std::function<void()> action);

    // Asks for the scene and runs one frame, so it is in place on return:
    // built, its components created (Awake, OnEnable); their Start comes
    // with the next frame.
    void LoadScene(const std::string& name);
    void RunFrame();
    void RunFrames(int n);
    void RunSeconds(double seconds);
    // Runs to the virtual time t (no frame if already there).
    void RunUntilTime(double t);
    // Runs frames until pred() holds (tested before each frame and after
    // the last); false if maxSeconds passed first.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds);

    // ---- What a tester looks at ----
    // The pressable controls in scene order (depth first; the active scene,
    // then the objects kept across scenes).
    std::vector<Control> PressableControls();
    // Objects whose name or path ends in `name`, active in the hierarchy, in
    // scene order.
    std::vector<engine::GameObject*> FindByPath(std::string_view name);
    std::string PathOf(const engine::GameObject& object) const;
    bool LoadPending() const;
    long SceneLoads() const;
    // The objects of the scenes in play (the active scene and the objects
    // kept across scenes): all of them, and those active in the hierarchy.
    struct ObjectCounts {
        long objects = 0;
        long active = 0;
    };
    ObjectCounts CountObjects() const;

    // Builds the draw list of the current state and presents it.
    const platform::DrawList& Draw();

private:
    struct Scripted {
        double t;
        std::uint64_t seq;
        std::function<void()> action;
    };
    void Schedule(double t, std::function<void()> action);
    void FeedDue(double frameEnd);

    int fps_;
    bool present_;
    long frames_ = 0;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> scripted_;

    MemoryLog log_;
    std::unique_ptr<MemoryStore> ownStore_;
    platform::KeyValueStore* store_;
    HeadlessAudio audio_;
    HeadlessRenderer renderer_;
    ScriptedAds ads_;
    MemoryAttribution attribution_;
    MemoryRatingPrompt rating_;
    services::MemoryPush push_;
    MemoryUrlOpener urlOpener_;
    std::unique_ptr<engine::Host> host_;
};

}  // namespace headless
