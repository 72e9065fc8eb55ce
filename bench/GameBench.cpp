// The game's speed goals, each benchmark printing the comparison it stands
// for (run in one process, so a ratio holds on a busy machine):
//
//   ChartLoad    data::ReadChart against a bare simdjson DOM parse of the
//                same bytes (the shipped charts, and a 100k-note chart)
//   FramePlayable  the game scene with a bot pressing every note, headless:
//                host frame plus draw list, p50 and p99, at 8 notes per
//                second over the lanes in turn, a chart the bot plays whole
//                (its notes and hits counted beside the figures)
//   FrameLoad    the same frame at 100 and 200 chart entries per second (the
//                most a chart may hold), the bot hitting what it can: load
//                cases, with their hits reported, not expected
//   LongSong     the same frame 10 s and 19 minutes into a song
//   NoteMemory   the heap in use while a song of 1k or 28k notes is played
//                whole: at its start, at its peak, and per note played
//   Simulate     `arrowduel simulate --autoplay` on the densest shipped
//                chart, in multiples of real time (in this process, and as
//                its own process with its start-up)
//   FreePlayList the free-play list of a content folder of 18 and of 5000
//                songs (tools/freeplayfixture), headless, opened for the first
//                time: its build frames, its frames idle and scrolling (host
//                frame plus draw list), draw items, the heap it holds against
//                the catalogue's records, and the store changes of the open
//   SongStart    the longest main-thread stretch, and the memory peak, while
//                a song starts with the window's sound device (SDL's dummy
//                driver), frames paced at 60 Hz, in a fresh process of its
//                own (this program started again)
//
// Only the game's public entry points are used, so the same file measures
// any version of the game.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FreePlayFixture.h"
#include "app/Flags.h"
#include "app/GameSetup.h"
#include "app/Simulate.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/headless/MemoryLog.h"
#include "backends/headless/MemoryStore.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sqlite/SqliteStore.h"
#include "data/Chart.h"
#include "data/Progress.h"
#include "data/StoreKeys.h"
#include "data/SceneNames.h"
#include "engine/Host.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/GameManager.h"
#include "menus/FreePlayMenuManager.h"

#ifndef ARROWDUEL_CONTENT_DIR
#define ARROWDUEL_CONTENT_DIR "content"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A silent mono 8-bit WAV of the given length at 1000 samples per second.
void WriteSilentWav(const fs::path& file, double seconds) {
    const std::uint32_t rate = 1000, samples = static_cast<std::uint32_t>(seconds * rate);
    std::string out = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v);
        out += static_cast<char>(v >> 8);
    };
    u32(36 + samples);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    out += "data";
    u32(samples);
    out.append(samples, static_cast<char>(128));
    WriteFile(file, out);
}

// A chart of `seconds` with `perSecond` player notes a second, spread over
// the four lanes in turn, in sections of 4 s (mostly taps, some holds).
std::string SyntheticChart(double perSecond, double seconds) {
    std::string text = R"({"song": {"song": "synthetic", "bpm": 120, "speed": 1, "needsVoices": true, "notes": [)";
    const double step = 1000.0 / perSecond;
    const double sectionMs = 4000;
    long n = 0;
    bool firstSection = true;
    for (double begin = 0; begin < seconds * 1000; begin += sectionMs) {
        text += firstSection ? "" : ",";
        firstSection = false;
        text += R"({"mustHitSection": true, "lengthInSteps": 16, "sectionNotes": [)";
        bool first = true;
        for (; 2000 + n * step < std::min(begin + sectionMs, seconds * 1000); ++n) {
            char entry[64];
            double hold = (n % 16 == 5) ? 150 : 0;
            std::snprintf(entry, sizeof entry, "%s[%.1f,%ld,%.0f]", first ? "" : ",", 2000 + n * step, n % 4, hold);
            text += entry;
            first = false;
        }
        text += "]}";
    }
    text += "]}}";
    return text;
}

std::vector<fs::path> ShippedCharts() {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(fs::path(ARROWDUEL_CONTENT_DIR) / "Songs"))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The frame's draw list the way the game's window builds it: over the last
// frame's list when the host can (its buffers kept), else a new one.
template <class H>
void BuildDrawList(const H& host, platform::DrawList& list) {
    if constexpr (requires { host.BuildDrawList(list); }) host.BuildDrawList(list);
    else list = host.BuildDrawList();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::min<double>(v.size() - 1, std::floor(p * (v.size() - 1) + 0.5)));
    return v[i];
}

double HeapInUse();

// ---- Chart loading ------------------------------------------------------------------

