#include "app/DesktopWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/EventRouter.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"

namespace app {
namespace {

// Frames are not cut finer than this (SDL stamps events in milliseconds).
constexpr double kShortestCut = 0.001;
// Host work beyond this in one frame is a load, not play (seconds).
constexpr double kLongestWork = 0.05;

bool IsPress(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: return true;
        default: return false;
    }
}

// SDL's drivers that show nothing on any screen.
bool IsInvisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names the driver.
bool DriverAskedFor(std::string_view driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    std::string_view list = asked;
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

std::string DisplayNames() {
    std::string names;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        if (!names.empty()) names += ", ";
        names += std::string(variable) + "=" + value;
    }
    return names.empty() ? "none is set" : names;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const DesktopOptions& options, platform::LogSink* log,
                                                   std::string& error) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->options_ = options;
    w->log_ = log;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    w->videoStarted_ = true;
    // When no display answers, SDL falls back to a driver that draws
    // nowhere: the game would run unseen for ever. Those drivers are used
    // only when asked for by name (tests and screenshots ask for them).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && IsInvisibleDriver(driver) && !DriverAskedFor(driver)) {
        error = "no display can be reached at " + DisplayNames();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, options.width / 4, options.height / 4);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, flags);
    if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->sdlRenderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->sdlRenderer_, &info) == 0) w->vsyncActive_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_RenderSetLogicalSize(w->sdlRenderer_, options.width, options.height);
    w->renderer_ = std::make_unique<sdl::SdlRenderer>(w->sdlRenderer_, log);
    return w;
}

DesktopWindow::~DesktopWindow() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopWindow::SaveScreenshot(const std::string& file, std::string& error) {
    SDL_Surface* pixels = renderer_->ReadPixels();
    if (!pixels) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(pixels, file.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(pixels);
    return ok;
}

int DesktopWindow::Run(engine::Host& host) {
    host.SetScreenSize(options_.width, options_.height);
    HostInput input(host);
    EventRouter router(input, options_.width, options_.height);

    // Without vsync (or with a cap) frames are paced by sleeping, at the
    // display's refresh rate unless --fps asks for another.
    SDL_DisplayMode mode{};
    int refresh = 60;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) refresh = mode.refresh_rate;
    bool vsync = vsyncActive_;
    auto frameCapNow = [&] { return options_.fpsCap > 0 ? options_.fpsCap : (vsync ? 0 : refresh); };
    int cap = frameCapNow();
    // Fixed steps are also paced at their rate, so that what runs on the real
    // clock (sound, real-time waits) keeps up with the game's clock.
    if (options_.fixedFps > 0) cap = options_.fixedFps;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // The sound device reads its position for the moment each host frame
    // stands for (a frame cut at a press stands for the press).
    auto* sound = dynamic_cast<sdl::SdlAudio*>(host.Services().audio);
    double hostTime = 0;
    auto frameAt = [&](Uint64 moment, double seconds) {
        if (sound) sound->SetFrameMoment(moment);
        hostTime += seconds;
        if (options_.beforeFrame) options_.beforeFrame(host, hostTime);
        host.Frame(seconds);
    };
    Uint64 last = SDL_GetPerformanceCounter();
    double nextFrameAt = 0;
    Uint64 firstFrameAt = last;
    bool fullscreen = false;

    for (long frame = 1;; ++frame) {
        // Everything that arrived since the last frame, oldest first.
        std::vector<SDL_Event> events;
        for (SDL_Event event; SDL_PollEvent(&event);) events.push_back(event);
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / frequency;
        last = now;
        // Some drivers claim vsync and do not wait (offscreen, some virtual
        // displays): after a second's worth of frames, check and pace by hand.
        if (vsync && cap == 0 && frame == refresh + 1) {
            double perFrame = static_cast<double>(now - firstFrameAt) / frequency / refresh;
            if (perFrame < 0.6 / refresh) {
                vsync = false;
                cap = frameCapNow();
            }
        }
        if (frame == 1) firstFrameAt = now;
        if (options_.fixedFps > 0) dt = 1.0 / options_.fixedFps;
        else if (frame == 1) dt = 1.0 / 60;

        // A press is judged at the end of the host frame that takes it in, so
        // the frame is cut at each press's own time: a key pressed early in
        // a display frame is judged when it was pressed, not when the display
        // frame ends. Fixed-step runs (screenshots) keep whole frames.
        const Uint32 ticksNow = SDL_GetTicks();
        double done = 0;  // seconds of dt already run
        bool quit = false;
        for (const SDL_Event& event : events) {
            switch (router.Handle(event)) {
                case EventRouter::Action::Quit: quit = true; break;
                case EventRouter::Action::ToggleFullscreen:
                    fullscreen = !fullscreen;
                    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    break;
                case EventRouter::Action::None: break;
            }
            if (options_.fixedFps > 0 || !IsPress(event)) continue;
            double age = static_cast<Uint32>(ticksNow - event.common.timestamp) / 1000.0;
            // SDL stamps most events when it collects them, at the poll above:
            // such a press happened at some moment since the last poll, and is
            // taken to have happened halfway through.
            if (age < kShortestCut) age = dt / 2;
            const double at = std::clamp(dt - age, done, dt);
            if (at - done >= kShortestCut) {
                frameAt(now - static_cast<Uint64>((dt - at) * frequency), at - done);
                done = at;
            }
        }
        if (quit) return 0;
        if (done == 0 || dt - done >= kShortestCut) frameAt(now, dt - done);
        // A frame that spent long in its own work was loading (a song's tracks
        // are made when the song starts). Sound started in that frame begins
        // only when it ends, so the game's clocks skip the load as well and
        // chart time 0 stays on the music's first sample.
        const Uint64 worked = SDL_GetPerformanceCounter() - now;
        if (static_cast<double>(worked) / frequency > kLongestWork) last += worked;
        platform::DrawList list = host.BuildDrawList();
        renderer_->Draw(list);

        bool lastFrame = options_.frames > 0 && frame >= options_.frames;
        if (lastFrame && !options_.screenshot.empty()) {
            std::string error;
            if (!SaveScreenshot(options_.screenshot, error)) {
                std::fprintf(stderr, "arrowduel: cannot save the screenshot %s (%s)\n", options_.screenshot.c_str(),
                             error.c_str());
                return 1;
            }
            std::printf("Saved frame %ld to %s\n", frame, options_.screenshot.c_str());
        }
        SDL_RenderPresent(sdlRenderer_);
        if (lastFrame) return 0;

        // A minimised window shows nothing: no need to draw at full speed.
        int frameCap = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) ? 20 : cap;
        if (frameCap > 0) {
            double t = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
            if (nextFrameAt <= 0 || t - nextFrameAt > 0.25) nextFrameAt = t;
            nextFrameAt += 1.0 / frameCap;
            double wait = nextFrameAt - t;
            if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
}

}  // namespace app
