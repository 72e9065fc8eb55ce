// arrowduel in a browser page: the desktop game's window, drawing, sound and
// input (SDL2, built for the web), with the progress store on the page's
// IndexedDB. The browser owns the loop: one frame per animation frame.
//
// The page address can ask for (web/page.js turns them into the arguments):
//   ?scene=NAME       start in that scene
//   ?autoplay         play week 0's first song with the autoplay bot, on a
//                     store of this visit only, and report the result
//   ?week=N&diff=D    with autoplay: another week or difficulty
//   ?probe=write|read write a test value into the progress store, or read it
//                     back (the reload test)
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DesktopWindow.h"
#include "app/Flags.h"
#include "app/Startup.h"
#include "app/WindowAutoplay.h"
#include "backends/ads/AdNotifier.h"
#include "backends/ads/LocalAds.h"
#include "backends/browser/BrowserStore.h"
#include "backends/browser/IndexedDbDisk.h"
#include "backends/browser/PageAudio.h"
#include "backends/headless/Headless.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/services/RatingDialog.h"
#include "backends/services/UrlOpener.h"
#include "engine/Host.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "gameplay/GameManager.h"
#include "scenes/GameScene.h"
#include "screens/UiManager.h"
#ifdef ARROWDUEL_HAS_CONTENT
#include "content/ShippedContent.h"
#endif

// Signals to the page (web/page.js): a name and a JSON object of numbers and
// plain words.
EM_JS(void, arrowduel_page_signal, (const char* name, const char* json), {
    ArrowDuelPage.signal(UTF8ToString(name), JSON.parse(UTF8ToString(json)));
});

// The game's logical height for the page's shape at its 540 pixels of width:
// 960 (9:16) on a screen that shape or wider, more on a taller phone screen
// (up to 9:21), so the game fills it. web/page.js sizes the canvas to match.
EM_JS(int, arrowduel_page_logical_height, (int width, int shortest, int tallest), {
    return ArrowDuelPage.logicalHeight(width, shortest, tallest);
});

namespace {

struct BrowserOptions {
    bool autoplay = false;
    int week = 0;
    int diff = 0;
    std::string probe;  // "write", "read" or ""
};

// Takes the browser's own arguments out of argv; the rest are the game's flags.
BrowserOptions TakeBrowserOptions(int argc, char** argv, std::vector<const char*>& rest) {
    BrowserOptions options;
    rest.push_back(argc > 0 ? argv[0] : "arrowduel");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--autoplay") options.autoplay = true;
        else if (arg == "--week") options.week = std::atoi(value().c_str());
        else if (arg == "--diff") options.diff = std::atoi(value().c_str());
        else if (arg == "--probe") options.probe = value();
        else rest.push_back(argv[i]);
    }
    return options;
}

struct Page {
    BrowserOptions options;
    platform::KeyValueStore* store = nullptr;
    app::DesktopWindow* window = nullptr;
    engine::Host* host = nullptr;
    browser::PageAudio* audio = nullptr;
    long frames = 0;
    bool resultSent = false;
};

void SendResult(Page& page) {
    auto* gm = game::GameManager::instance.get();
    if (!gm || !gm->stopGame || page.resultSent) return;
    page.resultSent = true;
    float bar = gm->score;
    if (gm->uiManager && gm->uiManager->slider) bar = gm->uiManager->slider->Value();
    char json[320];
    std::snprintf(json, sizeof json,
                  "{\"result\":\"%s\",\"bar\":%.4f,\"totalClicked\":%d,\"totalMissed\":%d,\"perfectShot\":%d,"
                  "\"goodShot\":%d,\"badShot\":%d,\"week\":%d,\"diff\":%d}",
                  bar < 0.5f ? "win" : "lose", bar, gm->totalClicked, gm->totalMissed, gm->perfectShot, gm->goodShot,
                  gm->badShot, page.options.week, page.options.diff);
    arrowduel_page_signal("result", json);
}

void Probe(Page& page) {
    constexpr const char* kIntKey = "@web/probe";
    constexpr const char* kTextKey = "@web/probeText";
    char json[256];
    if (page.options.probe == "write") {
        // A value that differs from one run to the next, so that an old
        // visit's value cannot pass for this one's.
        const int token = static_cast<int>(emscripten_get_now()) % 1000000 + 1;
        page.store->SetInt(kIntKey, token);
        page.store->SetString(kTextKey, "kept " + std::to_string(token));
        std::snprintf(json, sizeof json, "{\"token\":%d}", token);
        arrowduel_page_signal("probe-written", json);
    } else if (page.options.probe == "read") {
        const int token = page.store->GetInt(kIntKey);
        const std::string text = page.store->GetString(kTextKey);
        std::snprintf(json, sizeof json, "{\"token\":%d,\"textMatches\":%s}", token,
                      text == "kept " + std::to_string(token) ? "true" : "false");
        arrowduel_page_signal("probe-read", json);
    }
}

