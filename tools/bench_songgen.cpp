// How long a song's tracks take to make: composing, the instrumental and the
// voice, for the shortest and the longest shipped song.
#include <benchmark/benchmark.h>

#include "songgen/SongFiles.h"

namespace {

// Reads a song's description by its file name without the extension. Callers run it before their
// timing loop, so disk access and parsing stay out of the figures.
songgen::SongDescription Load(const char* id) {
    auto desc = songgen::LoadDescription(std::string(ARROWDUEL_CONTENT_DIR) + "/songs/" + id + ".json");
    // Ends the whole run, since a benchmark has nothing to time without its song.
    if (!desc) std::abort();
    return *desc;
}

void BM_Compose(benchmark::State& state, const char* id) {
    auto desc = Load(id);
    for (auto _ : state) benchmark::DoNotOptimize(songgen::Compose(desc));
}

// Times the whole path from description to both tracks: composing is inside the loop, so its cost
// counts here, as does freeing the song and buffers each pass.
void BM_BothTracks(benchmark::State& state, const char* id) {
    auto desc = Load(id);
    for (auto _ : state) {
        auto song = songgen::Compose(desc);
        auto inst = songgen::SynthesizeInstrumental(song);
        auto voice = songgen::SynthesizeVoice(song);
        // Using the sample pointers keeps the optimiser from dropping the synthesis as unused
        // work.
        benchmark::DoNotOptimize(inst.samples.data());
        benchmark::DoNotOptimize(voice.samples.data());
    }
}

void BM_Instrumental(benchmark::State& state, const char* id) {
    // Composed once, outside the loop, so only the synthesis is timed.
    auto song = songgen::Compose(Load(id));
    for (auto _ : state) benchmark::DoNotOptimize(songgen::SynthesizeInstrumental(song).samples.data());
}

void BM_Voice(benchmark::State& state, const char* id) {
    auto song = songgen::Compose(Load(id));
    for (auto _ : state) benchmark::DoNotOptimize(songgen::SynthesizeVoice(song).samples.data());
}

}  // namespace

// The second argument only labels the result (BM_Compose/eye_of_the_storm); the string after it
// picks the file.
BENCHMARK_CAPTURE(BM_Compose, eye_of_the_storm, "eye-of-the-storm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Instrumental, eye_of_the_storm, "eye-of-the-storm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Voice, eye_of_the_storm, "eye-of-the-storm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BothTracks, creaky_steps, "creaky-steps")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BothTracks, eye_of_the_storm, "eye-of-the-storm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BothTracks, velvet_groove, "velvet-groove")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
