// The three charts of a song, from its melody: one section per bar, owned by
// whoever sings that bar; an entry for each sung note the difficulty keeps.
#include <cmath>
#include <cstdio>
#include <string>

#include "Song.h"
#include "Style.h"

namespace songgen {
namespace {

// Up to two decimals with no trailing zeros: 1.6 stays "1.6" and 500 becomes "500". The fixed
// format always has a point, which stops the stripping before it reaches the zeros of a whole
// number.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100.0) / 100.0);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 rounds to "-0.00" and is stripped to "-0".
    if (s == "-0") s = "0";
    return s;
}

struct Rules {
    int maxLevel;       // which player notes stay
    double holdBeats;   // shortest sung note that becomes a hold
    bool doubles;       // strong notes on two lanes
};

// A player note sung for 1.5 beats is a hold on Normal and Hard but a tap on Easy.
Rules RulesFor(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return {0, 1.9, false};
        case Difficulty::Hard: return {2, 0.6, true};
        default: return {1, 1.4, false};
    }
}

}  // namespace

// Walks the melody once, with `next` carried from bar to bar, so the notes must be sorted by beat
// and `playerBar` needs an entry for each bar.
std::string WriteChart(const Composition& song, Difficulty difficulty) {
    const Rules rules = RulesFor(difficulty);
    const int week = song.desc.week;
    std::string out;
    out += "{\"song\": {\n";
    out += "  \"song\": \"" + song.desc.id + "\",\n";
    out += "  \"bpm\": " + std::to_string(song.desc.tempo) + ",\n";
    out += "  \"needsVoices\": true,\n";
    // Week 2 on Hard gives 1.6 + 0.4 + 0.3 = 2.3.
    out += "  \"speed\": " + Number(1.6 + 0.2 * week + (difficulty == Difficulty::Hard ? 0.3 : 0.0)) + ",\n";
    out += "  \"player1\": \"bf\",\n";
    out += std::string("  \"player2\": \"") + OpponentName(week) + "\",\n";
    out += "  \"sections\": " + std::to_string(song.bars) + ",\n";
    out += "  \"sectionLengths\": [],\n";
    out += "  \"validScore\": true,\n";
    out += "  \"notes\": [\n";
    size_t next = 0;
    for (int bar = 0; bar < song.bars; ++bar) {
        bool player = song.playerBar[bar];
        std::string entries;
        auto add = [&](double ms, int lane, double hold) {
            if (!entries.empty()) entries += ", ";
            entries += "[" + Number(ms) + ", " + std::to_string(lane) + ", " + Number(hold) + "]";
        };
        // A note belongs to the bar it starts in, even if it is held past the end: beat 3.75 goes
        // to bar 0 and beat 4 to bar 1.
        while (next < song.melody.size() && song.melody[next].beat < (bar + 1) * 4.0) {
            const MelodyNote& n = song.melody[next++];
            // Only the player's notes are thinned out; the opponent's part is the same on every
            // difficulty. `next` has already moved on, so a skipped note is not met again.
            if (n.player && n.level > rules.maxLevel) continue;
            double hold = n.sungBeats >= rules.holdBeats ? song.BeatToMs(n.sungBeats) : 0.0;
            add(song.BeatToMs(n.beat), n.lane, hold);
            if (n.player && rules.doubles && n.accent) {
                // Lanes 0 and 3 swap, as do 1 and 2, so the second note never falls on the lane of
                // the first.
                static const int across[4] = {3, 2, 1, 0};  // the mirror lane
                add(song.BeatToMs(n.beat), across[n.lane], hold);
            }
        }
        out += "    {\"mustHitSection\": ";
        out += player ? "true" : "false";
        out += ", \"typeOfSection\": 0, \"lengthInSteps\": 16, \"bpm\": " + std::to_string(song.desc.tempo) +
               ", \"changeBPM\": false, \"altAnim\": false,\n     \"sectionNotes\": [" + entries + "]}";
        // JSON allows no comma after the last element.
        out += bar + 1 < song.bars ? ",\n" : "\n";
    }
    out += "  ]\n}}\n";
    return out;
}

}  // namespace songgen
