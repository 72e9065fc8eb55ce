#pragma once
// The desktop window and its frame loop: a resizable portrait window whose
// renderer keeps the game's logical size (letterboxed), vsync pacing, F11 for
// full screen, and the host's frames with the real time between them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Host.h"
#include "platform/LogSink.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace sdl {

class SdlAudio;
class SdlRenderer;

struct DesktopOptions {
    std::string title = "Arrow Duel";
    int width = 540, height = 960;  // the logical size, and the window's first size
    int windowWidth = 0, windowHeight = 0;  // > 0: the window's first size instead
    // Off: frames are paced by the window itself, reading input between
    // them, rather than by a present that blocks until the display's refresh.
    bool vsync = false;
    int fpsCap = 0;                 // 0: the display's rate (60 when there is no vsync)
    int frames = 0;                 // 0: until the window is closed
    std::string screenshot;         // save the last frame here (with frames > 0)
    int fixedFps = 0;               // > 0: every frame advances exactly 1/fixedFps seconds
    // Called before each host frame with the host's real time at that
    // frame's end (tools feed scripted input through it).
    std::function<void(engine::Host&, double frameEndRealTime)> beforeFrame;
    // False where the page reports its own visibility (the browser): window
    // focus and visibility events then do not pause the game.
    bool pauseOnWindowEvents = true;
    double longestFrame = 0;        // > 0: no frame steps more seconds than this
    // How long ago (seconds) the touch or mouse press of this event was
    // made, where the platform knows better than the event's read time and
    // SDL's stamp (the page: the browser's own stamp of the touch, whose
    // handler may run long after it); nothing where it does not know.
    std::function<std::optional<double>(const SDL_Event&)> pressAge;
};

// Every how many frames one is drawn, when drawing and presenting a frame
// takes `drawSeconds` and frames come every `framePeriod` seconds: 1 while
// drawing takes at most half of a frame, else 2, which leaves time for
// reading input between frames and never shows less than half the rate.
int DrawEvery(double drawSeconds, double framePeriod);

class DesktopWindow {
public:
    // Starts SDL's video, opens the window and its renderer. Null with a
    // reason when there is no display or the window cannot be made.
    static std::unique_ptr<DesktopWindow> Open(const DesktopOptions& options, platform::LogSink* log,
                                               std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SdlRenderer& Renderer() { return *renderer_; }

    // Runs frames until the window closes or the asked-for frames ran;
    // returns the process's exit code.
    int Run(engine::Host& host);

    // The same loop one frame at a time, for a caller that owns the loop
    // (the browser calls once per animation frame): Start, then Step until
    // it returns the exit code.
    void Start(engine::Host& host);
    std::optional<int> Step();
    // The SDL sound device behind the host's, when the host's wraps it (the
    // page's): Start finds it by itself otherwise.
    void UseSound(SdlAudio* sound) { sound_ = sound; }
    // The game's logical screen takes another shape (the page follows the
    // phone's rotation): the host lays itself out anew, touches map to it.
    void SetLogicalSize(int width, int height);

private:
    struct Loop;
    DesktopWindow() = default;
    bool SaveScreenshot(const std::string& file, std::string& error);
    int FrameCap() const;
    void FrameAt(std::uint64_t moment, double seconds);  // a host frame standing for `moment`
    void Pace();  // waits until the next frame is due, reading input meanwhile
    void Collect();  // reads the events waiting, each with the moment it happened

    DesktopOptions options_;
    platform::LogSink* log_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<Loop> loop_;
    platform::DrawList drawList_;  // kept from frame to frame, buffers and all
    SdlAudio* sound_ = nullptr;
    bool vsyncActive_ = false;
    bool videoStarted_ = false;
};

}  // namespace sdl
