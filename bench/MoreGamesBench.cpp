// The more-games panel must cost a frame nothing while its transfers run:
// the frame time of a scene carrying the panel, idle and while its list
// trickles in from a local server one byte a second (on the curl worker).
//
//     build/bench/more_games_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "HostileServer.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/web/CurlWeb.h"
#include "backends/web/ScriptedWeb.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "moregames/Demo.h"
#include "moregames/MoreGamesPanel.h"

namespace {

// A scene with the panel, its list at `url` on `web`; every frame is drawn.
struct PanelScene {
    std::unique_ptr<headless::HeadlessRunner> run;

    PanelScene(platform::Web& web, const std::string& url) {
        headless::HeadlessOptions options;
        options.web = &web;
        options.presentEveryFrame = true;
        run = std::make_unique<headless::HeadlessRunner>(options);
        data::MoreGamesSettings settings;
        settings.serverUrl = url;
        settings.listTimeoutMs = 600000;  // the trickle lasts the whole run
        engine::SceneManager::Register("Panel", [settings](engine::Scene& scene) {
            engine::GameObject& canvas = scene.Create("Canvas");
            canvas.Add<engine::Canvas>();
            game::BuildMoreGamesPanel(scene, canvas, settings);
        });
        run->LoadScene("Panel");
    }
};

void RunFrames(benchmark::State& state, PanelScene& scene) {
    for (auto _ : state) {
        scene.run->RunFrame();
        benchmark::DoNotOptimize(scene.run->renderer().PresentCount());
    }
}

// The same panel waiting on a list that never comes, with no socket at all.
void BM_FramePanelWaitingWithoutSocket(benchmark::State& state) {
    headless::HeadlessRenderer pictures;
    web::ScriptedWeb web(&pictures);
    web.Serve("http://games.test/games.json", web::ScriptedWeb::Never());
    PanelScene scene(web, "http://games.test/games.json");
    RunFrames(state, scene);
}
BENCHMARK(BM_FramePanelWaitingWithoutSocket);

void BM_FramePanelWhileListTrickles(benchmark::State& state) {
    testing_web::HostileServer server;
    headless::HeadlessRenderer pictures;
    web::CurlWeb curl(&pictures);
    PanelScene scene(curl, server.Url("/trickle"));
    RunFrames(state, scene);
    state.counters["worker"] = curl.WorkerRunning() ? 1 : 0;  // the transfer still ran at the end
}
BENCHMARK(BM_FramePanelWhileListTrickles);

}  // namespace

BENCHMARK_MAIN();
