#include "backends/sdl/DesktopWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/EventRouter.h"
#include "backends/sdl/PressStamps.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"

namespace sdl {
namespace {

// The last piece of a frame is not run shorter than this.
constexpr double kShortestCut = 0.0001;
// Host work beyond this in one frame is a load, not play (seconds).
constexpr double kLongestWork = 0.05;
// A press read after frames that ran past its moment is judged at that
// moment, up to this far back (seconds); one read later still (the game
// stood still) is judged this far back.
constexpr double kLatestRead = 0.1;
// How often the window asks the X server for its time (seconds).
constexpr double kServerTimeEvery = 0.1;
// The share of each frame drawing and presenting may take (see DrawEvery).
constexpr double kDrawShare = 0.5;
constexpr int kMostFramesPerDraw = 2;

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

// ARROWDUEL_PRESS_LOG=FILE: one line "press <seconds> <late>" per key press:
// the moment (CLOCK_MONOTONIC) it was judged at, and how many ms after that
// moment the frame that judged it ran (0 unless it was read late), for
// tools/presslatency.
class PressLog {
public:
    PressLog() {
        if (const char* file = std::getenv("ARROWDUEL_PRESS_LOG"); file && *file) out_ = std::fopen(file, "a");
    }
    ~PressLog() {
        if (out_) std::fclose(out_);
    }
    PressLog(const PressLog&) = delete;
    PressLog& operator=(const PressLog&) = delete;
    void Write(Uint64 frameMoment, double secondsBefore, double frequency) {
        if (!out_) return;
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        const double age = static_cast<double>(SDL_GetPerformanceCounter() - frameMoment) / frequency + secondsBefore;
        std::fprintf(out_, "press %.6f %.3f\n", static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9 - age,
                     secondsBefore * 1000);
        std::fflush(out_);
    }

private:
    std::FILE* out_ = nullptr;
};

// A finger or the mouse going down: judged at its own moment, as a key is.
bool IsPointerPress(const SDL_Event& event) {
    return event.type == SDL_FINGERDOWN || (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID);
}

// SDL's drivers that show nothing on any screen.
bool IsInvisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names the driver.
bool DriverAskedFor(std::string_view driver, std::string_view asked) {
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

// libwayland, which SDL tries first, finds its socket in XDG_RUNTIME_DIR
// unless WAYLAND_DISPLAY is a path or WAYLAND_SOCKET hands one over; without
// it the connect cannot succeed, and libwayland says so on stderr in a line
// of its own, ahead of the game's. Wayland is then left out of the drivers
// tried (unless SDL_VIDEODRIVER names the drivers itself).
void LeaveOutAWaylandThatCannotBeFound(std::string_view asked) {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!asked.empty() || set("XDG_RUNTIME_DIR") || set("WAYLAND_SOCKET") || (wayland && wayland[0] == '/')) return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || SDL_strcasecmp(name, "wayland") == 0) continue;
        if (!others.empty()) others += ',';
        others += name;
    }
    if (!others.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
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
    const char* askedHint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string asked = askedHint ? askedHint : "";
    LeaveOutAWaylandThatCannotBeFound(asked);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    w->videoStarted_ = true;
    // When no display answers, SDL falls back to a driver that draws
    // nowhere: the game would run unseen for ever. Those drivers are used
    // only when asked for by name (tests and screenshots ask for them).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && IsInvisibleDriver(driver) && !DriverAskedFor(driver, asked)) {
        error = "no display can be reached at " + DisplayNames();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const bool sized = options.windowWidth > 0 && options.windowHeight > 0;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  sized ? options.windowWidth : options.width,
                                  sized ? options.windowHeight : options.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    w->renderer_ = std::make_unique<SdlRenderer>(w->sdlRenderer_, log);
    return w;
}

DesktopWindow::~DesktopWindow() {
    loop_.reset();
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

// What the frame loop keeps from one frame to the next.
struct DesktopWindow::Loop {
    Loop(engine::Host& host, int width, int height) : host(host), input(host), router(input, width, height) {}
    engine::Host& host;
    HostInput input;
    EventRouter router;
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = 0;
    Uint64 firstFrameAt = 0;
    double nextFrameAt = 0;
    int refresh = 60;
    bool vsync = false;
    int cap = 0;
    double drawCost = 0;  // seconds a drawn frame takes to draw and present, lately
    int drawEvery = 1;    // every how many frames one is drawn
    int framesSinceDrawn = 0;
    bool fullscreen = false;
    long frame = 0;
    SdlAudio* sound = nullptr;  // told the moment each host frame stands for
    double hostTime = 0;             // the host's real time at the end of the last frame
    // Every event with the moment it happened, read about every millisecond
    // while waiting for the next frame.
    struct Stamped {
        SDL_Event event;
        Uint64 at;
    };
    std::vector<Stamped> pending;
    PressStamps stamps{static_cast<double>(SDL_GetPerformanceFrequency())};
    Uint64 askedServerTime = 0;
    PressLog pressLog;
    std::vector<double> unloggedPresses;  // key presses the next host frame takes in: seconds before its end
};

int DesktopWindow::Run(engine::Host& host) {
    Start(host);
    for (;;) {
        if (std::optional<int> status = Step()) return *status;
        Pace();
    }
}

void DesktopWindow::Start(engine::Host& host) {
    host.SetScreenSize(options_.width, options_.height);
    loop_ = std::make_unique<Loop>(host, options_.width, options_.height);
    Loop& l = *loop_;
    // Without vsync (or with a cap) frames are paced by sleeping, at the
    // display's refresh rate unless --fps asks for another.
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) l.refresh = mode.refresh_rate;
    l.vsync = vsyncActive_;
    l.cap = FrameCap();
    // Fixed steps are also paced at their rate, so that what runs on the real
    // clock (sound, real-time waits) keeps up with the game's clock.
    if (options_.fixedFps > 0) l.cap = options_.fixedFps;
    l.last = SDL_GetPerformanceCounter();
    l.firstFrameAt = l.last;
    // The X server's stamps of key and button events come as window-system events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The sound device reads its position for the moment each host frame
    // stands for (a frame cut at a press stands for the press).
    l.sound = sound_ ? sound_ : dynamic_cast<SdlAudio*>(host.Services().audio);
}

void DesktopWindow::SetLogicalSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == options_.width && height == options_.height)) return;
    options_.width = width;
    options_.height = height;
