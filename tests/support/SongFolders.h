#pragma once
// The player's song folders for tests: simfiles written by hand, our own
// charts, and silent tracks beside them.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Wav.h"

namespace testsongs {

namespace fs = std::filesystem;

inline void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Four taps a measure, one a lane in turn, for `measures` measures.
inline std::string Walk(int measures) {
    std::string out;
    for (int m = 0; m < measures; ++m) out += std::string(m ? ",\n" : "") + "1000\n0100\n0010\n0001\n";
    return out;
}

struct SmChart {
    std::string difficulty;  // "Medium", ...
    std::string notes;       // note data
    int meter = 5;
};

// A .sm simfile's text.
inline std::string Sm(const std::string& songTags, const std::vector<SmChart>& charts) {
    std::string out = songTags;
    for (const SmChart& c : charts)
        out += "#NOTES:\n     dance-single:\n     by hand:\n     " + c.difficulty + ":\n     " +
               std::to_string(c.meter) + ":\n     0,0,0,0,0:\n" + c.notes + "\n;\n";
    return out;
}

// A folder holding a simfile `file` (song.sm, song.ssc) of the given text
// and a silent song.wav of `seconds`.
inline void SimfileSong(const fs::path& dir, const std::string& file, const std::string& text, double seconds = 6) {
    Write(dir / file, text);
    testwav::WriteSilence(dir / "song.wav", seconds);
}

// A simfile song at 120 beats a minute: a beat each 500 ms from the
// music's start, with its title and one Medium chart that walks the lanes.
inline void SimpleSong(const fs::path& dir, const std::string& title, int measures = 2, double seconds = 6) {
    SimfileSong(dir, "song.sm",
                Sm("#TITLE:" + title + ";\n#ARTIST:Tester;\n#MUSIC:song.wav;\n#OFFSET:0;\n#BPMS:0=120;\n",
                   {{"Medium", Walk(measures)}}),
                seconds);
}

// Our own chart text: player notes [ms, lane, 0].
inline std::string OwnChart(const std::vector<std::pair<int, int>>& notes) {
    std::string out = R"({"song": {"song": "own", "notes": [{"mustHitSection": true, "sectionNotes": [)";
    for (std::size_t i = 0; i < notes.size(); ++i)
        out += (i ? ", [" : "[") + std::to_string(notes[i].first) + ", " + std::to_string(notes[i].second) + ", 0]";
    return out + "]}]}}";
}

}  // namespace testsongs