void RunFrame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    if (std::optional<int> status = page.window->Step()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (++page.frames == 1) {
        SDL_RendererInfo info{};
        const char* renderer = SDL_GetRendererInfo(page.window->Renderer().Handle(), &info) == 0 ? info.name : "";
        char json[160];
        std::snprintf(json, sizeof json, "{\"renderer\":\"%s\",\"logicalHeight\":%d}", renderer,
                      engine::Screen::Height());
        arrowduel_page_signal("first-frame", json);
    }
    if (page.frames == 120) arrowduel_page_signal("two-seconds", "{}");
    if (page.options.autoplay) SendResult(page);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    Page& page = *static_cast<Page*>(arg);
    const bool hidden = event->hidden != 0;
    if (hidden == page.audio->PageHidden()) return EM_TRUE;
    // Sound stops at once (a hidden page gets no frames to do it in), and
    // the game hears of it as the app going to the background.
    page.audio->SetPageHidden(hidden);
    page.host->ApplicationPause(hidden);
    return EM_TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    // Everything lives as long as the page: the browser runs the loop after
    // main returns, so nothing here may be on main's stack.
    auto& page = *new Page();
    std::vector<const char*> rest;
    page.options = TakeBrowserOptions(argc, argv, rest);
    app::ParseResult parsed = app::ParseFlags(static_cast<int>(rest.size()), rest.data());
    if (!parsed.ok()) std::fprintf(stderr, "arrowduel: %s (ignored)\n", parsed.error.c_str());
    app::Options options = parsed.ok() ? parsed.options : app::Options{};

    auto* log = new app::StderrLog();
    if (page.options.autoplay) {
        page.store = new headless::MemoryStore();  // a test run leaves the player's progress alone
    } else {
        auto* disk = new browser::IndexedDbDisk();
        page.store = new browser::BrowserStore(*disk, log);
    }
    Probe(page);

    app::DesktopOptions desktop;
    desktop.height = arrowduel_page_logical_height(desktop.width, desktop.height, desktop.width * 21 / 9);
    desktop.pauseOnWindowEvents = false;
    desktop.longestFrame = 0.25;
    desktop.vsync = false;  // the browser paces the frames
    new app::WindowAutoplay(desktop, page.options.autoplay);  // lives as long as the page
    std::string error;
    auto window = app::DesktopWindow::Open(desktop, log, error);
    if (!window) {
        std::fprintf(stderr, "arrowduel: %s\n", error.c_str());
        arrowduel_page_signal("failed", "{}");
        return 1;
    }
    page.window = window.release();
    auto* sdlAudio = new sdl::SdlAudio(log);
    page.audio = new browser::PageAudio(*sdlAudio);
    page.window->UseSound(sdlAudio);
    // The house adverts drawn in the game's own canvas, as on the desktop.
    const data::Settings gameSettings;  // the defaults: the page has no settings file
    auto* ads = new ads::LocalAds(app::HousePromos(), app::LocalAdsSettingsOf(gameSettings),
                                  [sdlAudio](bool ducked) { sdlAudio->SetDuck(ducked ? 0.25f : 1.0f); });
    auto* attribution = new headless::MemoryAttribution();
    auto* push = new headless::MemoryPush();
    std::vector<std::filesystem::path> shipped;
#ifdef ARROWDUEL_HAS_CONTENT
    shipped.push_back(content::ShippedContentFolder());
#endif
    // SDL opens an address in a new tab of the browser.
    auto* urls = new services::CheckedUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; },
                                                shipped, log);
    auto* rating = new services::RatingDialog(urls, app::RatingRulesOf(gameSettings));

    engine::PlatformServices services;
    services.store = page.store;
    services.audio = page.audio;
    services.log = log;
    services.renderer = &page.window->Renderer();
    services.ads = ads;
    services.attribution = attribution;
    services.rating = rating;
    services.push = push;
    services.urlOpener = urls;
    engine::HostSettings settings;
    settings.screenWidth = desktop.width;
    settings.screenHeight = desktop.height;
    page.host = new engine::Host(services, settings);

    std::string scene = app::SetUpGame(options, gameSettings);
    if (page.options.autoplay) {
        game::GameManager::actualSong = 0;
        page.store->SetString("gamemode", "storymode");
        page.store->SetInt("Week", page.options.week);
        page.store->SetInt("diff", page.options.diff);
        scene = game::kGameSceneName;
    }
    if (scene.empty()) scene = app::ChooseStartScene("", [](std::string_view name) {
        return engine::SceneManager::IsRegistered(name);
    });
    app::StartIn(scene, gameSettings);

    emscripten_set_visibilitychange_callback(&page, EM_FALSE, OnVisibility);
    page.window->Start(*page.host);
    emscripten_set_main_loop_arg(RunFrame, &page, 0, 0);
    return 0;
}
