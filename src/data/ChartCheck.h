#pragma once
// What the game does with a chart beyond reading it: entries it plays
// otherwise than written (it clamps them) and entries that play badly. The
// game writes these lines to its log when it loads a chart, and chartcheck
// prints the same lines as warnings.
#include <string>
#include <vector>

#include "data/Chart.h"

namespace data {

// A note falls this long from the spawn row to its receptor: a note due
// sooner after the start reaches its receptor this late.
inline constexpr double kNoteLeadMs = 1960;
// Same-lane notes closer than this cannot both be hit: the first one's hit
// window is still open when the second one arrives.
inline constexpr double kSameLaneGapMs = 450;
// After a hold ends, the lane needs this long before its next note.
inline constexpr double kAfterHoldMs = 150;

struct PlayWarnings {
    std::vector<std::string> clamped;  // played otherwise than written
    std::vector<std::string> badly;    // played as written, but hard or impossible to play
};

// `trackMs` is the length of the song's tracks, or below 0 when not known
// (then nothing is said about notes after the end). At most a few dozen
// lines of each kind; a last line counts the rest.
PlayWarnings CheckPlay(const Song& song, double trackMs = -1);

}  // namespace data
