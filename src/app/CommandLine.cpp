/*
 * Turns argv into one kind of run and returns its exit status. Sub-command words are matched
 * before flags are parsed; after that come help, the window, the headless demo and the headless
 * game, in that order. This code opens the data folder and progress store only once a window has
 * been ruled out. RunArrowDuel owns the store, attribution and log, and lends them to RunHeadless,
 * which adds its own adverts, pictures and web.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef ARROWDUEL_HAS_AUTOCHART
#include "app/Autochart.h"
#endif
#include "app/DisplayCheck.h"
#include "app/Script.h"
#include "app/Simulate.h"
#include "app/GameSetup.h"
#include "backends/ads/LocalAds.h"
#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/sqlite/DataFolder.h"
#include "backends/sqlite/SqliteAttribution.h"
#include "backends/sqlite/SqliteStore.h"
#include "backends/web/CurlWeb.h"
#include "engine/SceneManager.h"

namespace app {
namespace {

// Reads the environment only and contacts no server; CheckDisplays does that later. A variable set
// to an empty string counts as unset.
bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // An explicit SDL video driver (offscreen, kmsdrm...) needs no display server.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The runner gets plain pointers to locals and arguments. Keep `ads`, `pictures` and `web`
// declared above `run`: locals are destroyed in reverse, so the runner goes before what it points
// to. An empty scene name from SetUpGame ends the run with status 2.
int RunHeadless(const Options& options, const data::Settings& gameSettings, platform::KeyValueStore& store,
                platform::Attribution& attribution, const std::filesystem::path& dataFolder) {
    headless::HeadlessOptions settings;
    settings.fps = FixedFps(options);
    settings.echoLog = true;
    settings.store = &store;
    std::unique_ptr<platform::Ads> ads = MakeAds(options, gameSettings);
    settings.ads = ads.get();
    settings.attribution = &attribution;
    headless::HeadlessRenderer pictures;  // the icons become textures that know their size
    web::CurlWeb web(&pictures);
    settings.web = &web;
    headless::HeadlessRunner run(settings);
    std::string scene = SetUpGame(options, gameSettings);
    if (scene.empty()) return 2;
    ConfigureSongFolders(options, dataFolder, library::SongCatalogue::Mode::Inline);
    StartIn(scene, gameSettings);
    PreviewAdvert(options, ads.get());
    // One frame runs ahead of the counted ones: with 120 frames asked for, RunFrame is called 121
    // times unless the game quits early.
    run.RunFrame();
    const int frames = FramesToRun(options);
    for (int frame = 1; frame <= frames && !run.host().QuitRequested(); ++frame) {
        run.RunFrame();
        // Reports once per second of game frames and at the last frame: at 60 fps, 150 frames
        // print at 60, 120 and 150. The fps must not be zero, as it divides here.
        if (frame % settings.fps == 0 || frame == frames)
            std::printf("headless: %s, frame %d of %d, %.1f s\n", engine::SceneManager::ActiveSceneName().c_str(),
                        frame, frames, run.Now());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

data::Settings GameSettings(const Options& options, const std::filesystem::path& dataFolder, platform::LogSink* log) {
    data::Settings settings = LoadSettings(dataFolder, log);
    FillMoreGames(settings.moreGames, options.moreGamesUrl);
    return settings;
}

// Any value but "scripted" or "none" ends in house adverts. `duck` reaches only that service; the
// other two drop it.
std::unique_ptr<platform::Ads> MakeAds(const Options& options, const data::Settings& settings,
                                       std::function<void(bool)> duck) {
    if (options.ads == "scripted") {
        auto scripted = std::make_unique<headless::ScriptedAds>();
        scripted->SetDefaultDelay(1);
        return scripted;
    }
    if (options.ads == "none") return std::make_unique<ads::NoAds>();
    auto local = std::make_unique<ads::LocalAds>(HousePromos(), LocalAdsSettingsOf(settings), std::move(duck));
    ConnectPromoLinks(*local);
    return local;
}

// The cast gives null for a null service or one that isn't LocalAds, so the scripted and empty
// services show nothing. A name outside the three tested ones previews an interstitial.
void PreviewAdvert(const Options& options, platform::Ads* service) {
    auto* local = dynamic_cast<ads::LocalAds*>(service);
    if (!local || options.showAd.empty()) return;
    const std::string& f = options.showAd;
    local->Preview(f == "rewarded" ? platform::AdUnit::RewardedVideo
                   : f == "offerwall" ? platform::AdUnit::Offerwall
                   : f == "banner"    ? platform::AdUnit::Banner
                                      : platform::AdUnit::Interstitial);
}

// A sub-command receives argv shifted by one, so its own word stands where the program name was:
// `arrowduel simulate x` arrives as `simulate x` with argc 2. Flags that fail to parse give status
// 2, and a screenshot without a usable display gives 1.
int RunArrowDuel(int argc, char** argv, const WindowRun& window) {
    if (argc > 1 && std::string(argv[1]) == "simulate") return RunSimulate(argc - 1, argv + 1);
    if (argc > 1 && std::string(argv[1]) == "script") return RunScript(argc - 1, argv + 1);
#ifdef ARROWDUEL_HAS_AUTOCHART
    if (argc > 1 && std::string(argv[1]) == "autochart") return RunAutochart(argc - 1, argv + 1);
#endif

    ParseResult parsed = ParseFlags(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "arrowduel: %s\n\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::printf("%s", Usage().c_str());
        return 0;
    }
    // True for --headless even on a machine without a display, which carries such a run past the
    // demo branch below to RunHeadless.
    const bool display = options.headless || HasDisplay();
    if (!display && !options.screenshot.empty()) {
        std::fprintf(stderr, "arrowduel: --screenshot needs a display (try: xvfb-run arrowduel ...)\n");
        return 1;
    }
    // A display that takes the connection and never replies would hold SDL's
    // connect for ever: it is asked first, with a bounded wait.
    std::string silent;
    if (display && !options.headless) {
        const DisplayCheck check = CheckDisplays();
        // Only a silent display keeps the window from being tried; every other answer goes to
        // `window`.
        if (check.answer != DisplayAnswer::Silent) return window(argc, argv, options);
        silent = check.display + " does not answer within " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kDisplayWait).count()) + " s";
        if (!options.screenshot.empty()) {
            std::fprintf(stderr, "arrowduel: --screenshot needs a window (%s)\n", silent.c_str());
            return 1;
        }
    }

    StderrLog log;
    const std::filesystem::path dataFolder = sqlite_store::ResolveDataFolder(options.data);
    sqlite_store::SqliteStore store(sqlite_store::ProgressFile(dataFolder), &log);
    // Tested apart from `display`, which is still true when a display was found but stayed silent.
    if (!silent.empty()) {
        std::printf("No window can be opened (%s): running the headless demo instead.\n", silent.c_str());
        std::fflush(stdout);
        return RunHeadlessDemo(options, store);
    }
    if (!display) {
        std::printf("No display (DISPLAY and WAYLAND_DISPLAY are not set): running the headless demo instead.\n");
        std::fflush(stdout);
        return RunHeadlessDemo(options, store);
    }
    // Only --headless runs get this far. The attribution opens the same progress file as the
    // store.
    const data::Settings settings = GameSettings(options, dataFolder, &log);
    sqlite_store::SqliteAttribution attribution(sqlite_store::ProgressFile(dataFolder), &log);
    return RunHeadless(options, settings, store, attribution, dataFolder);
}

}  // namespace app
