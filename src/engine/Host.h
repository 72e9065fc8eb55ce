#pragma once
// The host: one running game. It owns the scenes, the clocks, physics,
// routines, tweens, resources and the platform services, and runs frames.
//
// One frame, in order:
//   1. Start for components created before this frame
//   2. input events of this frame (keys; pointer presses to interface objects)
//   3. physics steps for the game time that passed: FixedUpdate, then contacts
//   4. Update of every component, then animators, tweens and trails
//   5. routines that fall due (game clock, real clock, conditions, next frame)
//   6. end-of-frame routines, destruction, scene changes, audio commit
// and then the backend draws BuildDrawList().
//
// The static accessors of the engine (Time, Input, Store, Log, Random,
// SceneManager, Resources, Camera::Main, ...) reach the current host: the one
// running a frame (or drawing, or being told of a pause) if any, else the one
// made last that still exists.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Math.h"
#include "engine/Input.h"
#include "platform/Ads.h"
#include "platform/Attribution.h"
#include "platform/AudioDevice.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"
#include "platform/Push.h"
#include "platform/RatingPrompt.h"
#include "platform/Renderer.h"
#include "platform/UrlOpener.h"
#include "platform/Web.h"

namespace engine {

struct PlatformServices {
    platform::KeyValueStore* store = nullptr;
    platform::AudioDevice* audio = nullptr;
    platform::LogSink* log = nullptr;
    platform::Renderer* renderer = nullptr;  // textures; may be a headless stand-in
    // The outside services; each may be null (the game then does without).
    platform::Ads* ads = nullptr;
    platform::Attribution* attribution = nullptr;
    platform::RatingPrompt* rating = nullptr;
    platform::Push* push = nullptr;
    platform::UrlOpener* urlOpener = nullptr;
    platform::Web* web = nullptr;  // may be null: the game then does without the web
};

struct HostSettings {
    int physicsStepsPerSecond = 500;
    std::uint32_t randomSeed = 0;  // 0: seeded from the clock
    int screenWidth = 540, screenHeight = 960;
    // Longest game time one frame may advance physics by (a stalled frame
    // does not make the physics catch up for seconds).
    double maxPhysicsCatchUp = 0.25;
};

class GameObject;
class HostImpl;
class Scene;

// The running app as the game sees it.
class Application {
public:
    // Asks the backend to end the run after this frame (one log line).
    static void Quit();
};

class Host {
public:
    Host(PlatformServices services, HostSettings settings = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& Current();
    static bool HasCurrent();

    const PlatformServices& Services() const;

    // Input for the next frame, fed by the backend. A key that went down
    // `secondsBefore` real seconds before the end of the frame that takes
    // it in (a backend that reads a press only after it has run the moment
    // it happened) says so; the game can judge the press at its moment. A
    // touch or a mouse press the same.
    void KeyDown(Key key, double secondsBefore = 0);
    void KeyUp(Key key);
    void PointerDown(int pointerId, Vec2 screenPixelsFromBottomLeft, double secondsBefore = 0);
    void PointerUp(int pointerId, Vec2 screenPixelsFromBottomLeft);
    // A held pointer (or the mouse) moved; the wheel turned (steps, positive up).
    void PointerMove(int pointerId, Vec2 screenPixelsFromBottomLeft);
    void MouseWheel(float steps);
    // Text the platform's text input delivered (UTF-8); it is the next
    // frame's Input::TypedText.
    void TypeText(std::string_view text);
    // Whether the game wants the platform's text input on (a phone's
    // keyboard shown): the backend starts or stops it to match.
    bool TextInputWanted() const;
    // Calls OnApplicationPause on the active components at once.
    void ApplicationPause(bool paused);
    void SetScreenSize(int width, int height);

    // Runs one frame that advances real time by realDeltaSeconds (and game
    // time by that times the clock rate). Key and pointer events queued
    // before it are this frame's input.
    void Frame(double realDeltaSeconds);
    platform::DrawList BuildDrawList() const;
    // The same, written over the list of the last frame: a window that keeps
    // its list allocates nothing for it from one frame to the next.
    void BuildDrawList(platform::DrawList& list) const;

    // True once the game asked to quit (Application::Quit): the backend ends
    // the run after this frame.
    bool QuitRequested() const;

    // What a test runner or a scripted play-through looks at and asks for;
    // the game itself goes through SceneManager and the components.
    // The scenes in play: the active one, then the one kept across loads.
    std::array<Scene*, 2> Scenes() const;
    // The interface object a press at this point of the screen reaches
    // (null where nothing takes it), as a real press would find it.
    GameObject* HitTest(Vec2 screenPixelsFromBottomLeft) const;
    // True while a scene load, plain or in the background, is under way.
    bool LoadPending() const;
    // How many scenes were built so far (a reload counts too).
    long SceneLoads() const;
    // Loads a scene at the end of the next frame, as SceneManager::LoadScene
    // does for the host that runs it.
    void LoadScene(const std::string& name);

    // The engine's own workings, for the engine and its tests.
    HostImpl& Impl() { return *impl_; }

private:
    std::unique_ptr<HostImpl> impl_;
};

}  // namespace engine
