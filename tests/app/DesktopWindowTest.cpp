// The window's frame loop on SDL's offscreen video driver with the software
// renderer: a screenshot run saves its last frame, the same every time.
#include "backends/sdl/DesktopWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/MemoryLog.h"
#include "backends/headless/MemoryStore.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/Host.h"
#include "engine/SceneManager.h"

namespace {

struct Shot {
    int status = -1;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Shot ScreenshotOfDemo(const std::filesystem::path& file, int frames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Shot shot;
    headless::MemoryStore store;
    headless::HeadlessAudio audio;
    headless::MemoryLog log;
    sdl::DesktopOptions options;
    options.frames = frames;
    options.screenshot = file.string();
    options.fixedFps = 60;
    options.vsync = false;
    std::string error;
    auto window = sdl::DesktopWindow::Open(options, &log, error);
    if (!window) {
        ADD_FAILURE() << "no offscreen window: " << error;
        return shot;
    }
    {
        engine::PlatformServices services;
        services.store = &store;
        services.audio = &audio;
        services.log = &log;
        services.renderer = &window->Renderer();
        engine::HostSettings settings;
        settings.randomSeed = 3;
        engine::Host host(services, settings);
        app::RegisterDemoScene();
        engine::SceneManager::LoadScene("Demo");
        shot.status = window->Run(host);
    }
    window.reset();
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return shot;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    shot.width = rgba->w;
    shot.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch;
        shot.rgba.insert(shot.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return shot;
}

TEST(DesktopWindow, ScreenshotRunSavesTheLastFrameTheSameEveryTime) {
    auto dir = std::filesystem::temp_directory_path();
    auto a = dir / ("arrowduel-shot-a-" + std::to_string(getpid()) + ".png");
    auto b = dir / ("arrowduel-shot-b-" + std::to_string(getpid()) + ".png");
    Shot first = ScreenshotOfDemo(a, 45);
    Shot second = ScreenshotOfDemo(b, 45);
    EXPECT_EQ(first.status, 0);
    ASSERT_EQ(first.width, 540);
    ASSERT_EQ(first.height, 960);
    EXPECT_EQ(first.rgba, second.rgba) << "each frame steps exactly 1/60 s, so the same frame looks the same";
    // The demo's title is drawn: white text near the top middle.
    int white = 0;
    for (int y = 40; y < 100; ++y)
        for (int x = 100; x < 440; ++x) {
            const unsigned char* p = &first.rgba[static_cast<size_t>((y * 540 + x) * 4)];
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
    EXPECT_GT(white, 500);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// Drawing may take half of each frame; beyond that only every second frame
// is drawn, so that input is still read between frames.
TEST(DesktopWindow, DrawsEveryFewFramesWhenDrawingTakesMoreThanHalfAFrame) {
    struct Case {
        double drawMs, fps;
        int every;
    };
    for (Case c : {Case{1, 144, 1}, Case{3.4, 144, 1}, Case{3.6, 144, 2}, Case{6.9, 144, 2}, Case{12, 144, 2},
                   Case{8, 60, 1}, Case{9, 60, 2}, Case{200, 60, 2}, Case{5, 0, 1}})
        EXPECT_EQ(sdl::DrawEvery(c.drawMs / 1000, c.fps > 0 ? 1 / c.fps : 0), c.every) << c.drawMs << " ms at " << c.fps;
}

TEST(DesktopWindow, AnUnreachableDisplayIsRefusedRatherThanDrawnNowhere) {
    // No display answers at :12345, so SDL would fall back to a driver that
    // shows nothing; the window refuses it, and the game runs its headless
    // demo instead. Asking for the driver by name still works.
    headless::MemoryLog log;
    sdl::DesktopOptions options;
    options.vsync = false;
    {
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        ScopedEnv display("DISPLAY", ":12345");
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        std::string error;
        EXPECT_FALSE(sdl::DesktopWindow::Open(options, &log, error));
        EXPECT_NE(error.find("no display can be reached at DISPLAY=:12345"), std::string::npos) << error;
    }
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    EXPECT_TRUE(sdl::DesktopWindow::Open(options, &log, error)) << error;
}

}  // namespace
