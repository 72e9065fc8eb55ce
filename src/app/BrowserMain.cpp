// arrowduel in a browser page: the desktop game's window, drawing, sound and
// input (SDL2, built for the web), with the progress store on the page's
// IndexedDB. The browser owns the loop: one frame per animation frame.
//
// The page address can ask for (web/page.js turns them into the arguments):
//   ?scene=NAME       start in that scene
//   ?song             play week 0's first song, on a store of this visit only,
//                     and report every judged press (lane, hit)
//   ?autoplay         the same, played by the autoplay bot, and report the result
//   ?week=N&diff=D    with song or autoplay: another week or difficulty
//   ?probe=write|read write a test value into the progress store, or read it
//                     back (the reload test)
//   ?moreGames=URL    the more-games list (else the one shipped beside the page)
//   ?web=off          a page without the web (the more-games panel hides)
//   ?tour=N           with song: N different songs in turn, each left two
//                     seconds after it starts, and the page's memory after each
//   ?advert=KIND      put a house advert up at once (interstitial, video,
//                     offerwall, banner) and report where its boxes lie
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Flags.h"
#include "app/GameSetup.h"
#include "app/SongTour.h"
#include "app/WindowAutoplay.h"
#include "backends/ads/AdNotifier.h"
#include "backends/ads/LocalAds.h"
#include "backends/browser/BrowserStore.h"
#include "backends/browser/FetchWeb.h"
#include "backends/browser/IndexedDbDisk.h"
#include "backends/browser/PageAudio.h"
#include "backends/browser/PageFetch.h"
#include "backends/browser/PageHeap.h"
#include "backends/headless/MemoryAttribution.h"
#include "backends/headless/MemoryStore.h"
#include "backends/sdl/DesktopWindow.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/services/CheckedUrlOpener.h"
#include "backends/services/MemoryPush.h"
#include "backends/services/RatingDialog.h"
#include "data/Catalogue.h"
#include "data/SceneNames.h"
#include "data/StoreKeys.h"
#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/GameManager.h"
#include "gameplay/UiManager.h"
#include "moregames/Demo.h"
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

// How long ago the oldest touch (or mouse press) not yet taken was made, by
// the browser's own stamp of it, in seconds; -1 when the page has none.
EM_JS(double, arrowduel_press_age, (int touch), { return ArrowDuelPresses.take(touch !== 0); });

EM_JS(void, arrowduel_page_leave, (), { ArrowDuelBack.leave(); });

// The page's WebAssembly memory, in bytes: it grows and never shrinks.
EM_JS(double, arrowduel_memory_bytes, (), { return HEAP8.length; });

// A song's charts are not in the page's first download: they are fetched
// from beside the page when the song is about to start, into the content
// folder where the game reads them. The answers are written only once all
// have come, so a song is there whole or not at all. The page's service
// worker keeps them, so a song played once plays again offline.
// `files` is a JSON list of [address, file] pairs.
EM_JS(void, arrowduel_fetch_song, (const char* files), {
    var list = JSON.parse(UTF8ToString(files));
    var state = Module.arrowDuelSongFetch = { done: 0 };
    Promise.all(list.map(function (item) {
        return fetch(item[0]).then(function (answer) {
            if (!answer.ok) throw new Error("the server answered " + answer.status + " for " + item[0]);
            return answer.arrayBuffer();
        }).then(function (bytes) { return [item[1], new Uint8Array(bytes)]; });
    })).then(function (answers) {
        answers.forEach(function (answer) {
            var slash = answer[0].lastIndexOf("/");
            var folder = answer[0].substring(0, slash), name = answer[0].substring(slash + 1);
            Module["FS_createPath"]("/", folder, true, true);
            Module["FS_createDataFile"](folder, name, answer[1], true, true, true);
        });
        state.done = 1;
    }, function (error) {
        console.debug("arrowduel: a song's charts could not be fetched: " + error);
        state.done = -1;
    });
});

// 0 while the fetch above goes on, 1 once the song is there, -1 if it failed.
EM_JS(int, arrowduel_song_fetched, (), { return Module.arrowDuelSongFetch ? Module.arrowDuelSongFetch.done : 1; });

