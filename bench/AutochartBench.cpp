// The chart maker's speed goal: a 3-minute song charted (decoded, heard, its
// three charts made and written as text) in at most 2 s on one core.
//
//   bench/autochart_bench
//
// The song is a generated one of 180 s (90 bars at 120 beats a minute), its
// two tracks mixed and held as a WAV file's bytes in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "autochart/AutoChart.h"
#include "songgen/Song.h"
#include "songgen/SongFiles.h"

namespace {

const std::string& ThreeMinuteSong() {
    static const std::string bytes = [] {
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
        const auto file = std::filesystem::temp_directory_path() / ("autochart-bench-" + std::to_string(::getpid()) + ".wav");
        songgen::WriteWav(mix, file);
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::filesystem::remove(file);
        return s.str();
    }();
    return bytes;
}

// Decoding, hearing and the three charts' text: all that charting costs
// but the writing of three small files.
void BM_ChartThreeMinuteSong(benchmark::State& state) {
    const std::string& bytes = ThreeMinuteSong();
    for (auto _ : state) {
        autochart::Mono sound;
        std::string error;
        if (!autochart::DecodeBytes(bytes, sound, error)) state.SkipWithError(error.c_str());
        const autochart::Analysis a = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
        std::size_t text = 0;
        for (autochart::Level level : autochart::kLevels)
            text += autochart::ChartJson(autochart::MakeChart(a, level), "bench").size();
        benchmark::DoNotOptimize(text);
        state.counters["seconds"] = double(sound.samples.size()) / sound.sampleRate;
    }
}
BENCHMARK(BM_ChartThreeMinuteSong)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hearing alone, on the decoded sound.
void BM_AnalyseThreeMinuteSong(benchmark::State& state) {
    autochart::Mono sound;
    std::string error;
    autochart::DecodeBytes(ThreeMinuteSong(), sound, error);
    for (auto _ : state) {
        const autochart::Analysis a = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
        benchmark::DoNotOptimize(a.onsets.size());
    }
}
BENCHMARK(BM_AnalyseThreeMinuteSong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
