// The player's song folders at scale: 500 and 5000 generated simfile songs
// of our own (tools/simfilegen), scanned without a cache and with one, and
// the free-play list opened and scrolled through with them.
//
//   build/bench/library_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "SimfileGen.h"
#include "app/Flags.h"
#include "app/GameSetup.h"
#include "backends/headless/HeadlessRunner.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "library/SongLibrary.h"
#include "menus/FreePlayMenuManager.h"
#include "menus/ScrollList.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kSongs = 500;

// The song folders, made once for the whole run: gen-0001 to gen-5000
// under Songs, the first 500 of them also under Songs500.
const fs::path& Folders() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("arrowduel-library-bench-" + std::to_string(::getpid()));
        fs::remove_all(r);
        simfilegen::Options options;
        options.count = 5000;
        options.silentSeconds = 1;  // only listed here, never played
        std::string error;
        if (!simfilegen::WriteSongs(r / "content" / "Songs", options, error)) std::fprintf(stderr, "%s\n", error.c_str());
        options.count = kSongs;
        if (!simfilegen::WriteSongs(r / "content500" / "Songs", options, error))
            std::fprintf(stderr, "%s\n", error.c_str());
        return r;
    }();
    return root;
}

struct RemoveFolders {
    ~RemoveFolders() {
        std::error_code ec;
        fs::remove_all(Folders(), ec);
    }
};

fs::path SongsOf(int count) { return Folders() / (count == 5000 ? "content" : "content500") / "Songs"; }

void Configure(const fs::path& cache, int count) {
    library::SongCatalogue::Config config;
    config.roots = {SongsOf(count)};
    config.cacheFile = cache;
    library::SongCatalogue::Get().Configure(config);
}

void BM_SongFoldersFirstScan(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path cache = Folders() / ("first" + std::to_string(count) + ".cache");
    for (auto _ : state) {
        fs::remove(cache);
        Configure(cache, count);
        const auto start = Clock::now();
        library::SongCatalogue::Get().ScanNow();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["songs"] = static_cast<double>(library::SongCatalogue::Get().Songs().size());
    if (library::SongCatalogue::Get().Songs().size() != static_cast<std::size_t>(count))
        state.SkipWithError("not every song was listed");
}
BENCHMARK(BM_SongFoldersFirstScan)->Arg(kSongs)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A later open: every folder's signature checked, none read.
void BM_SongFoldersCachedScan(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path cache = Folders() / ("later" + std::to_string(count) + ".cache");
    Configure(cache, count);
    library::SongCatalogue::Get().ScanNow();
    for (auto _ : state) {
        Configure(cache, count);
        const auto start = Clock::now();
        library::SongCatalogue::Get().ScanNow();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (library::SongCatalogue::Get().FoldersRead() != 0) state.SkipWithError("the cache was not used");
    }
}
BENCHMARK(BM_SongFoldersCachedScan)->Arg(kSongs)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Free play opened with 500 or 5000 songs listed (from the cache), then
// scrolled from top to bottom in 200 steps or fewer: the frames that build
// the list, and the slowest frame of the scroll.
void BM_FreePlayOpensAndScrolls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double buildMs = 0, worstScrollMs = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        headless::HeadlessOptions options;
        options.settings.randomSeed = 1;
        auto run = std::make_unique<headless::HeadlessRunner>(options);
        app::Options appOptions;
        appOptions.content = SongsOf(count).parent_path().string();
        app::SetUpGame(appOptions);
        // As in the window: the folders are checked on a worker thread.
        app::ConfigureSongFolders(appOptions, Folders() / ("data" + std::to_string(count)),
                                  library::SongCatalogue::Mode::Worker);
        engine::Store::SetInt("runForFirstTime", 1);
        engine::Store::SetInt("GDPRSET", 1);
        library::SongCatalogue::Get().ScanNow();  // the cache of an earlier open
        engine::SceneManager::LoadScene("FreePlayMode");
        auto start = Clock::now();
        run->RunFrame();  // the load
        run->RunFrame();  // the list's Start
        const double build = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        buildMs = std::max(buildMs, build);
        game::FreePlayMenuManager* list = engine::FindObjectOfType<game::FreePlayMenuManager>();
        if (!list || !list->list) {
            state.SkipWithError("no free-play list");
            return;
        }
        rows = list->listSongs.size();
        state.counters["row_objects"] = static_cast<double>(list->RowObjects());
        const double total = list->list->MaxOffset();
        double worst = 0;
        const auto scrollStart = Clock::now();
        const double step = std::max(240.0, total / 200);
        for (double at = 0; at <= total; at += step) {
            list->list->SetOffset(static_cast<float>(at));
            const auto f = Clock::now();
            run->RunFrame();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - f).count());
        }
        worstScrollMs = std::max(worstScrollMs, worst);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - scrollStart).count() + build / 1000);
        run.reset();
    }
    library::SongCatalogue::Get().Configure({});
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["build_ms"] = buildMs;
    state.counters["worst_scroll_frame_ms"] = worstScrollMs;
    if (rows != static_cast<std::size_t>(18 + count)) state.SkipWithError("the list does not hold every song");
}
BENCHMARK(BM_FreePlayOpensAndScrolls)->Arg(kSongs)->Arg(5000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

RemoveFolders removeAtExit;

}  // namespace

BENCHMARK_MAIN();