#if defined(__EMSCRIPTEN__)
    SDL_SetWindowSize(window_, width, height);  // the page's canvas keeps the game's pixels
#endif
    SDL_RenderSetLogicalSize(sdlRenderer_, width, height);
    if (!loop_) return;
    loop_->host.SetScreenSize(width, height);
    loop_->router.SetLogicalSize(width, height);
}

void DesktopWindow::FrameAt(Uint64 moment, double seconds) {
    Loop& l = *loop_;
    for (double before : l.unloggedPresses) l.pressLog.Write(moment, before, l.frequency);
    l.unloggedPresses.clear();
    if (l.sound) l.sound->SetFrameMoment(moment);
    l.hostTime += seconds;
    if (options_.beforeFrame) options_.beforeFrame(l.host, l.hostTime);
    l.host.Frame(seconds);
    // The platform's text input follows the game's fields (a phone's
    // keyboard comes up for the song list's search field); SDL has it on by
    // default on a desktop, where the game takes keys instead.
    const bool wanted = l.host.TextInputWanted();
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (wanted) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

int DesktopWindow::FrameCap() const {
    return options_.fpsCap > 0 ? options_.fpsCap : (loop_->vsync ? 0 : loop_->refresh);
}

std::optional<int> DesktopWindow::Step() {
    Loop& l = *loop_;
    engine::Host& host = l.host;
    const long frame = ++l.frame;
    // Everything that arrived since the last frame, oldest first.
    Collect();
    std::vector<Loop::Stamped> events;
    events.swap(l.pending);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - l.last) / l.frequency;
    l.last = now;
    // Some drivers claim vsync and do not wait (offscreen, some virtual
    // displays): after a second's worth of frames, check and pace by hand.
    if (l.vsync && l.cap == 0 && frame == l.refresh + 1) {
        double perFrame = static_cast<double>(now - l.firstFrameAt) / l.frequency / l.refresh;
        if (perFrame < 0.6 / l.refresh) {
            l.vsync = false;
            l.cap = FrameCap();
        }
    }
    if (frame == 1) l.firstFrameAt = now;
    if (options_.fixedFps > 0) dt = 1.0 / options_.fixedFps;
    else if (frame == 1) dt = 1.0 / 60;
    // However long the browser held the page back (a hidden tab), one frame
    // never steps more than this.
    if (options_.longestFrame > 0) dt = std::min(dt, options_.longestFrame);

    // A press is judged at the end of the host frame that takes it in, so
    // the frame is cut at each press's own time: a key pressed early in
    // a display frame is judged when it was pressed, not when the display
    // frame ends. A press from before the part of the frame already run (its
    // stamp is older than the last frame: the display handed it over late)
    // gets a frame at once that says how long ago it was made, and the game
    // judges it at that moment. Fixed-step runs (screenshots) keep whole frames.
    double done = 0;  // seconds of dt already run
    bool quit = false;
    for (const Loop::Stamped& stamped : events) {
        const SDL_Event& event = stamped.event;
        const bool cut = options_.fixedFps <= 0 && IsPress(event);
        double at = 0, before = 0;
        if (cut) {
            const double age = stamped.at < now ? static_cast<double>(now - stamped.at) / l.frequency : 0.0;
            const double moment = dt - age;  // in this frame's seconds; negative before its start
            at = std::clamp(moment, done, dt);
            if (event.type == SDL_KEYDOWN || IsPointerPress(event)) before = std::min(at - moment, kLatestRead);
        }
        l.input.pressSecondsBefore = before;
        const EventRouter::Action action = l.router.Handle(event);
        l.input.pressSecondsBefore = 0;
        switch (action) {
            case EventRouter::Action::Quit: quit = true; break;
            case EventRouter::Action::ToggleFullscreen:
                l.fullscreen = !l.fullscreen;
                SDL_SetWindowFullscreen(window_, l.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                break;
            case EventRouter::Action::None: break;
        }
        if (!cut) continue;
        if (event.type == SDL_KEYDOWN && !event.key.repeat) l.unloggedPresses.push_back(before);
        // Every press gets the host frame that ends at its own moment (a press
        // read late: the frame at the earliest moment not yet run, telling
        // how long before it the press was made).
        FrameAt(now - static_cast<Uint64>((dt - at) * l.frequency), at - done);
        done = at;
    }
    if (quit || host.QuitRequested()) return 0;
    if (done == 0 || dt - done >= kShortestCut) FrameAt(now, dt - done);
    // A frame that spent long in its own work was loading (a song's tracks
    // are made when the song starts). Sound started in that frame begins
    // only when it ends, so the game's clocks skip the load as well and
    // chart time 0 stays on the music's first sample.
    const Uint64 worked = SDL_GetPerformanceCounter() - now;
    if (static_cast<double>(worked) / l.frequency > kLongestWork) l.last += worked;
    bool lastFrame = options_.frames > 0 && frame >= options_.frames;
    // Where drawing and presenting take more than their share of a frame
    // (software drawing into a slow display), only every few frames are
    // drawn; the game's frames, and the input read between them, keep
    // their rate. (The page draws once per display frame the browser asks for.)
#if defined(__EMSCRIPTEN__)
    const bool paced = false;
#else
    const bool paced = !l.vsync && l.cap > 0 && options_.fixedFps <= 0;
#endif
    if (paced && !lastFrame && ++l.framesSinceDrawn < l.drawEvery) return std::nullopt;
    l.framesSinceDrawn = 0;
    const Uint64 drawStart = SDL_GetPerformanceCounter();
    host.BuildDrawList(drawList_);
    renderer_->Draw(drawList_);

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
    if (paced) {
        const double cost = static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / l.frequency;
        l.drawCost = l.drawCost > 0 ? 0.9 * l.drawCost + 0.1 * cost : cost;
        l.drawEvery = DrawEvery(l.drawCost, 1.0 / l.cap);
    }
    return std::nullopt;
}

int DrawEvery(double drawSeconds, double framePeriod) {
    if (framePeriod <= 0 || drawSeconds <= kDrawShare * framePeriod) return 1;
    return std::clamp(static_cast<int>(std::ceil(drawSeconds / (kDrawShare * framePeriod))), 1, kMostFramesPerDraw);
}

void DesktopWindow::Pace() {
    Loop& l = *loop_;
    // A minimised window shows nothing: no need to draw at full speed.
    int frameCap = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) ? 20 : l.cap;
    if (frameCap > 0) {
        double t = static_cast<double>(SDL_GetPerformanceCounter()) / l.frequency;
        if (l.nextFrameAt <= 0 || t - l.nextFrameAt > 0.25) l.nextFrameAt = t;
        l.nextFrameAt += 1.0 / frameCap;
        // Waits reading input about every millisecond: a press is stamped
        // within a millisecond of its arrival even without a server stamp,
        // and no present holds input back for long.
        for (;;) {
            Collect();
            const double left = l.nextFrameAt - static_cast<double>(SDL_GetPerformanceCounter()) / l.frequency;
            if (left <= 0) break;
            SDL_Delay(left > 0.0015 ? 1 : 0);
        }
    }
}

