#pragma once
// The chart records: one Root holds one Song, which holds its sections
// (`Note` is one section of the chart; an entry of its sectionNotes is one
// note or cue: time in ms, lane, hold length in ms).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct Note {
    bool mustHitSection = false;
    int typeOfSection = 0;
    int lengthInSteps = 0;
    std::vector<std::vector<float>> sectionNotes;
    std::optional<int> bpm;
    std::optional<bool> changeBPM;
    std::optional<bool> altAnim;
};

struct Song {
    std::string player2;
    std::string player1;
    float speed = 0;
    bool needsVoices = false;
    // Not used in play; kept as the raw JSON text of each value.
    std::vector<std::string> sectionLengths;
    std::string song;
    std::vector<Note> notes;
    int bpm = 0;
    int sections = 0;
    bool validScore = false;
};

struct Root {
    std::optional<Song> song;  // empty when the text has no "song" object
};

// More entries than any real chart holds (an hour of a dense song is some
// 60 000): a chart beyond it is refused before it is read whole.
inline constexpr std::size_t kMaxChartEntries = 200000;

// A chart no player could read, however its size: more entries (player and
// opponent counted) than this in any half-open second [t, t + 1000 ms), or
// two entries of one lane and side less than kMinSameLaneGapMs apart.
inline constexpr std::size_t kMaxEntriesPerSecond = 200;
inline constexpr double kMinSameLaneGapMs = 1;
// Why the song is such a chart, in one line, or "" when it is not.
std::string CrowdedChart(const Song& song);

// Reads a chart text. On failure returns nothing and, if `error` is given,
// sets it to one line describing the fault. Sections without sectionNotes
// and entries with fewer than three numbers are skipped, each reported
// through `warnings` (one line each, the first 100, then one line counting
// the rest) when given. A chart of more than kMaxChartEntries entries, or a
// crowded one (CrowdedChart), is refused.

std::optional<Root> ReadChart(std::string_view text, std::string* error = nullptr,
                              std::vector<std::string>* warnings = nullptr);

}  // namespace data
