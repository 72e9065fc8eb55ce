// arrowduel: the game in a desktop window, or headless.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopWindow.h"
#include "app/Flags.h"
#include "app/Script.h"
#include "app/Simulate.h"
#include "app/Startup.h"
#include "app/WindowAutoplay.h"
#include "backends/ads/AdNotifier.h"
#include "backends/ads/LocalAds.h"
#include "backends/headless/Headless.h"
#include "backends/services/RatingDialog.h"
#include "backends/services/UrlOpener.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sqlite/DataFolder.h"
#include "backends/sqlite/SqliteAttribution.h"
#include "backends/sqlite/SqliteStore.h"
#include "backends/web/CurlWeb.h"
#include "engine/Host.h"
#include "engine/Scene.h"
#include "lanes/PlayerSettings.h"
#ifdef ARROWDUEL_HAS_CONTENT
#include "content/ShippedContent.h"
#endif

namespace {

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // An explicit SDL video driver (offscreen, kmsdrm...) needs no display server.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The advert service the flags ask for; `duck` quietens the game's sound
// under a house advert.
std::unique_ptr<platform::Ads> MakeAds(const app::Options& options, const data::Settings& settings,
                                       std::function<void(bool)> duck = {}) {
    if (options.ads == "scripted") {
        auto scripted = std::make_unique<headless::ScriptedAds>();
        scripted->SetDefaultDelay(1);
        return scripted;
    }
    if (options.ads == "none") return std::make_unique<ads::NoAds>();
    return std::make_unique<ads::LocalAds>(app::HousePromos(), app::LocalAdsSettingsOf(settings), std::move(duck));
}

// --show-ad: puts a house advert on screen at once, to look at it.
void PreviewAdvert(const app::Options& options, platform::Ads* service) {
    auto* local = dynamic_cast<ads::LocalAds*>(service);
    if (!local || options.showAd.empty()) return;
    const std::string& f = options.showAd;
    local->Preview(f == "rewarded" ? platform::AdUnit::RewardedVideo
                   : f == "offerwall" ? platform::AdUnit::Offerwall
                   : f == "banner"    ? platform::AdUnit::Banner
                                      : platform::AdUnit::Interstitial);
}

std::vector<std::filesystem::path> ShippedFolders() {
    std::vector<std::filesystem::path> folders;
#ifdef ARROWDUEL_HAS_CONTENT
    folders.push_back(content::ShippedContentFolder());
#endif
    return folders;
}

int RunHeadless(const app::Options& options, const data::Settings& gameSettings, platform::KeyValueStore& store,
                platform::Attribution& attribution) {
    headless::HeadlessOptions settings;
    settings.fps = app::FixedFps(options);
    settings.echoLog = true;
    settings.store = &store;
    std::unique_ptr<platform::Ads> ads = MakeAds(options, gameSettings);
    settings.ads = ads.get();
    settings.attribution = &attribution;
    headless::HeadlessRenderer pictures;  // the icons become textures that know their size
    web::CurlWeb web(&pictures);
    settings.web = &web;
    headless::HeadlessRunner run(settings);
    std::string scene = app::SetUpGame(options, gameSettings);
    if (scene.empty()) return 2;
    app::StartIn(scene, gameSettings);
    PreviewAdvert(options, ads.get());
    run.RunFrame();
    const int frames = app::FramesToRun(options);
    for (int frame = 1; frame <= frames && !run.host().QuitRequested(); ++frame) {
        run.RunFrame();
        if (frame % settings.fps == 0 || frame == frames)
            std::printf("headless: %s, frame %d of %d, %.1f s\n", engine::SceneManager::GetActiveScene().Name().c_str(),
                        frame, frames, run.Now());
    }
    std::fflush(stdout);
    return 0;
}

int RunDesktop(const app::Options& options, const data::Settings& gameSettings, platform::KeyValueStore& store,
               platform::Attribution& attribution, platform::LogSink& log) {
    app::DesktopOptions desktop;
    desktop.fpsCap = options.fps;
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
    std::string error;
    auto window = app::DesktopWindow::Open(desktop, &log, error);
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
        MakeAds(options, gameSettings, [&audio](bool ducked) { audio.SetDuck(ducked ? 0.25f : 1.0f); });
    headless::MemoryPush push;
    services::CheckedUrlOpener urls([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; },
                                    ShippedFolders(), &log);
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
    app::StartIn(scene, gameSettings);
    PreviewAdvert(options, ads.get());
    return window->Run(host);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "simulate") return app::RunSimulate(argc - 1, argv + 1);
    if (argc > 1 && std::string(argv[1]) == "script") return app::RunScript(argc - 1, argv + 1);

    app::ParseResult parsed = app::ParseFlags(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "arrowduel: %s\n\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    const bool display = options.headless || HasDisplay();
    if (!display && !options.screenshot.empty()) {
        std::fprintf(stderr, "arrowduel: --screenshot needs a display (try: xvfb-run arrowduel ...)\n");
        return 1;
    }

    app::StderrLog log;
    const std::filesystem::path dataFolder = sqlite_store::ResolveDataFolder(options.data);
    sqlite_store::SqliteStore store(sqlite_store::ProgressFile(dataFolder), &log);
    if (!display) {
        std::printf("No display (DISPLAY and WAYLAND_DISPLAY are not set): running the headless demo instead.\n");
        std::fflush(stdout);
        return app::RunHeadlessDemo(options, store);
    }
    data::Settings settings = app::LoadSettings(dataFolder, &log);
    app::FillMoreGames(settings.moreGames, options.moreGamesUrl);
    sqlite_store::SqliteAttribution attribution(sqlite_store::ProgressFile(dataFolder), &log);
    if (options.headless) return RunHeadless(options, settings, store, attribution);
    int status = RunDesktop(options, settings, store, attribution, log);
    SDL_Quit();
    return status;
}