void DesktopWindow::Collect() {
    Loop& l = *loop_;
    for (SDL_Event event; SDL_PollEvent(&event);) {
        const Uint64 read = SDL_GetPerformanceCounter();
        if (event.type == SDL_SYSWMEVENT) {
            TakeServerStamp(event, l.stamps, read);
            continue;
        }
        // Where the page reports its own visibility, the window's focus and
        // visibility events say nothing more.
        if (!options_.pauseOnWindowEvents && event.type == SDL_WINDOWEVENT &&
            event.window.event != SDL_WINDOWEVENT_CLOSE)
            continue;
        Uint64 at = IsPress(event) ? l.stamps.Stamp(read) : read;
        // A touch carries SDL's stamp of when it came; the page knows better still.
        if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP)
            at = std::min(at, FromTicks(event.tfinger.timestamp, SDL_GetTicks(), read, l.frequency));
        if (IsPointerPress(event) && options_.pressAge)
            if (std::optional<double> age = options_.pressAge(event)) at = std::min(at, AgedBy(*age, read, l.frequency));
        l.pending.push_back({event, at});
    }
    const Uint64 polled = SDL_GetPerformanceCounter();
    l.stamps.Polled(polled);
    if (static_cast<double>(polled - l.askedServerTime) / l.frequency >= kServerTimeEvery) {
        AskServerTime(window_);
        l.askedServerTime = polled;
    }
}

}  // namespace sdl