namespace {

struct BrowserOptions {
    bool autoplay = false;
    bool song = false;  // straight into a song (autoplay or not)
    bool web = true;
    int week = 0;
    int diff = 0;
    std::string probe;  // "write", "read" or ""
    std::string advert;  // a house advert to put up at once, or ""
    int tour = 0;        // > 0: that many different songs in turn
};

// Takes the browser's own arguments out of argv; the rest are the game's flags.
BrowserOptions TakeBrowserOptions(int argc, char** argv, std::vector<const char*>& rest) {
    BrowserOptions options;
    rest.push_back(argc > 0 ? argv[0] : "arrowduel");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--autoplay") options.autoplay = options.song = true;
        else if (arg == "--song") options.song = true;
        else if (arg == "--no-web") options.web = false;
        else if (arg == "--week") options.week = std::atoi(value().c_str());
        else if (arg == "--diff") options.diff = std::atoi(value().c_str());
        else if (arg == "--probe") options.probe = value();
        else if (arg == "--advert") options.advert = value();
        else if (arg == "--tour") options.song = true, options.tour = std::atoi(value().c_str());
        else rest.push_back(argv[i]);
    }
    return options;
}

struct Page {
    BrowserOptions options;
    platform::KeyValueStore* store = nullptr;
    sdl::DesktopWindow* window = nullptr;
    engine::Host* host = nullptr;
    browser::PageAudio* audio = nullptr;
    ads::LocalAds* ads = nullptr;
    long frames = 0;
    bool resultSent = false;
    bool making = false;  // generated sound is being made
    double makingSince = 0, longestMakingFrameMs = 0;
    bool songStarted = false;
    int presses[4] = {}, hits[4] = {};
    double lastPressAgeMs = -1;  // of the last touch or click, when it was read
    app::SongTour* tour = nullptr;  // ?tour=N
    std::string moreGamesState;
    engine::Ref<game::Demo> demo;  // the panel of the scene on screen
    engine::Scene* watchedScene = nullptr;
    bool hadDemo = false;
    std::string fetchingSong;        // the song whose charts are being fetched, or ""
    std::set<std::string> songsTried;  // fetched, or failed, this visit
    std::string unavailableSong;     // failed: the next song scene says so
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

// How long the song's tracks took to make, a piece per frame, and the
// longest frame while they were made (from the frame after the one that
// asked for them, which built the scene).
void WatchTrackMaking(Page& page, double frameMs) {
    const bool making = page.audio->ClipsBeingMade() > 0;
    if (making && !page.making) {
        page.makingSince = emscripten_get_now();
        page.longestMakingFrameMs = 0;
    } else if (page.making) {
        page.longestMakingFrameMs = std::max(page.longestMakingFrameMs, frameMs);
    }
    if (!making && page.making) {
        char json[160];
        std::snprintf(json, sizeof json, "{\"makingMs\":%.0f,\"longestFrameMs\":%.1f,\"longestStepMs\":%.1f}",
                      emscripten_get_now() - page.makingSince, page.longestMakingFrameMs,
                      page.audio->LongestStep() * 1000);
        arrowduel_page_signal("tracks-made", json);
    }
    page.making = making;
}

void StartSong(Page& page, int week, int song) {
    game::GameManager::actualSong = song;
    page.store->SetString("gamemode", "storymode");
    page.store->SetInt("Week", week);
    page.store->SetInt("diff", page.options.diff);
}

void WatchSong(Page& page) {
    auto* gm = game::GameManager::instance.get();
    if (!page.songStarted && gm && gm->gameStarted) {
        page.songStarted = true;
        arrowduel_page_signal("song-started", "{}");
    }
    if (page.tour) page.tour->Frame(*page.store, emscripten_get_now() / 1000.0);
}

// After each song of the tour: the page's memory, and what of it is in use
// (the big blocks' free room not counted).
void SignalMemory(int songsDone, int week, int song) {
    char json[200];
    const struct mallinfo heap = mallinfo();
    const browser::BigBlocks* blocks = browser::PageBigBlocks();
    const double inUse = static_cast<double>(heap.uordblks) - (blocks ? static_cast<double>(blocks->FreeBytes()) : 0.0);
    std::snprintf(json, sizeof json, "{\"songs\":%d,\"bytes\":%.0f,\"inUse\":%.0f,\"week\":%d,\"song\":%d}",
                  songsDone, arrowduel_memory_bytes(), inUse, week, song);
    arrowduel_page_signal(songsDone == 1 ? "memory-first" : "memory", json);
}

// Song-sized blocks (the tracks' samples) get room of their own, apart from
// the game's small pieces, which would otherwise settle in the holes a
// song's tracks leave and push the next song's on top: the page's memory
// never shrinks. The room is what the page holds at once at most: the
// menus' music (its samples at their own rate, then its clip) and the two
// tracks of the longest song, each made at the mixer's rate and turned into
// the mixer's format in its own buffer.
void UseRoomForSound(int mixerRate, Uint16 mixerFormat, int mixerChannels) {
#ifdef ARROWDUEL_HAS_CONTENT
    const content::ShippedSoundLengths lengths = content::SoundLengths();
    const int rate = mixerRate > 0 ? mixerRate : lengths.menuRate;
    const double frameBytes = mixerRate > 0 ? mixerChannels * (SDL_AUDIO_BITSIZE(mixerFormat) / 8) : sizeof(float);
    const double trackFrameBytes = std::max<double>(frameBytes, sizeof(float));  // a mono float track
    const double bytes = lengths.menuSeconds * (lengths.menuRate * sizeof(float) + rate * frameBytes) +
                         2 * lengths.longestSongSeconds * rate * trackFrameBytes;
    browser::UseBigBlocks(static_cast<std::size_t>(bytes) + (std::size_t(1) << 20));
#else
    (void)mixerRate, (void)mixerFormat, (void)mixerChannels;
#endif
}

// Every judged press of the player's lanes, counted by lane.
void SignalPress(Page& page, int lane, bool hit) {
    if (lane < 0 || lane > 3) return;
    ++page.presses[lane];
    if (hit) ++page.hits[lane];
    char json[240];
    std::snprintf(json, sizeof json, "{\"presses\":[%d,%d,%d,%d],\"hits\":[%d,%d,%d,%d],\"lastAgeMs\":%.1f}",
                  page.presses[0], page.presses[1], page.presses[2], page.presses[3], page.hits[0], page.hits[1],
                  page.hits[2], page.hits[3], page.lastPressAgeMs);
    arrowduel_page_signal("presses", json);
}

// Where the more-games panel of the scene on screen stands, once it has
// settled: "shown" (with its games), "no-list" or "hidden".
void WatchMoreGames(Page& page) {
    // Looked for once a scene, inactive objects too: the panel may have
    // hidden itself already.
    engine::Scene* scene = &engine::SceneManager::GetActiveScene();
    if (page.hadDemo && !page.demo) {  // its scene has gone
        page.hadDemo = false;
        page.watchedScene = nullptr;
    }
    if (!page.demo && scene != page.watchedScene) {
        page.watchedScene = scene;
        page.moreGamesState.clear();
        scene->ForEachObject([&](engine::GameObject& o) {
            if (!page.demo) page.demo = o.Get<game::Demo>();
        });
        page.hadDemo = static_cast<bool>(page.demo);
    }
    game::Demo* demo = page.demo.get();
    if (!demo) return;
    using State = game::Demo::State;
    const State state = demo->state();
    const char* name = state == State::Shown ? "shown" : state == State::NoList ? "no-list"
                       : state == State::Hidden ? "hidden" : "";
    if (!*name || page.moreGamesState == name) return;
    page.moreGamesState = name;
    int games = 0, icons = 0;
    std::string first;
    if (demo->allGames) {
        games = static_cast<int>(demo->allGames->size());
        for (const game::Game& g : *demo->allGames) icons += g.Icon && g.Icon != demo->defaultIcon;
        if (games > 0) first = demo->allGames->front().Name;
    }
    // The first game's name goes into the signal as plain words only.
    for (char& c : first)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = ' ';
    char json[256];
    std::snprintf(json, sizeof json, "{\"state\":\"%s\",\"games\":%d,\"icons\":%d,\"first\":\"%.80s\"}", name,
                  games, icons, first.c_str());
    arrowduel_page_signal("more-games", json);
}

// The house advert asked for by the address, put up once the first scene
// has settled, and then where each box of its layer lies: pixels of the
// game's screen from its top-left corner.
void ShowAdvert(Page& page) {
    static const std::pair<const char*, platform::AdUnit> kinds[] = {
        {"interstitial", platform::AdUnit::Interstitial}, {"video", platform::AdUnit::RewardedVideo},
        {"offerwall", platform::AdUnit::Offerwall}, {"banner", platform::AdUnit::Banner}};
    for (auto [name, unit] : kinds)
        if (page.options.advert == name) page.ads->Preview(unit);
}

void SignalOverlay(Page& page) {
    const char* layers[] = {"HouseInterstitial", "HouseVideo", "HouseOfferwall", "HouseBanner"};
    std::string boxes, layerName;
    const float height = static_cast<float>(engine::Screen::Height());
    std::function<void(engine::GameObject&)> gather = [&](engine::GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (auto* rect = o.Get<engine::UiRect>(); rect && !o.Get<engine::Canvas>()) {
            const engine::Rect r = rect->ScreenRect();
            char box[96];
            std::snprintf(box, sizeof box, "%s[%.1f,%.1f,%.1f,%.1f]", boxes.empty() ? "" : ",", r.x,
                          height - (r.y + r.h), r.w, r.h);
            boxes += box;
        }
        for (const auto& child : o.Children()) gather(*child);
    };
    for (engine::Scene* scene : page.host->Scenes()) {
        if (!scene) continue;
        scene->ForEachObject([&](engine::GameObject& o) {
            if (!o.Parent() && layerName.empty())
                for (const char* name : layers)
                    if (o.Name() == name && o.ActiveInHierarchy()) {
                        layerName = name;
                        gather(o);
                    }
        });
    }
    std::string json = "{\"layer\":\"" + layerName + "\",\"width\":" + std::to_string(engine::Screen::Width()) +
                       ",\"height\":" + std::to_string(engine::Screen::Height()) + ",\"boxes\":[" + boxes + "]}";
    arrowduel_page_signal("overlay", json.c_str());
}

#ifdef ARROWDUEL_HAS_CONTENT
std::string ReadShippedFile(const std::string& name) {
    std::ifstream in(content::ShippedContentFolder() / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder (Songs/<id>) of the song the game scene would play with what
// the store says now, as GameManager chooses it; "" when there is none.
std::string SongFolderAboutToPlay(platform::KeyValueStore& store) {
    std::string chart;
    if (store.GetString(data::keys::gamemode.name) == data::gamemodes::freePlay) {
        const std::string path = "Freeplay/AllFreePlaySongs";
        auto all = data::ReadAllFreePlaySongs(ReadShippedFile(path + ".json"), path);
        const int i = store.GetInt(data::keys::freeplaysong.name);
        if (all && i >= 0 && static_cast<size_t>(i) < all->listSongData.size())
            chart = all->listSongData[static_cast<size_t>(i)].Path();
    } else {
        const std::string path = "Weeks/Week" + std::to_string(store.GetInt(data::keys::week.name));
        auto week = data::ReadWeek(ReadShippedFile(path + ".json"), path);
        if (week && !week->normal.empty()) {
            int song = game::GameManager::actualSong;
            if (song < 0 || static_cast<size_t>(song) >= week->normal.size()) song = 0;
            chart = week->normal[static_cast<size_t>(song)].Path();
        }
    }
    const size_t slash = chart.rfind('/');
    if (chart.rfind("Songs/", 0) != 0 || slash == std::string::npos || slash <= 6) return "";
    return chart.substr(0, slash);
}

// Whether the frame may go on: while a song the game is about to load is
// fetched, the page holds its frames (the menu's loading panel stays on
// screen). A song scene is loaded from the song menus, from a song (the
// next one) or, with ?song, at the start.
bool SongReady(Page& page) {
    if (!page.fetchingSong.empty()) {
        const int done = arrowduel_song_fetched();
        if (done == 0) return false;
        if (done < 0) page.unavailableSong = page.fetchingSong;
        page.fetchingSong.clear();
        return true;
    }
    if (!page.host->LoadPending()) return true;
    const std::string scene = page.frames == 0 ? std::string() : engine::SceneManager::GetActiveScene().Name();
    const bool mayLoadSong = page.frames == 0 ? page.options.song
                                              : scene == game::kStorySceneName || scene == game::kFreePlaySceneName ||
                                                    scene == game::kGameSceneName;
    if (!mayLoadSong) return true;
    const std::string folder = SongFolderAboutToPlay(*page.store);
    if (folder.empty() || page.songsTried.count(folder)) return true;
    page.songsTried.insert(folder);
    const std::filesystem::path where = content::ShippedContentFolder() / folder;
    std::string files = "[";
    for (const char* chart : {"easy", "normal", "hard"}) {
        const std::string name = folder + "/" + chart + ".json";
        if (files.size() > 1) files += ",";
        files += "[\"" + browser::PageAddress(name) + "\",\"" + (where / (std::string(chart) + ".json")).string() +
                 "\"]";
    }
    files += "]";
    if (std::filesystem::exists(where / "normal.json")) return true;  // shipped in the page after all
    page.fetchingSong = folder;
    arrowduel_fetch_song(files.c_str());
    return false;
}

// A song whose charts could not be fetched: its scene's "cannot start"
// panel says why, in place of the chart it could not read.
void SayUnavailable(Page& page) {
    if (page.unavailableSong.empty()) return;
    if (engine::SceneManager::GetActiveScene().Name() != game::kGameSceneName) {
        page.songsTried.erase(page.unavailableSong);  // it was not a song that loaded
        page.unavailableSong.clear();
        return;
    }
    auto* gm = game::GameManager::instance.get();
    if (!gm || !gm->SetupFailed() || !gm->uiManager) return;
    gm->uiManager->ShowCannotStart("This song cannot start:\nits charts could not be downloaded.\n"
                                   "Check the connection and try again.");
    char json[160];
    std::snprintf(json, sizeof json, "{\"song\":\"%.100s\"}", page.unavailableSong.c_str());
    arrowduel_page_signal("song-unavailable", json);
    // Asked again the next time it is chosen.
    page.songsTried.erase(page.unavailableSong);
    page.unavailableSong.clear();
}
#else
bool SongReady(Page&) { return true; }
void SayUnavailable(Page&) {}
#endif

void RunFrame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    if (!SongReady(page)) return;
    const double frameStart = emscripten_get_now();
    if (std::optional<int> status = page.window->Step()) {
        // The game quit (the title's quit question): the page goes back
        // past its own entries, or says it has ended.
        emscripten_cancel_main_loop();
        arrowduel_page_signal("quit", "{}");
        arrowduel_page_leave();
        return;
    }
    WatchTrackMaking(page, emscripten_get_now() - frameStart);
    SayUnavailable(page);
    if (++page.frames == 1) {
        SDL_RendererInfo info{};
        const char* renderer = SDL_GetRendererInfo(page.window->Renderer().Handle(), &info) == 0 ? info.name : "";
        char json[160];
        std::snprintf(json, sizeof json, "{\"renderer\":\"%s\",\"logicalHeight\":%d}", renderer,
                      engine::Screen::Height());
        arrowduel_page_signal("first-frame", json);
    }
    if (page.frames == 120) arrowduel_page_signal("two-seconds", "{}");
    if (!page.options.advert.empty()) {
        if (page.frames == 60) ShowAdvert(page);
        if (page.frames == 90) SignalOverlay(page);
    }
    if (page.frames % 30 == 0) {  // for waits of "a few frames more"
        char json[48];
        std::snprintf(json, sizeof json, "{\"frames\":%ld}", page.frames);
        arrowduel_page_signal("frames", json);
    }
    if (page.options.song) WatchSong(page);
    if (page.options.autoplay) SendResult(page);
    WatchMoreGames(page);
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

Page* thePage = nullptr;

}  // namespace

// Where the first active object of that name lies on the game's screen (its
// pixels from the top-left corner), as the signal "box": for the browser
// tests, which press controls by name.
extern "C" EMSCRIPTEN_KEEPALIVE void arrowduel_box(const char* name) {
    if (!thePage || !name) return;
    engine::GameObject* found = nullptr;
    for (engine::Scene* scene : thePage->host->Scenes()) {
        if (!scene) continue;
        scene->ForEachObject([&](engine::GameObject& o) {
            if (!found && o.ActiveInHierarchy() && o.Get<engine::UiRect>() && o.Name() == name) found = &o;
        });
    }
    char json[256];
    if (!found) {
        std::snprintf(json, sizeof json, "{\"found\":false}");
    } else {
        const engine::Rect r = found->Get<engine::UiRect>()->ScreenRect();
        std::snprintf(json, sizeof json,
                      "{\"found\":true,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"width\":%d,\"height\":%d}", r.x,
                      engine::Screen::Height() - (r.y + r.h), r.w, r.h, engine::Screen::Width(),
                      engine::Screen::Height());
    }
    arrowduel_page_signal("box", json);
}

// The page took another shape (the phone turned): the game takes it too, at
// once, between 9:16 and 9:21 (a landscape screen keeps 9:16, under the
// page's "turn your phone" card).
extern "C" EMSCRIPTEN_KEEPALIVE void arrowduel_resize() {
    if (!thePage || !thePage->window) return;
    const int width = engine::Screen::Width();
    const int height = arrowduel_page_logical_height(width, width * 16 / 9, width * 21 / 9);
    thePage->window->SetLogicalSize(width, height);
    char json[64];
    std::snprintf(json, sizeof json, "{\"logicalHeight\":%d}", height);
    arrowduel_page_signal("screen", json);
}

// The phone turned sideways (the page's card is up) or upright again: the
// game hears of it as of the app going to the background and back, so a
// song pauses under the card.
extern "C" EMSCRIPTEN_KEEPALIVE void arrowduel_sideways(int sideways) {
    if (!thePage || !thePage->host) return;
    thePage->host->ApplicationPause(sideways != 0);
}

// The phone's back gesture, from the page (web/page.js): the game's Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void arrowduel_back() {
    if (!thePage || !thePage->host) return;
    thePage->host->KeyDown(engine::Key::Escape);
    thePage->host->KeyUp(engine::Key::Escape);
}

int main(int argc, char** argv) {
    // Everything lives as long as the page: the browser runs the loop after
    // main returns, so nothing here may be on main's stack.
    auto& page = *new Page();
    thePage = &page;
    std::vector<const char*> rest;
    page.options = TakeBrowserOptions(argc, argv, rest);
    app::ParseResult parsed = app::ParseFlags(static_cast<int>(rest.size()), rest.data());
    if (!parsed.ok()) std::fprintf(stderr, "arrowduel: %s (ignored)\n", parsed.error.c_str());
    app::Options options = parsed.ok() ? parsed.options : app::Options{};

    auto* log = new app::StderrLog();
    if (page.options.song) {
        page.store = new headless::MemoryStore();  // a test run leaves the player's progress alone
    } else {
        auto* disk = new browser::IndexedDbDisk();
        page.store = new browser::BrowserStore(*disk, log);
    }
    Probe(page);

    sdl::DesktopOptions desktop;
    desktop.height = arrowduel_page_logical_height(desktop.width, desktop.height, desktop.width * 21 / 9);
    desktop.pauseOnWindowEvents = false;
    desktop.longestFrame = 0.25;
    desktop.vsync = false;  // the browser paces the frames
    // A touch is judged at the browser's stamp of it, not when its handler ran.
    desktop.pressAge = [&page](const SDL_Event& event) -> std::optional<double> {
        const double age = arrowduel_press_age(event.type == SDL_FINGERDOWN ? 1 : 0);
        page.lastPressAgeMs = age < 0 ? -1 : age * 1000;
        if (age < 0) return std::nullopt;
        return age;
    };
    new app::WindowAutoplay(desktop, page.options.autoplay);  // lives as long as the page
    std::string error;
    auto window = sdl::DesktopWindow::Open(desktop, log, error);
    if (!window) {
        std::fprintf(stderr, "arrowduel: %s\n", error.c_str());
        arrowduel_page_signal("failed", "{}");
        return 1;
    }
    page.window = window.release();
    auto* sdlAudio = new sdl::SdlAudio(log);
    // The page has no worker threads: the song's tracks are made a piece per
    // frame, at the rate the mixer plays (0 without sound: their own).
    int mixerRate = 0, mixerChannels = 0;
    Uint16 mixerFormat = 0;
    if (Mix_QuerySpec(&mixerRate, &mixerFormat, &mixerChannels) == 0) mixerRate = 0;
    UseRoomForSound(mixerRate, mixerFormat, mixerChannels);
    // Their samples go over to the mixer's format a piece per frame too.
    struct MixerHandOver : browser::HandOver {
        std::unique_ptr<sdl::SdlAudio::SteppedClip> clip;
        bool Step(std::size_t samples) override { return clip->Step(samples); }
        std::shared_ptr<platform::SoundClip> Clip() override { return clip->Clip(); }
    };
    page.audio = new browser::PageAudio(
        *sdlAudio, mixerRate, browser::GenerationPace{}, [] { return emscripten_get_now() / 1000.0; },
        [sdlAudio](platform::PcmData pcm) -> std::unique_ptr<browser::HandOver> {
            auto handOver = std::make_unique<MixerHandOver>();
            handOver->clip = sdlAudio->CreateClipInSteps(std::move(pcm));
            return handOver;
        });
    page.window->UseSound(sdlAudio);
    // The house adverts drawn in the game's own canvas, as on the desktop.
    data::Settings gameSettings;  // the defaults: the page has no settings file
    // The more-games list shipped with the game lies beside the page, on its
    // own origin; its links open there too.
    gameSettings.moreGames.serverUrl =
        options.moreGamesUrl.empty() ? browser::PageAddress("MoreGames/games.json") : options.moreGamesUrl;
    auto* ads = new ads::LocalAds(app::HousePromos(), app::LocalAdsSettingsOf(gameSettings),
                                  [sdlAudio](bool ducked) { sdlAudio->SetDuck(ducked ? 0.25f : 1.0f); });
    page.ads = ads;
    app::ConnectPromoLinks(*ads);
    auto* attribution = new headless::MemoryAttribution();
    auto* push = new services::MemoryPush();
    std::vector<std::filesystem::path> shipped;
#ifdef ARROWDUEL_HAS_CONTENT
    shipped.push_back(content::ShippedContentFolder());
#endif
    // SDL opens an address in a new tab of the browser. The shipped pages
    // (the privacy policy) are served beside the page: a file of the packed
    // content opens at the page's own origin, where the browser can show it.
    std::vector<std::string> servedFolders;
    for (const auto& folder : shipped) servedFolders.push_back("file://" + folder.lexically_normal().string() + "/");
    auto* urls = new services::CheckedUrlOpener(
        [servedFolders](const std::string& url) {
            std::string address = url;
            for (const std::string& folder : servedFolders)
                if (address.rfind(folder, 0) == 0) address = browser::PageAddress(address.substr(folder.size()));
            return !address.empty() && SDL_OpenURL(address.c_str()) == 0;
        },
        shipped, log, {}, app::FollowGameLink);
    auto* rating = new services::RatingDialog(urls, app::RatingRulesOf(gameSettings));

    // The web through the browser's fetch(), answered between frames.
    auto* transport = new browser::PageFetchTransport();
    auto* fetchWeb = new browser::FetchWeb(*transport, &page.window->Renderer());
    transport->Deliver(fetchWeb);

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
    services.web = page.options.web ? fetchWeb : nullptr;
    engine::HostSettings settings;
    settings.screenWidth = desktop.width;
    settings.screenHeight = desktop.height;
    page.host = new engine::Host(services, settings);

    std::string scene = app::SetUpGame(options, gameSettings);
    // The page's song folders are in its content folder, a few read a frame.
    app::ConfigureSongFolders(options, {}, library::SongCatalogue::Mode::Inline, 8);
    if (page.options.song) {
        game::ArrowButtonController::onJudged = [&page](int lane, bool hit, const std::string&) {
            SignalPress(page, lane, hit);
        };
        if (page.options.tour > 0) {
            page.tour = new app::SongTour(page.options.tour, page.options.diff, SignalMemory);
            page.tour->SetUpFirst(*page.store);
        } else {
            StartSong(page, page.options.week, 0);
        }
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
