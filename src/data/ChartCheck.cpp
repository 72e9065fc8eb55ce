/*
 * Turns a chart into two lists of warning lines, one for entries played otherwise than written and
 * one for notes that play badly. A first pass over the sections words the clamping lines and sorts
 * the player's notes into four lanes, with times and holds already clamped. A second pass puts
 * each lane in time order and compares each note with the one before it, so it judges what is
 * played, not what is written.
 */
#include "data/ChartCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace data {
namespace {

constexpr std::size_t kMostLines = 30;

// Fractions, NaN and lanes beyond 3 all fail, so a lane that passes can be cast to an index into
// the four lanes.
bool IsLane(float v) { return v == 0 || v == 1 || v == 2 || v == 3; }

std::string Ms(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g ms", ms);
    return buf;
}

// Caps a list at kMostLines and counts the rest: 45 lines added to an empty list leave 30 and, on
// destruction, "and 15 more like these". The list must outlive this object.
class Lines {
public:
    explicit Lines(std::vector<std::string>& out) : out_(out) {}
    ~Lines() {
        if (unsaid_ > 0) out_.push_back("and " + std::to_string(unsaid_) + " more like these");
    }
    void Add(std::string line) {
        if (out_.size() < kMostLines) out_.push_back(std::move(line));
        else ++unsaid_;
    }

private:
    std::vector<std::string>& out_;
    std::size_t unsaid_ = 0;
};

struct LaneNote {
    double ms, holdMs;
};

}  // namespace

PlayWarnings CheckPlay(const Song& song, double trackMs) {
    PlayWarnings found;
    std::array<std::vector<LaneNote>, 4> lanes;
    double lastMs = 0;
    {
        Lines clamped(found.clamped);
        for (const Note& section : song.notes) {
            for (const auto& entry : section.sectionNotes) {
                if (entry.size() < 3 || !IsLane(entry[1])) continue;
                const double ms = entry[0], hold = entry[2];
                // Opponent cues count too, as this stands in for the song's length when the
                // tracks' length is unknown.
                lastMs = std::max(lastMs, ms);
                if (!section.mustHitSection) {
                    if (ms < 0) clamped.Add("cue at " + Ms(ms) + " comes before the song starts: the opponent sings it at the start");
                    continue;
                }
                if (ms < kNoteLeadMs)
                    clamped.Add("note at " + Ms(ms) + " comes sooner than a note can fall (" + Ms(kNoteLeadMs) +
                                "): it reaches its receptor at " + Ms(kNoteLeadMs));
                if (hold < 0) clamped.Add("note at " + Ms(ms) + " has a negative hold length: it plays as a tap");
                // Clamping can make notes collide: 100 ms and 1000 ms both become 1960 ms, a gap
                // of 0 for the second pass to report.
                lanes[static_cast<int>(entry[1])].push_back({std::max(ms, kNoteLeadMs), std::max(hold, 0.0)});
            }
        }
    }
    Lines badly(found.badly);
    const double songMs = trackMs >= 0 ? trackMs : lastMs;
    const char* songIs = trackMs >= 0 ? "the tracks" : "the chart";
    static const char* kLaneNames[4] = {"left", "down", "up", "right"};
    for (int lane = 0; lane < 4; ++lane) {
        auto& notes = lanes[lane];
        std::stable_sort(notes.begin(), notes.end(), [](const LaneNote& a, const LaneNote& b) { return a.ms < b.ms; });
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const LaneNote& n = notes[i];
            if (n.holdMs > songMs)
                badly.Add("hold at " + Ms(n.ms) + " lasts " + Ms(n.holdMs) + ", longer than " + songIs + " (" +
                          Ms(songMs) + ")");
            if (trackMs >= 0 && n.ms > trackMs)
                badly.Add("note at " + Ms(n.ms) + " comes after the end of the tracks (" + Ms(trackMs) +
                          "): it never plays");
            if (i == 0) continue;
            const LaneNote& before = notes[i - 1];
            // A hold at 2000 ms lasting 1000 ms keeps its lane until 3150 ms: a note at 3100 is
            // reported, one at 3150 is not.
            if (before.holdMs > 0 && n.ms < before.ms + before.holdMs + kAfterHoldMs)
                badly.Add(std::string(kLaneNames[lane]) + " note at " + Ms(n.ms) + " comes during or right after the hold at " +
                          Ms(before.ms) + " (the lane needs " + Ms(kAfterHoldMs) + " after a hold)");
            else if (n.ms - before.ms < kSameLaneGapMs)
                badly.Add(std::string(kLaneNames[lane]) + " note at " + Ms(n.ms) + " is " + Ms(n.ms - before.ms) +
                          " after the one before it: too close to hit both (" + Ms(kSameLaneGapMs) + " needed)");
        }
    }
    return found;
}

}  // namespace data
