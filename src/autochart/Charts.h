#pragma once
// Charts from what was heard: each onset a note on the beat grid (beats on
// EASY, eighths too on NORMAL, sixteenths too on HARD), its lane following
// the melody's contour (a rise moves right through left, down, up, right; a
// fall moves left), long sounds held, and the song split into bars whose
// phrases go to the opponent where the music is sparse and to the player
// where it is busy. Every player note keeps the receptor's rules: two notes
// of one lane at least 450 ms apart, and 150 ms after a hold ends.
#include <string>
#include <vector>

#include "autochart/Analysis.h"

namespace autochart {

enum class Level { Easy, Normal, Hard };
const char* LevelFile(Level level);  // "easy", "normal", "hard"
inline constexpr Level kLevels[3] = {Level::Easy, Level::Normal, Level::Hard};

// The receptor's rules, as the game checks them.
inline constexpr int kLaneGapMs = 450;
inline constexpr int kAfterHoldMs = 150;
// No player note before a note can fall from the top of the lane.
inline constexpr int kFirstNoteMs = 1960;

struct Entry {
    int ms = 0;      // whole milliseconds: exact in the chart's 32-bit floats
    int lane = 0;    // 0 left, 1 down, 2 up, 3 right
    int holdMs = 0;  // 0: a tap
};

struct Section {
    bool player = false;  // the player's bar (notes to hit) or the opponent's (cues it sings)
    std::vector<Entry> entries;
};

struct Chart {
    double tempo = 0;
    std::vector<Section> sections;  // one a bar, from the start
    int PlayerNotes() const;
    int Entries() const;
};

Chart MakeChart(const Analysis& analysis, Level level);

// The chart as the game reads it, `name` its song name.
std::string ChartJson(const Chart& chart, const std::string& name);

}  // namespace autochart
