#pragma once
// Songs from the song generator, their two tracks mixed into one WAV file
// the way a player's own song arrives: the chart maker's tests hear them and
// know, from the generator, the tempo and the first bar.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "songgen/Song.h"
#include "songgen/SongFiles.h"

namespace autochart_test {

inline songgen::SongDescription Song(const std::string& style, int tempo, int bars, std::uint32_t seed,
                                     const std::string& scale = "major", int week = 1) {
    songgen::SongDescription d;
    d.id = style + "-" + std::to_string(tempo) + "-" + std::to_string(seed);
    d.name = d.id;
    d.style = style;
    d.tempo = tempo;
    d.bars = bars;
    d.seed = seed;
    d.scale = scale;
    d.week = week;
    return d;
}

inline songgen::Pcm Mix(const songgen::Composition& song) {
    const songgen::Pcm inst = songgen::SynthesizeInstrumental(song), voice = songgen::SynthesizeVoice(song);
    songgen::Pcm mix;
    mix.sampleRate = inst.sampleRate;
    mix.samples.assign(std::max(inst.samples.size(), voice.samples.size()), 0.0f);
    for (std::size_t i = 0; i < mix.samples.size(); ++i) {
        const float a = i < inst.samples.size() ? inst.samples[i] : 0.0f;
        const float b = i < voice.samples.size() ? voice.samples[i] : 0.0f;
        mix.samples[i] = std::clamp(0.5f * (a + b), -1.0f, 1.0f);
    }
    return mix;
}

// The song's mix as a WAV file under the test's temporary folder, made once
// per process.
inline std::filesystem::path MixFile(const songgen::SongDescription& d) {
    static std::map<std::string, std::filesystem::path> made;
    auto it = made.find(d.id);
    if (it != made.end()) return it->second;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("autochart-songs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (d.id + ".wav");
    songgen::WriteWav(Mix(songgen::Compose(d)), file);
    made[d.id] = file;
    return file;
}

}  // namespace autochart_test
