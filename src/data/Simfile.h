#pragma once
// Reading a simfile (`.sm` or `.ssc`, the step-chart texts of the genre's
// song libraries) into the game's chart records.
//
// Only four-panel `dance-single` charts are read; their columns are our four
// lanes (left, down, up, right). A simfile holds the player's part only, so
// every note lands in a player section; times are in ms against the music's
// own position (a note can be due before 0 when the music starts with it).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Chart.h"

namespace data {

enum class SimfileKind { Sm, Ssc };

// The kind a file name's extension says (".sm", ".ssc", any case), or none.
std::optional<SimfileKind> SimfileKindOf(std::string_view fileName);

// What a chart left out of the notes it holds, by reason.
struct SimfileLeftOut {
    int mines = 0;     // `M`
    int fakes = 0;     // `F`, and notes in a #FAKES range
    int warped = 0;    // notes in a #WARPS range (or a negative BPM or stop)
    int unknown = 0;   // characters that are no note we know
    int sameLane = 0;  // too soon after the lane's note before (see kSameLaneGapMs, kAfterHoldMs)
    int total() const { return mines + fakes + warped + unknown + sameLane; }
};

struct SimfileChart {
    std::string difficulty;  // as written ("Hard", "maniac", ...)
    int rank = 0;            // 0 Beginner, 1 Easy, 2 Medium, 3 Hard, 4 Challenge, 5 Edit
    int meter = 0;
    Song song;  // the notes that play: [ms, lane, hold ms], in time order
    int notes = 0;
    int holds = 0;
    SimfileLeftOut leftOut;
    std::vector<std::string> warnings;  // one line each, in the game's words
    // The times (ms, against the music) of the whole beats from beat 0 to
    // a beat past the last note, warped beats left out: what the opponent
    // dances to.
    std::vector<float> beatMs;
    double bpmLow = 0, bpmHigh = 0;  // the tempo's range (beats a minute)
};

struct Simfile {
    std::string title, subtitle, artist, titleTranslit, artistTranslit;
    std::string music, banner, background;  // as written, relative to the simfile's folder
    double sampleStart = -1, sampleLength = -1;  // seconds; below 0 when not given
    std::vector<SimfileChart> charts;            // the dance-single charts read, in file order
    // Which of `charts` plays at each difficulty, by the game's "diff"
    // values (0 NORMAL, 1 EASY, 2 HARD).
    std::array<int, 3> byDiff{-1, -1, -1};
    std::vector<std::string> warnings;  // about the file as a whole (charts left out, ...)

    const SimfileChart* ChartFor(int diff) const {
        if (diff < 0 || diff > 2 || byDiff[diff] < 0) return nullptr;
        return &charts[byDiff[diff]];
    }
};

// The rank of a difficulty name (modern and older names, case-blind): 0
// Beginner .. 4 Challenge, 5 Edit (also for names we do not know).
int SimfileDifficultyRank(std::string_view name);

// Reads simfile bytes. Fails, with one line in `error`, when no
// dance-single chart can be played.
std::optional<Simfile> ReadSimfile(std::string_view bytes, SimfileKind kind, std::string* error = nullptr);

// The audio file a simfile's #MUSIC names inside its folder, its name's
// parts matched case-blind; when it names none that is there, the one audio
// file (.ogg, .mp3, .flac, .wav) of the folder. Empty, with the reason in
// `why`, when there is none. Only a path: read it through the bounded reader
// held to `folder`.
std::filesystem::path FindSimfileMusic(const std::filesystem::path& folder, std::string_view music, std::string& why);

// How late the music starts so that the first note can fall from the top:
// kNoteLeadMs less the first note's time, or 0.
double SimfileLeadInMs(const Song& song);

}  // namespace data
