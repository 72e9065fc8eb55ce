// The chart maker's speed goal: a 3-minute song charted (decoded, heard, its
// three charts made and written as text) in at most 2 s on one core.
//
//   bench/autochart_bench
//
// The song is a generated one of 180 s (90 bars at 120 beats a minute), its
// two tracks mixed and held as a file's bytes in memory: a 22.05 kHz mono
// WAV as the generator writes it, and a 44.1 kHz stereo OGG Vorbis as a
// player's file is more likely to be (decoding it is most of its cost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>
#include <sndfile.h>
#include <unistd.h>

#include "autochart/AutoChart.h"
#include "autochart/ChartJob.h"
#include "songgen/Song.h"
#include "songgen/SongFiles.h"

namespace {

songgen::Pcm ThreeMinuteMix() {
    songgen::SongDescription d;
    d.id = d.name = "bench-three-minutes";
    d.style = "funk";
    d.tempo = 120;
    d.bars = 90;
    d.seed = 4242;
    const songgen::Composition song = songgen::Compose(d);
    const songgen::Pcm inst = songgen::SynthesizeInstrumental(song), voice = songgen::SynthesizeVoice(song);
    songgen::Pcm mix;
    mix.sampleRate = inst.sampleRate;
    mix.samples.resize(std::max(inst.samples.size(), voice.samples.size()));
    for (std::size_t i = 0; i < mix.samples.size(); ++i)
        mix.samples[i] = 0.5f * ((i < inst.samples.size() ? inst.samples[i] : 0) +
                                 (i < voice.samples.size() ? voice.samples[i] : 0));
    return mix;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(file);
    return s.str();
}

std::filesystem::path TempFile(const char* ext) {
    return std::filesystem::temp_directory_path() / ("autochart-bench-" + std::to_string(::getpid()) + ext);
}

const std::string& ThreeMinuteWav() {
    static const std::string bytes = [] {
        const auto file = TempFile(".wav");
        songgen::WriteWav(ThreeMinuteMix(), file);
        return Bytes(file);
    }();
    return bytes;
}

// The mix at twice its rate (between samples, their mean), on two channels
// that differ, as OGG Vorbis.
const std::string& ThreeMinuteOgg() {
    static const std::string bytes = [] {
        const songgen::Pcm mix = ThreeMinuteMix();
        std::vector<float> stereo;
        stereo.reserve(mix.samples.size() * 4);
        for (std::size_t i = 0; i + 1 < mix.samples.size(); ++i)
            for (int half = 0; half < 2; ++half) {
                const float v = half == 0 ? mix.samples[i] : 0.5f * (mix.samples[i] + mix.samples[i + 1]);
                stereo.push_back(0.8f * v);
                stereo.push_back(0.6f * v);
            }
        const auto file = TempFile(".ogg");
        SF_INFO info{};
        info.samplerate = 2 * mix.sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!out) return std::string();
        // A slice at a time: the Vorbis encoder does not take minutes at once.
        const sf_count_t frames = sf_count_t(stereo.size() / 2);
        for (sf_count_t at = 0; at < frames; at += 4096)
            sf_writef_float(out, stereo.data() + at * 2, std::min<sf_count_t>(4096, frames - at));
        sf_close(out);
        return Bytes(file);
    }();
    return bytes;
}

// Decoding, hearing and the three charts' text: all that charting costs
// but the writing of three small files.
void ChartSong(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        autochart::Mono sound;
        std::string error;
        if (!autochart::DecodeBytes(bytes, sound, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const autochart::Analysis a = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
        std::size_t text = 0;
        for (autochart::Level level : autochart::kLevels)
            text += autochart::ChartJson(autochart::MakeChart(a, level), "bench").size();
        benchmark::DoNotOptimize(text);
        state.counters["seconds"] = double(sound.samples.size()) / sound.sampleRate;
    }
}
void BM_ChartThreeMinuteWav(benchmark::State& state) { ChartSong(state, ThreeMinuteWav()); }
void BM_ChartThreeMinuteOggStereo44k(benchmark::State& state) { ChartSong(state, ThreeMinuteOgg()); }
BENCHMARK(BM_ChartThreeMinuteWav)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChartThreeMinuteOggStereo44k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hearing alone, on the decoded sound.
void BM_AnalyseThreeMinuteSong(benchmark::State& state) {
    autochart::Mono sound;
    std::string error;
    autochart::DecodeBytes(ThreeMinuteWav(), sound, error);
    for (auto _ : state) {
        const autochart::Analysis a = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
        benchmark::DoNotOptimize(a.onsets.size());
    }
}
BENCHMARK(BM_AnalyseThreeMinuteSong)->Unit(benchmark::kMillisecond);

// Closing the game (or leaving the list) while a long file is charted on
// the worker: how long the game waits for the job once a third of it is
// done. /0 stops the job first, as the game does; /1 lets it run to its
// end, as the game did before a job could stop (what closing waited for).
// The file: 15 minutes, the three-minute mix five times, as a WAV file.
void BM_CloseWhileChartingFifteenMinutes(benchmark::State& state) {
    namespace fs = std::filesystem;
    const bool stop = state.range(0) == 0;
    const fs::path dir = TempFile("-close");
    const fs::path audio = dir / "fifteen minutes.wav";
    fs::create_directories(dir);
    {
        const songgen::Pcm three = ThreeMinuteMix();
        songgen::Pcm fifteen;
        fifteen.sampleRate = three.sampleRate;
        for (int k = 0; k < 5; ++k) fifteen.samples.insert(fifteen.samples.end(), three.samples.begin(), three.samples.end());
        songgen::WriteWav(fifteen, audio);
    }
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        autochart::ChartJob job(audio, dir / "data");
        job.Start();
        while (job.Progress() < 0.33f && !job.Done()) std::this_thread::yield();
        const auto began = std::chrono::steady_clock::now();
        if (stop) job.Stop();
        job.Wait();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        if (job.Result().stopped != stop) state.SkipWithError("the job did not end as asked");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_CloseWhileChartingFifteenMinutes)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