// Both sides as the game reads a chart: a new parser and a padded copy of
// the text each time (ReadChart does the same inside), from a heap that
// keeps what it was given back (as a game that has been running does): the
// parser's buffers are then not fresh pages to fault in at every parse, a
// cost that swings with the machine's load. Each iteration times
// the two one after the other, the first of them in turn, and the figure is
// the median of the iterations' ratios: a busy machine slows both sides of
// one iteration alike, and a page-faulting outlier moves no median.
void ChartLoad(benchmark::State& state, const std::vector<std::string>& texts) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    size_t bytes = 0;
    for (auto& t : texts) bytes += t.size();
    std::vector<double> parseTimes, readTimes, ratios;
    bool readFirst = false;
    for (auto _ : state) {
        auto parse = [&] {
            auto t0 = Clock::now();
            for (auto& t : texts) {
                simdjson::dom::parser parser;
                simdjson::padded_string padded(t);
                simdjson::dom::element doc;
                auto error = parser.parse(padded).get(doc);
                benchmark::DoNotOptimize(error);
            }
            return Seconds(Clock::now() - t0);
        };
        std::vector<std::optional<data::Root>> roots;
        roots.reserve(texts.size());
        auto read = [&] {
            auto t0 = Clock::now();
            for (auto& t : texts) roots.push_back(data::ReadChart(t));
            return Seconds(Clock::now() - t0);
        };
        double parseTime = 0, readTime = 0;
        if (readFirst) {
            readTime = read();
            parseTime = parse();
        } else {
            parseTime = parse();
            readTime = read();
        }
        readFirst = !readFirst;
        benchmark::DoNotOptimize(roots);
        parseTimes.push_back(parseTime);
        readTimes.push_back(readTime);
        ratios.push_back(parseTime / readTime);
        state.SetIterationTime(readTime);
    }
    state.counters["parse_MBps"] = static_cast<double>(bytes) / Percentile(parseTimes, 0.5) / 1e6;
    state.counters["read_MBps"] = static_cast<double>(bytes) / Percentile(readTimes, 0.5) / 1e6;
    state.counters["read/parse"] = Percentile(ratios, 0.5);  // goal: >= 0.6
    // The heap the read charts hold, per entry.
    {
        const double before = HeapInUse();
        std::vector<std::optional<data::Root>> roots;
        for (auto& t : texts) roots.push_back(data::ReadChart(t));
        const double held = HeapInUse() - before;
        size_t entries = 0;
        for (auto& r : roots)
            if (r && r->song)
                for (auto& section : r->song->notes) entries += section.sectionNotes.size();
        state.counters["heap_B_per_entry"] = entries ? held / static_cast<double>(entries) : 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void BM_ChartLoadShipped(benchmark::State& state) {
    std::vector<std::string> texts;
    for (auto& f : ShippedCharts()) texts.push_back(ReadFile(f));
    ChartLoad(state, texts);
}
BENCHMARK(BM_ChartLoadShipped)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChartLoad100k(benchmark::State& state) {
    std::vector<std::string> texts = {SyntheticChart(100, 1000)};  // 100k notes
    ChartLoad(state, texts);
}
BENCHMARK(BM_ChartLoad100k)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The game scene, headless, with a bot -----------------------------------------

// Week 1's first song, on normal, with its chart and both tracks replaced by
// the files of a folder of our own.
class BotGame {
public:
    BotGame(const std::string& chart, double trackSeconds) {
        folder_ = fs::temp_directory_path() / ("arrowduel-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        WriteFile(folder_ / "Songs/sunny-loop/normal.json", chart);
        WriteSilentWav(folder_ / "Songs/sunny-loop/Inst.wav", trackSeconds);
        WriteSilentWav(folder_ / "Songs/sunny-loop/Voices.wav", trackSeconds);
        headless::HeadlessOptions options;
        options.settings.randomSeed = 1;
        run_ = std::make_unique<headless::HeadlessRunner>(options);
        game::GameManager::actualSong = 0;
        app::Options appOptions;
        appOptions.content = folder_.string();
        app::SetUpGame(appOptions);
        run_->store().SetString("gamemode", "storymode");
        run_->store().SetInt("Week", 1);
        run_->store().SetInt("diff", 0);
        // The bot presses every note when it reaches its receptor, as long
        // as the receptor's hit window is open then: a chart denser than a
        // player can play keeps its other notes falling past (a note nobody
        // presses costs nothing), and the song runs to its end.
        game::ArrowSpawner::onNoteSpawned = [this](int lane, float holdMs, double arrival) {
            arrivals_.push_back(arrival);
            if (lane < 0 || lane > 3 || arrival < lastPress_[lane] + 0.02) return;
            const double release = arrival + (holdMs > 0 ? holdMs * 0.001 : 0.004);
            lastPress_[lane] = release;
            keys_.emplace(arrival, std::make_pair(lane, true));
            keys_.emplace(release, std::make_pair(lane, false));
        };
        engine::SceneManager::LoadScene(game::kGameSceneName);
        while (!Started() && now_ < 30) Frame(false);
        start_ = now_;
    }
    ~BotGame() {
        game::ArrowSpawner::onNoteSpawned = nullptr;
        run_.reset();
        fs::remove_all(folder_);
    }

    bool Started() const {
        auto* gm = game::GameManager::instance.get();
        return gm && gm->gameStarted;
    }
    bool Ended() const {
        auto* gm = game::GameManager::instance.get();
        return !gm || gm->stopGame;
    }
    double SongTime() const { return now_ - start_; }

    // One frame of 1/60 s with the bot's keys of that frame; returns the
    // seconds the host spent on it (and on the draw list, when asked for:
    // those alone in `drawSeconds`).
    double Frame(bool draw, double* drawSeconds = nullptr) {
        const double end = now_ + 1.0 / 60;
        while (!keys_.empty() && keys_.begin()->first <= end) {
            auto [lane, down] = keys_.begin()->second;
            keys_.erase(keys_.begin());
            constexpr engine::Key keys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right};
            if (down && WindowOpen(lane)) {
                run_->host().KeyDown(keys[lane]);
                held_[lane] = true;
            } else if (!down && held_[lane]) {
                run_->host().KeyUp(keys[lane]);
                held_[lane] = false;
            }
        }
        auto t0 = Clock::now();
        run_->host().Frame(1.0 / 60);
        auto hostDone = Clock::now();
        if (draw) {
            BuildDrawList(run_->host(), list_);
            benchmark::DoNotOptimize(list_);
        }
        auto t1 = Clock::now();
        if (drawSeconds) *drawSeconds = Seconds(t1 - hostDone);
        now_ = end;
        return Seconds(t1 - t0);
    }
    const platform::DrawList& List() const { return list_; }

    // Runs to `songSeconds` without measuring.
    void RunTo(double songSeconds) {
        while (SongTime() < songSeconds && !Ended()) Frame(false);
    }

    int Hits() const {
        auto* gm = game::GameManager::instance.get();
        return gm ? gm->totalClicked : 0;
    }
    // Notes made so far, and of them those that reached their receptor by a
    // song time.
    int NotesMade() const { return static_cast<int>(arrivals_.size()); }
    int NotesDueBy(double songSeconds) const {
        return static_cast<int>(std::count_if(arrivals_.begin(), arrivals_.end(),
                                              [&](double a) { return a <= start_ + songSeconds; }));
    }

private:
    fs::path folder_;
    std::unique_ptr<headless::HeadlessRunner> run_;
    std::multimap<double, std::pair<int, bool>> keys_;
    platform::DrawList list_;
    std::vector<double> arrivals_;  // real times the notes reach their receptors
    double lastPress_[4] = {-1, -1, -1, -1};
    bool held_[4] = {false, false, false, false};

    static bool WindowOpen(int lane) {
        auto* gm = game::GameManager::instance.get();
        if (!gm) return false;
        const engine::Ref<game::ArrowTopFixed>* receptors[4] = {&gm->left, &gm->down, &gm->up, &gm->right};
        auto* receptor = receptors[lane]->get();
        return receptor && receptor->collided;
    }
    double now_ = 0, start_ = 0;
};

// Frames of song seconds 4 to 24 of a 30 s chart of `perSecond` entries a
// second, all of them the player's notes over the lanes in turn; then the
// song runs on unmeasured to its end, and its notes are set against the
// bot's hits.
void FrameCost(benchmark::State& state, double perSecond, bool playedWhole) {
    for (auto _ : state) {
        BotGame game(SyntheticChart(perSecond, 30), 32);
        game.RunTo(4);
        std::vector<double> frames;
        while (game.SongTime() < 24 && !game.Ended()) frames.push_back(game.Frame(true));
        const double measuredTo = game.SongTime();
        // The rest of the song, unmeasured: every note of it played.
        game.RunTo(31);
        const int due = game.NotesMade();
        double total = 0;
        for (double f : frames) total += f;
        state.SetIterationTime(total);
        state.counters["p50_us"] = Percentile(frames, 0.5) * 1e6;
        state.counters["p99_us"] = Percentile(frames, 0.99) * 1e6;
        state.counters["entries_per_s"] = perSecond;
        state.counters["notes"] = due;
        state.counters["hits"] = game.Hits();
        state.counters["unhit"] = due - game.Hits();
        state.counters["song_s"] = measuredTo;
        if (playedWhole && (due == 0 || due != game.Hits()))
            state.SkipWithError("the bot was meant to hit every note of this chart");
    }
}

// 8 notes a second: each lane takes a note every 0.5 s, more than the
// 450 ms one lane needs between two notes, so the bot hits every one
// (unhit 0); the cost of a song as a player plays it.
void BM_FramePlayable(benchmark::State& state) { FrameCost(state, 8, true); }
BENCHMARK(BM_FramePlayable)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// range(0): entries per second, up to the most a chart may hold in a second.
// Far more notes than anyone can play: the bot hits what it can, and the
// frame carries every note falling.
void BM_FrameLoad(benchmark::State& state) { FrameCost(state, static_cast<double>(state.range(0)), false); }
BENCHMARK(BM_FrameLoad)->Arg(100)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frames of song seconds 4 to 34 of the densest hard song, each host
// frame and its draw list as the window builds them. Kept out of line:
// under callgrind, --toggle-collect='*DrawnFrames*' counts only these.
struct DrawnFigures {
    std::vector<double> frames, lists;
    double items = 0, vertices = 0;  // per list, on average
};
[[gnu::noinline]] DrawnFigures DrawnFrames(BotGame& game) {
    DrawnFigures f;
    long lists = 0;
    while (game.SongTime() < 34 && !game.Ended()) {
        double list = 0;
        f.frames.push_back(game.Frame(true, &list));
        f.lists.push_back(list);
        ++lists;
        f.items += static_cast<double>(game.List().items.size());
        for (const auto& item : game.List().items)
            if (const auto* g = std::get_if<platform::DrawGeometry>(&item))
                f.vertices += static_cast<double>(g->vertices.size());
    }
    if (lists > 0) f.items /= static_cast<double>(lists), f.vertices /= static_cast<double>(lists);
    return f;
}

// The densest hard song (Eye of the Storm) played by the bot: a frame's
// cost and the draw list's share of it. Under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*DrawnFrames*'
//     build/bench/game_bench --benchmark_filter=DrawListDensestSong
// (one command line),
// then callgrind_annotate --inclusive=yes: HostImpl::BuildDrawList and
// memcpy set against DrawnFrames.
void BM_DrawListDensestSong(benchmark::State& state) {
    const std::string chart = ReadFile(fs::path(ARROWDUEL_CONTENT_DIR) / "Songs/eye-of-the-storm/hard.json");
    for (auto _ : state) {
        BotGame game(chart, 120);
        game.RunTo(4);
        const DrawnFigures f = DrawnFrames(game);
        double total = 0, lists = 0;
        for (double t : f.frames) total += t;
        for (double t : f.lists) lists += t;
        state.SetIterationTime(total);
        state.counters["frame_p50_us"] = Percentile(f.frames, 0.5) * 1e6;
        state.counters["list_p50_us"] = Percentile(f.lists, 0.5) * 1e6;
        state.counters["list_share"] = total > 0 ? lists / total : 0;
        state.counters["items"] = f.items;
        state.counters["vertices"] = f.vertices;
        state.counters["hits"] = game.Hits();
        state.counters["notes"] = game.NotesDueBy(game.SongTime());
        state.counters["song_s"] = game.SongTime();
    }
}
BENCHMARK(BM_DrawListDensestSong)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Memory per note --------------------------------------------------------------

// The heap in use (bytes), counted by the allocator: the same on any machine.
double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// range(0): notes, range(1): notes a second. A song of that many notes over
// the lanes in turn, without drawing; at 8 a second the bot plays it whole,
// denser it hits what it can (a track is at most 20 minutes long, so 28k
// notes come 24 a second). The heap in use over the heap before the game
// scene: when the song has started (every entry's wait pending), its peak,
// and when the last note is done; and the heap's change per note played
// (hit or passed) between a tenth and nine tenths of the song (the waits of
// the notes made meanwhile are freed, so a song that keeps nothing per note
// reads a little below zero here; a hit note kept until the end reads as
// its size).
void BM_NoteMemory(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const double perSecond = static_cast<double>(state.range(1));
    const double seconds = notes / perSecond;
    for (auto _ : state) {
        const double before = HeapInUse();
        auto t0 = Clock::now();
        // The time of this benchmark is mostly the allocator counting its
        // heap every frame; only its counters are its figures.
        BotGame game(SyntheticChart(perSecond, seconds + 2), seconds + 8);
        const double atStart = HeapInUse();
        double peak = atStart, early = 0, late = 0;
        int playedEarly = -1, playedLate = -1;
        const double earlyAt = 2 + seconds * 0.1, lateAt = 2 + seconds * 0.9;
        while (!game.Ended() && game.SongTime() < seconds + 5) {
            game.Frame(false);
            const double heap = HeapInUse();
            peak = std::max(peak, heap);
            // Played: reached the receptor a window's length ago.
            if (playedEarly < 0 && game.SongTime() >= earlyAt)
                early = heap, playedEarly = game.NotesDueBy(game.SongTime() - 0.5);
            if (playedLate < 0 && game.SongTime() >= lateAt)
                late = heap, playedLate = game.NotesDueBy(game.SongTime() - 0.5);
        }
        const double atEnd = HeapInUse();
        state.SetIterationTime(Seconds(Clock::now() - t0));
        state.counters["notes"] = game.NotesMade();
        state.counters["hits"] = game.Hits();
        state.counters["start_MB"] = (atStart - before) / 1e6;
        state.counters["peak_MB"] = (peak - before) / 1e6;
        state.counters["end_MB"] = (atEnd - before) / 1e6;
        state.counters["start_B_per_note"] = (atStart - before) / notes;
        state.counters["B_per_note_played"] = playedLate > playedEarly ? (late - early) / (playedLate - playedEarly) : 0;
    }
}
BENCHMARK(BM_NoteMemory)
    ->Args({1000, 8})
    ->Args({9000, 8})
    ->Args({28000, 24})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Frames of 10 s and of 19 minutes into a song of 8 notes per second, every
// one of which the bot hits (one lane takes a note every 0.5 s).
void BM_LongSong(benchmark::State& state) {
    for (auto _ : state) {
        const double minutes = 19;  // a track may last 20 minutes at most
        BotGame game(SyntheticChart(8, minutes * 60 + 20), minutes * 60 + 30);
        auto window = [&](double from) {
            game.RunTo(from);
            std::vector<double> frames;
            while (game.SongTime() < from + 3 && !game.Ended()) frames.push_back(game.Frame(true));
            return frames;
        };
        auto t0 = Clock::now();
        std::vector<double> early = window(10);
        std::vector<double> late = window(minutes * 60);
        state.SetIterationTime(Seconds(Clock::now() - t0));
        state.counters["at10s_p50_us"] = Percentile(early, 0.5) * 1e6;
        state.counters["at19min_p50_us"] = Percentile(late, 0.5) * 1e6;
        state.counters["late/early"] = Percentile(late, 0.5) / Percentile(early, 0.5);  // goal: <= 1.2
        state.counters["hits"] = game.Hits();
    }
}
BENCHMARK(BM_LongSong)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- The free-play list at scale ------------------------------------------------------

// A store passed through that counts its changes: each outermost Update,
// and each write made outside any (a single write of its own on disk).
class CountingStore : public platform::KeyValueStore {
public:
    explicit CountingStore(platform::KeyValueStore& inner) : inner_(inner) {}
    long updates = 0, writesInUpdates = 0, writesAlone = 0;
    std::int32_t GetInt(const std::string& key) override { return inner_.GetInt(key); }
    std::string GetString(const std::string& key) override { return inner_.GetString(key); }
    void SetInt(const std::string& key, std::int32_t value) override {
        Count();
        inner_.SetInt(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        Count();
        inner_.SetString(key, value);
    }
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override {
        if (nesting_++ == 0) ++updates;
        // The change writes through this store, so that its writes count.
        const bool saved = inner_.Update([&](KeyValueStore&) { change(*this); });
        --nesting_;
        return saved;
    }

private:
    platform::KeyValueStore& inner_;
    int nesting_ = 0;
    void Count() { ++(nesting_ > 0 ? writesInUpdates : writesAlone); }
};

// range(0): songs in the content folder, made from the shipped ones by
// tools/freeplayfixture; range(1): 0 on a store in memory, 1 on the progress
// file on disk as the game keeps it. The list opened for the first time,
// headless at 540x960, after one open of it unmeasured (on another store)
// that draws the menus' pictures:
//   records_MB      the heap the catalogue's records take when read, in a
//                   game of their own (the records the resource store keeps,
//                   and the list of rows made of them)
//   store_MB        the heap a fresh store of the same kind keeps once the
//                   first open's keys are written to it (a price and a lock
//                   per song), in a game of its own
//   store_keys_MB   the bytes of those keys' names and values alone
//   load_ms, start_ms  the frame that builds the scene and the one that starts
//                   it (the rows built then); build_ms the longer of the two
//   heap_MB         the heap the open list holds, its records included
//   idle_p50_us     a frame of the list standing still (host frame plus draw list)
//   scroll_p50_us, scroll_p99_us  frames with a wheel step in each, down the
//                   list and back up within its first 12 rows
//   refresh_ms, refresh_again_ms  the rows brought up to date (after an
//                   unlock or a reward), the first time and the next
//   draw_items, vertices, objects  of a frame
//   updates, writes_alone  the store changes of the first open: Updates,
//                   and writes outside any
// Goals: the frames at 5000 within 1.2 times those at 18; heap_MB at 5000
// within 1.3 times that at 18 plus the catalogue's own records: records_MB,
// and store_MB (a price and a lock per song, as that kind of store keeps
// them: the memory store's map entries, the progress file's pages in
// SQLite's page cache); build_ms within 50.
void BM_FreePlayList(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const fs::path folder =
            fs::temp_directory_path() / ("arrowduel-bench-list-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        const std::string error = tools::WriteFreePlayFixture(ARROWDUEL_CONTENT_DIR, folder.string(), songs);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        app::Options appOptions;
        appOptions.content = folder.string();
        double recordsMb = 0, storeMb = 0, storeKeysMb = 0;
        {
            // The catalogue's records read in a game of their own, so that
            // the list measured below reads them afresh.
            headless::HeadlessRunner probe;
            app::SetUpGame(appOptions);
            const double before = HeapInUse();
            const auto records = game::LoadFreePlaySongs();
            recordsMb = (HeapInUse() - before) / 1e6;
            if (static_cast<int>(records.size()) != songs) {
                state.SkipWithError("the catalogue did not read every song of the folder");
                return;
            }
            // The first open's writes alone, on a fresh store of the kind measured.
            std::vector<data::SongPrice> prices;
            for (const auto& record : records) prices.push_back({record->songNames, record->price});
            for (const data::SongPrice& song : prices)
                storeKeysMb += static_cast<double>(data::keys::SongPrice(song.name).size() +
                                                   data::keys::SongUnlocked(song.name).size() + 2 * sizeof(std::int32_t)) / 1e6;
            const fs::path probeFile = folder / "probe" / "progress.sqlite";
            {
                std::unique_ptr<platform::KeyValueStore> fresh;
                if (state.range(1)) fresh = std::make_unique<sqlite_store::SqliteStore>(probeFile);
                else fresh = std::make_unique<headless::MemoryStore>();
                const double opened = HeapInUse();
                data::RunFreePlayFirstRun(*fresh, prices);
                storeMb = (HeapInUse() - opened) / 1e6;
            }
        }
        {
            // Once unmeasured, on a store of its own: the pictures the menus
            // draw once per run are drawn, at any length alike.
            headless::HeadlessRunner warmUp;
            app::SetUpGame(appOptions);
            warmUp.LoadScene(game::kFreePlaySceneName);
            warmUp.RunFrames(3);
        }
        // range(1): 1 for the progress file the game keeps on disk, 0 for a store in memory.
        std::unique_ptr<platform::KeyValueStore> inner;
        if (state.range(1)) inner = std::make_unique<sqlite_store::SqliteStore>(folder / "progress.sqlite");
        else inner = std::make_unique<headless::MemoryStore>();
        CountingStore store(*inner);
        headless::HeadlessOptions options;
        options.settings.randomSeed = 1;
        options.store = &store;
        auto run = std::make_unique<headless::HeadlessRunner>(options);
        app::SetUpGame(appOptions);
        run->RunFrame();

        platform::DrawList list;
        const double heapBefore = HeapInUse();
        const long updatesBefore = store.updates, aloneBefore = store.writesAlone;
        auto timed = [&](auto&& step) {
            auto t0 = Clock::now();
            step();
            BuildDrawList(run->host(), list);
            benchmark::DoNotOptimize(list);
            return Seconds(Clock::now() - t0);
        };
        const double load = timed([&] { run->LoadScene(game::kFreePlaySceneName); });
        const double start = timed([&] { run->RunFrame(); });
        for (int i = 0; i < 10; ++i) timed([&] { run->RunFrame(); });
        const double heapMb = (HeapInUse() - heapBefore) / 1e6;
        if (!engine::FindObjectOfType<game::FreePlayMenuManager>()) {
            state.SkipWithError("no free-play list");
            return;
        }
        std::vector<double> idle, scroll;
        for (int i = 0; i < 30; ++i) idle.push_back(timed([&] { run->RunFrame(); }));
        // Down 16 wheel steps and back up, twice: the same motion at any length.
        const engine::Vec2 over{270, 480};
        for (int i = 0; i < 64; ++i) {
            const float step = (i / 16) % 2 == 0 ? -1.0f : 1.0f;
            run->WheelAt(step, over, run->Now() + 0.001);
            scroll.push_back(timed([&] { run->RunFrame(); }));
        }
        // The rows brought up to date, as after an unlock or a coin-shop reward.
        double refresh = 0, refreshAgain = 0;
        if (auto* manager = engine::FindObjectOfType<game::FreePlayMenuManager>()) {
            auto t0 = Clock::now();
            manager->RefreshRows();
            refresh = Seconds(Clock::now() - t0);
            auto t1 = Clock::now();
            manager->RefreshRows();
            refreshAgain = Seconds(Clock::now() - t1);
        }
        long vertices = 0;
        for (const auto& item : list.items)
            if (const auto* geometry = std::get_if<platform::DrawGeometry>(&item))
                vertices += static_cast<long>(geometry->vertices.size());
        const headless::HeadlessRunner::ObjectCounts counts = run->CountObjects();
        double total = load + start;
        for (double f : scroll) total += f;
        state.SetIterationTime(total);
        state.counters["songs"] = songs;
        state.counters["records_MB"] = recordsMb;
        state.counters["load_ms"] = load * 1000;
        state.counters["start_ms"] = start * 1000;
        state.counters["build_ms"] = std::max(load, start) * 1000;  // goal: <= 50
        state.counters["heap_MB"] = heapMb;
        state.counters["store_MB"] = storeMb;
        state.counters["store_keys_MB"] = storeKeysMb;
        state.counters["idle_p50_us"] = Percentile(idle, 0.5) * 1e6;
        state.counters["scroll_p50_us"] = Percentile(scroll, 0.5) * 1e6;
        state.counters["scroll_p99_us"] = Percentile(scroll, 0.99) * 1e6;
        state.counters["refresh_ms"] = refresh * 1000;
        state.counters["refresh_again_ms"] = refreshAgain * 1000;
        state.counters["draw_items"] = static_cast<double>(list.items.size());
        state.counters["vertices"] = static_cast<double>(vertices);
        state.counters["objects"] = static_cast<double>(counts.objects);
        state.counters["updates"] = static_cast<double>(store.updates - updatesBefore);
        state.counters["writes_alone"] = static_cast<double>(store.writesAlone - aloneBefore);
        run.reset();
        inner.reset();
        fs::remove_all(folder);
    }
}
BENCHMARK(BM_FreePlayList)
    ->Name("FreePlayList")
    ->ArgNames({"", "sqlite"})
    ->Args({18, 0})
    ->Args({5000, 0})
    ->Args({18, 1})
    ->Args({5000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Simulation speed ---------------------------------------------------------------------

const fs::path kDensest = fs::path(ARROWDUEL_CONTENT_DIR) / "Songs/eye-of-the-storm/hard.json";

// The "t" of the end line of a simulate run's output (ms), or -1.
double EndTime(const std::string& output) {
    auto at = output.rfind("\"event\":\"end\"");
    if (at == std::string::npos) return -1;
    auto t = output.find("\"t\":", at);
    return t == std::string::npos ? -1 : std::atof(output.c_str() + t + 4);
}

void BM_SimulateInProcess(benchmark::State& state) {
    const std::string chart = kDensest.string();
    for (auto _ : state) {
        fs::path out = fs::temp_directory_path() / ("arrowduel-bench-sim-" + std::to_string(::getpid()));
        std::fflush(stdout);
        int saved = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
        FILE* f = std::fopen(out.c_str(), "w");
        dup2(fileno(f), STDOUT_FILENO);
        dup2(fileno(f), STDERR_FILENO);
        std::vector<std::string> args = {"simulate", "--chart", chart, "--autoplay"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        auto t0 = Clock::now();
        app::RunSimulate(static_cast<int>(argv.size()), argv.data());
        double wall = Seconds(Clock::now() - t0);
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(saved, STDOUT_FILENO);
        dup2(savedErr, STDERR_FILENO);
        close(saved);
        close(savedErr);
        std::fclose(f);
        double songMs = EndTime(ReadFile(out));
        fs::remove(out);
        state.SetIterationTime(wall);
        state.counters["song_s"] = songMs / 1000;
        state.counters["x_realtime"] = songMs / 1000 / wall;  // goal: >= 1000
    }
}
BENCHMARK(BM_SimulateInProcess)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The game's own executable beside this program's build tree.
fs::path GameExecutable() {
    if (const char* e = std::getenv("ARROWDUEL_EXE")) return e;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src/app/arrowduel";
}

void BM_SimulateProcess(benchmark::State& state) {
    const fs::path exe = GameExecutable();
    if (!fs::exists(exe)) {
        state.SkipWithError("no arrowduel executable (set ARROWDUEL_EXE)");
        return;
    }
    for (auto _ : state) {
        std::string command = exe.string() + " simulate --chart " + kDensest.string() + " --autoplay 2>/dev/null";
        auto t0 = Clock::now();
        FILE* p = popen(command.c_str(), "r");
        std::string output;
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
        pclose(p);
        double wall = Seconds(Clock::now() - t0);
        double songMs = EndTime(output);
        state.SetIterationTime(wall);
        state.counters["song_s"] = songMs / 1000;
        state.counters["x_realtime"] = songMs / 1000 / wall;  // goal: >= 1000
    }
}
BENCHMARK(BM_SimulateProcess)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run of `arrowduel simulate --help`: the cost of starting the program.
void BM_StartUp(benchmark::State& state) {
    const fs::path exe = GameExecutable();
    if (!fs::exists(exe)) {
        state.SkipWithError("no arrowduel executable (set ARROWDUEL_EXE)");
        return;
    }
    for (auto _ : state) {
        int status = std::system((exe.string() + " simulate --help >/dev/null 2>&1").c_str());
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_StartUp)->Iterations(20)->Unit(benchmark::kMillisecond);

// ---- Song start in the window's code path -------------------------------------------------

struct SongStartFigures {
    double longestFrame = 0;  // seconds
    double longestBefore = 0; // the longest frame before the song started
    double maxRssMb = 0;
    double startedAfter = 0;  // seconds of frames until the song started
};

// The peak resident memory of this process's own address space (VmHWM): a
// program started afresh counts only what it touched itself, which
// getrusage's figure does not promise after a fork.
double PeakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Week 1's first song with its real (synthesised) tracks on the SDL sound
// device; frames of 1/60 s paced in real time, to 1.5 s after the start.
SongStartFigures MeasureSongStart() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SongStartFigures out;
    sdl::SdlAudio audio;
    headless::MemoryStore store;
    headless::MemoryLog log;
    headless::HeadlessRenderer renderer;
    engine::PlatformServices services;
    services.store = &store;
    services.audio = &audio;
    services.log = &log;
    services.renderer = &renderer;
    engine::Host host(services);
    game::GameManager::actualSong = 0;
    app::SetUpGame(app::Options{});
    store.SetString("gamemode", "storymode");
    store.SetInt("Week", 1);
    store.SetInt("diff", 0);
    engine::SceneManager::LoadScene(game::kGameSceneName);
    auto next = Clock::now();
    double started = -1, t = 0;
    platform::DrawList list;
    while (t < 20 && (started < 0 || t < started + 1.5)) {
        auto t0 = Clock::now();
        host.Frame(1.0 / 60);
        BuildDrawList(host, list);
        benchmark::DoNotOptimize(list);
        double took = Seconds(Clock::now() - t0);
        if (took > 1.0 / 120 && std::getenv("ARROWDUEL_BENCH_VERBOSE"))
            std::fprintf(stderr, "song start: frame at %.3f s took %.1f ms\n", t, took * 1000);
        out.longestFrame = std::max(out.longestFrame, took);
        auto* gm = game::GameManager::instance.get();
        if (started < 0 && gm && gm->gameStarted) started = t;
        if (started < 0) out.longestBefore = std::max(out.longestBefore, took);
        t += 1.0 / 60;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        if (Clock::now() > next) next = Clock::now();
    }
    out.startedAfter = started;
    out.maxRssMb = PeakRssMb();
    return out;
}

constexpr const char* kSongStartChild = "--song-start-child-fd=";

// In a fresh process: this program started again with the flag above, which
// measures the song start and writes the figures to the given pipe. A forked
// child would share the parent's heap (every earlier benchmark's) and count
// it in its peak.
void BM_SongStart(benchmark::State& state) {
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            std::string flag = kSongStartChild + std::to_string(pipeFds[1]);
            std::string self = "/proc/self/exe";
            char* argv[] = {self.data(), flag.data(), nullptr};
            execv(self.c_str(), argv);
            _exit(127);
        }
        close(pipeFds[1]);
        SongStartFigures f{};
        ssize_t got = read(pipeFds[0], &f, sizeof f);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != static_cast<ssize_t>(sizeof f)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(f.longestFrame);
        state.counters["longest_frame_ms"] = f.longestFrame * 1000;  // goal: < 16.7
        state.counters["longest_before_ms"] = f.longestBefore * 1000;
        state.counters["started_after_s"] = f.startedAfter;
        state.counters["max_rss_MB"] = f.maxRssMb;
    }
}
BENCHMARK(BM_SongStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The song-start measurement's own process (see BM_SongStart).
    if (argc == 2 && std::string(argv[1]).rfind(kSongStartChild, 0) == 0) {
        const int fd = std::atoi(argv[1] + std::string(kSongStartChild).size());
        SongStartFigures f = MeasureSongStart();
        return write(fd, &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
