#pragma once
// The desktop window and its frame loop: a resizable portrait window whose
// renderer keeps the game's logical size (letterboxed), vsync pacing, F11 for
// full screen, and the host's frames with the real time between them.
#include <functional>
#include <memory>
#include <string>

#include "engine/Host.h"
#include "platform/LogSink.h"

struct SDL_Window;
struct SDL_Renderer;

namespace sdl {
class SdlRenderer;
}

namespace app {

struct DesktopOptions {
    std::string title = "Arrow Duel";
    int width = 540, height = 960;  // the logical size, and the window's first size
    bool vsync = true;
    int fpsCap = 0;                 // 0: the display's rate (60 when there is no vsync)
    int frames = 0;                 // 0: until the window is closed
    std::string screenshot;         // save the last frame here (with frames > 0)
    int fixedFps = 0;               // > 0: every frame advances exactly 1/fixedFps seconds
    // Called before each host frame with the host's real time at that
    // frame's end (tools feed scripted input through it).
    std::function<void(engine::Host&, double frameEndRealTime)> beforeFrame;
};

class DesktopWindow {
public:
    // Starts SDL's video, opens the window and its renderer. Null with a
    // reason when there is no display or the window cannot be made.
    static std::unique_ptr<DesktopWindow> Open(const DesktopOptions& options, platform::LogSink* log,
                                               std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    sdl::SdlRenderer& Renderer() { return *renderer_; }

    // Runs frames until the window closes or the asked-for frames ran;
    // returns the process's exit code.
    int Run(engine::Host& host);

private:
    DesktopWindow() = default;
    bool SaveScreenshot(const std::string& file, std::string& error);

    DesktopOptions options_;
    platform::LogSink* log_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    bool vsyncActive_ = false;
    bool videoStarted_ = false;
};

}  // namespace app
