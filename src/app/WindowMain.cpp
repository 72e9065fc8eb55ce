// arrowduel-window: the game in a desktop window. `arrowduel` hands a run
// that wants a window over to it; it reads the same command line and runs
// everything else the way `arrowduel` does.
#include <SDL.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/Simulate.h"
#include "app/SongTour.h"
#include "app/WindowAutoplay.h"
#include "backends/ads/AdNotifier.h"
#include "backends/sdl/DesktopWindow.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/services/CheckedUrlOpener.h"
#include "backends/services/MemoryPush.h"
#include "backends/services/RatingDialog.h"
#include "backends/sqlite/DataFolder.h"
#include "backends/sqlite/SqliteAttribution.h"
#include "backends/sqlite/SqliteStore.h"
#include "backends/web/CurlWeb.h"
#include "engine/Host.h"
#include "engine/SceneManager.h"
#ifdef ARROWDUEL_HAS_CONTENT
#include "content/ShippedContent.h"
#endif

namespace {

// Ctrl-C (SIGINT) and SIGTERM. Until the frames run they end the program at
// once, as they would any other: SDL's own handlers only queue a quit event,
// which left a start-up that waits (on a display, on the store) deaf to them.
// Once the frames run, the first one quits the game between two frames, as
// closing the window does, so that it closes the way it always does; a
// second one ends it at once.
std::atomic<int> gStopSignal{0};
std::atomic<bool> gFramesRun{false};

extern "C" void OnStopSignal(int signal) {
    if (!gFramesRun.load() || gStopSignal.load() != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gStopSignal.store(signal);
}

class StopSignals {
public:
    StopSignals() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &savedInt_);
        ::sigaction(SIGTERM, &action, &savedTerm_);
    }
    ~StopSignals() {
        gFramesRun.store(false);
        ::sigaction(SIGINT, &savedInt_, nullptr);
        ::sigaction(SIGTERM, &savedTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Called before each frame: a signal that came becomes the window's quit.
    static void Frame() {
        static bool asked = false;
        if (gStopSignal.load() == 0 || asked) return;
        asked = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    // The signal that ended the frames, 0 if none did.
    static int Received() { return gStopSignal.load(); }

private:
    struct sigaction savedInt_ {}, savedTerm_ {};
};

std::vector<std::filesystem::path> ShippedFolders() {
    std::vector<std::filesystem::path> folders;
#ifdef ARROWDUEL_HAS_CONTENT
    folders.push_back(content::ShippedContentFolder());
#endif
    return folders;
}

// The program's resident memory, from /proc (0 where there is none).
long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int RunDesktop(const app::Options& options, const data::Settings& gameSettings, platform::KeyValueStore& store,
               platform::Attribution& attribution, platform::LogSink& log, const std::filesystem::path& dataFolder) {
    sdl::DesktopOptions desktop;
    desktop.fpsCap = options.fps;
    desktop.windowWidth = options.windowWidth;
    desktop.windowHeight = options.windowHeight;
    desktop.frames = app::FramesToRun(options);
    desktop.screenshot = options.screenshot;
    if (!options.screenshot.empty()) {
        // A screenshot run steps a fixed time per frame, so it shows the same
        // moment of the scene however fast the machine draws.
        desktop.fixedFps = app::FixedFps(options);
        desktop.vsync = false;
    }
    // A developer's aid for pictures of a song in play.
    const char* autoplay = std::getenv("ARROWDUEL_AUTOPLAY");
    app::WindowAutoplay bot(desktop, autoplay && std::string(autoplay) == "1");
    // A developer's measure of memory over many songs: ARROWDUEL_TOUR=N.
    std::unique_ptr<app::SongTour> tour;
    if (const char* songs = std::getenv("ARROWDUEL_TOUR"); songs && std::atoi(songs) > 0) {
        tour = std::make_unique<app::SongTour>(std::atoi(songs), 0, [](int done, int week, int song) {
            std::fprintf(stderr, "arrowduel: tour song %d (week %d song %d): %ld KB resident\n", done, week, song,
                         ResidentKilobytes());
            if (done >= std::atoi(std::getenv("ARROWDUEL_TOUR"))) engine::Application::Quit();
        });
        tour->SetUpFirst(store);
    }
    desktop.beforeFrame = [inner = desktop.beforeFrame, &tour, &store](engine::Host& host, double frameEnd) {
        StopSignals::Frame();
        if (tour) tour->Frame(store, frameEnd);
        if (inner) inner(host, frameEnd);
    };
    std::string error;
    auto window = sdl::DesktopWindow::Open(desktop, &log, error);
    if (!window) {
        if (!options.screenshot.empty()) {
            std::fprintf(stderr, "arrowduel: --screenshot needs a window (%s)\n", error.c_str());
            return 1;
        }
        std::printf("No window can be opened (%s): running the headless demo instead.\n", error.c_str());
        std::fflush(stdout);
        return app::RunHeadlessDemo(options, store);
    }
    sdl::SdlAudio audio(&log);
    // A screenshot's frames step a fixed time: the notes keep to that clock.
    audio.FollowHostClock(desktop.fixedFps > 0);
    std::unique_ptr<platform::Ads> ads =
        app::MakeAds(options, gameSettings, [&audio](bool ducked) { audio.SetDuck(ducked ? 0.25f : 1.0f); });
    services::MemoryPush push;
    services::CheckedUrlOpener urls([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; },
                                    ShippedFolders(), &log, {}, app::FollowGameLink);
    services::RatingDialog rating(&urls, app::RatingRulesOf(gameSettings));
    web::CurlWeb web(&window->Renderer());
    engine::PlatformServices services;
    services.store = &store;
    services.audio = &audio;
    services.log = &log;
    services.renderer = &window->Renderer();
    services.ads = ads.get();
    services.attribution = &attribution;
    services.rating = &rating;
    services.push = &push;
    services.urlOpener = &urls;
    services.web = &web;
    engine::HostSettings settings;
    settings.screenWidth = desktop.width;
    settings.screenHeight = desktop.height;
    if (!options.screenshot.empty()) settings.randomSeed = 1;
    engine::Host host(services, settings);
    std::string scene = app::SetUpGame(options, gameSettings);
    if (scene.empty()) return 2;
    if (tour) scene = game::kGameSceneName;
    // A screenshot's run repeats exactly: its song folders are read within its frames.
    app::ConfigureSongFolders(options, dataFolder,
                              options.screenshot.empty() ? library::SongCatalogue::Mode::Worker
                                                         : library::SongCatalogue::Mode::Inline);
    app::StartIn(scene, gameSettings);
    app::PreviewAdvert(options, ads.get());
    gFramesRun.store(true);
    return window->Run(host);
}

int RunGame(const app::Options& options) {
    app::StderrLog log;
    const std::filesystem::path dataFolder = sqlite_store::ResolveDataFolder(options.data);
    sqlite_store::SqliteStore store(sqlite_store::ProgressFile(dataFolder), &log);
    const data::Settings settings = app::GameSettings(options, dataFolder, &log);
    sqlite_store::SqliteAttribution attribution(sqlite_store::ProgressFile(dataFolder), &log);
    int status = RunDesktop(options, settings, store, attribution, log, dataFolder);
    SDL_Quit();
    return status;
}

int RunWindow(int, char**, const app::Options& options) {
    // A song's tracks are a few large buffers: each mapped on its own, they
    // go back to the system when their song ends, instead of staying in the
    // heap (where glibc moves its threshold up after the first is freed).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    StopSignals signals;
    int status = RunGame(options);
    if (const int signal = StopSignals::Received()) {
        // Everything is closed: the signal ends the program as it would have.
        std::fflush(nullptr);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) { return app::RunArrowDuel(argc, argv, RunWindow); }
