// simfilegen SONGS_FOLDER [--count N] [--first N] [--music silent|synth]
// Writes song folders of simfiles made by our own song generator, for
// trying the free-play list with many songs of the player's own:
//   build/tools/simfilegen ~/my-songs/Songs --count 500
//   bash scripts/play.sh --content ~/my-songs
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SimfileGen.h"

int main(int argc, char** argv) {
    simfilegen::Options options;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--count" && hasValue) options.count = std::atoi(argv[++i]);
        else if (arg == "--first" && hasValue) options.firstNumber = std::atoi(argv[++i]);
        else if (arg == "--music" && hasValue) options.synthesise = std::string(argv[++i]) == "synth";
        else if (folder.empty() && arg.rfind("--", 0) != 0) folder = arg;
        else {
            std::fprintf(stderr, "simfilegen: %s is not understood\n", arg.c_str());
            folder.clear();
            break;
        }
    }
    if (folder.empty() || options.count <= 0 || options.firstNumber < 0) {
        std::fprintf(stderr, "usage: simfilegen SONGS_FOLDER [--count N] [--first N] [--music silent|synth]\n");
        return 2;
    }
    std::string error;
    if (!simfilegen::WriteSongs(folder, options, error)) {
        std::fprintf(stderr, "simfilegen: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d song folders written to %s\n", options.count, folder.c_str());
    return 0;
}
