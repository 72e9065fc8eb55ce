/*
 * Runs the autochart command: reads the arguments, has autochart::ChartAudio decode and chart the
 * one audio file, then prints the summary line with the time taken. Standard output carries just
 * that line or the requested help, while errors go to standard error. Bad arguments and failed
 * charting both end with 2, help and success with 0.
 */
#include "app/Autochart.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "autochart/AutoChart.h"
#include "backends/sqlite/DataFolder.h"

namespace app {

namespace {

const char kUsage[] =
    "Usage: arrowduel autochart AUDIO [--out DIR] [--data DIR]\n"
    "  Makes EASY, NORMAL and HARD charts from an audio file (OGG, MP3, FLAC or WAV)\n"
    "  and prints one JSON line: the tempo, the first downbeat, the notes of each chart\n"
    "  and the milliseconds it took.\n"
    "  --out DIR    write easy.json, normal.json and hard.json here (default: the chart\n"
    "               cache, <data>/Autocharts/<key>/, where a file is charted only once)\n"
    "  --data DIR   the data folder (default as the game's: $ARROWDUEL_DATA_DIR, else\n"
    "               $XDG_DATA_HOME/arrowduel, else ~/.local/share/arrowduel)\n";

}  // namespace

int RunAutochart(int argc, char** argv) {
    std::string audio, out, data;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        // The next argument is taken as the value even if it starts with a dash, and a repeated
        // flag keeps its last value. With nothing after it, as in "song.ogg --out", the flag falls
        // through to the error below.
        if ((a == "--out" || a == "--data") && i + 1 < argc) {
            (a == "--out" ? out : data) = argv[++i];
        } else if (!a.empty() && a[0] != '-' && audio.empty()) {
            audio = a;
        } else {
            // An empty argument also ends here; its a[0] is the terminating zero, so it gets the
            // second message.
            std::fprintf(stderr, "autochart: %s\n\n%s",
                         a[0] == '-' ? ("unknown flag or flag without its value: " + a).c_str()
                                     : ("one audio file at a time: " + a).c_str(),
                         kUsage);
            return 2;
        }
    }
    if (audio.empty()) {
        std::fprintf(stderr, "autochart: no audio file given\n\n%s", kUsage);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // The data folder is resolved only when the charts go to the cache; with --out, --data has no
    // effect.
    const std::filesystem::path dataFolder = out.empty() ? sqlite_store::ResolveDataFolder(data) : std::filesystem::path();
    const autochart::Outcome made = autochart::ChartAudio(audio, out, dataFolder);
    if (!made.ok) {
        std::fprintf(stderr, "autochart: %s %s: %s\n", audio.c_str(),
                     made.undecodable ? "cannot be decoded" : "cannot be charted", made.error.c_str());
        return 2;
    }
    // The time covers finding the data folder as well as the charting, on a clock that changes to
    // the system time cannot disturb.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\n", autochart::SummaryLine(made.summary, ms).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace app
