// songgen: makes the charts (and, on request, WAV files) of songs from their
// descriptions.
//
//   songgen --charts content/Songs content/songs/*.json
//   songgen --wav /tmp/listen content/songs/sunny-loop.json
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "songgen/SongFiles.h"

int main(int argc, char** argv) {
    std::filesystem::path charts, wavs;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--charts") && i + 1 < argc) charts = argv[++i];
        else if (!std::strcmp(argv[i], "--wav") && i + 1 < argc) wavs = argv[++i];
        else inputs.emplace_back(argv[i]);
    }
    // At least one description and one output folder are needed; with both folders given, each
    // song gets charts and WAVs.
    if (inputs.empty() || (charts.empty() && wavs.empty())) {
        std::fprintf(stderr, "usage: songgen [--charts SONGS_DIR] [--wav WAV_DIR] DESCRIPTION.json...\n");
        return 2;
    }
    // Counts failures instead of stopping, so one bad description doesn't hold up the rest, yet
    // the exit status still reports it.
    int failures = 0;
    for (const auto& input : inputs) {
        std::string error;
        auto desc = songgen::LoadDescription(input, &error);
        if (!desc) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        auto song = songgen::Compose(*desc);
        // A failed chart write does not skip the WAVs below, which don't depend on it.
        if (!charts.empty() && !songgen::WriteCharts(song, charts, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
        }
        if (!wavs.empty()) {
            // Does nothing when the folder is already there, so it can run again for each song.
            std::filesystem::create_directories(wavs);
            // The instrumental and the voice go to separate files, named after the description's
            // id rather than the input file.
            songgen::WriteWav(songgen::SynthesizeInstrumental(song), wavs / (desc->id + "-Inst.wav"));
            songgen::WriteWav(songgen::SynthesizeVoice(song), wavs / (desc->id + "-Voices.wav"));
        }
        std::printf("%s: %d bars, %.1f s, %zu sung notes\n", desc->id.c_str(), song.bars, song.LengthSeconds() - 1.0,
                    song.melody.size());
    }
    return failures ? 1 : 0;
}
