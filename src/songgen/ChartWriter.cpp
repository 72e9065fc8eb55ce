// The three charts of a song, from its melody: one section per bar, owned by
// whoever sings that bar; an entry for each sung note the difficulty keeps,
// on a lane the player can take it on.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "songgen/Song.h"
#include "songgen/Style.h"

namespace songgen {
namespace {

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100.0) / 100.0);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

struct Rules {
    int maxLevel;       // which player notes stay
    double holdBeats;   // shortest sung note that becomes a hold
    bool doubles;       // strong notes on two lanes
};

Rules RulesFor(const SongDescription& desc, Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return {0, HoldBeats(desc, d), false};
        case Difficulty::Hard: return {2, HoldBeats(desc, d), true};
        default: return {1, HoldBeats(desc, d), false};
    }
}

double Rounded(double ms) { return std::round(ms * 100.0) / 100.0; }

// A hold is cut no shorter than this to make room for the note after it.
constexpr double kShortestCutHoldBeats = 0.5;

// Places the player's notes of one chart lane by lane.
class LanePlanner {
public:
    LanePlanner(const Composition& song, std::vector<ChartNote>& out) : song_(song), out_(out) {}

    bool Free(int lane, double ms) const {
        int last = last_[lane];
        return last < 0 || LaneFreeFor(out_[last].ms, out_[last].holdMs, ms);
    }

    // The hold on `lane` can end early enough for a note at `ms`.
    bool CanCut(int lane, double ms) const {
        int last = last_[lane];
        if (last < 0 || out_[last].holdMs <= 0 || ms - out_[last].ms < kLaneGapMs) return false;
        return CutLength(last, ms) >= song_.BeatToMs(kShortestCutHoldBeats);
    }

    void Cut(int lane, double ms) { out_[last_[lane]].holdMs = CutLength(last_[lane], ms); }

    void Add(const ChartNote& note) {
        last_[note.lane] = int(out_.size());
        out_.push_back(note);
    }

private:
    double CutLength(int index, double ms) const {
        return std::floor((ms - kAfterHoldMs - out_[index].ms) * 100.0 + 1e-6) / 100.0;
    }

    const Composition& song_;
    std::vector<ChartNote>& out_;
    int last_[4] = {-1, -1, -1, -1};
};

// The heights (0 lowest .. 3) the contour allows after a note at `from`, the
// best first: a rise goes higher, a fall lower, a repeat stays.
std::vector<int> ContourHeights(int from, int step, int height) {
    int target = height;
    std::vector<int> allowed;
    if (from < 0) {
        for (int h = 0; h < 4; ++h) allowed.push_back(h);
    } else if (step == 0) {
        return {from};
    } else if (step > 0) {
        if (target <= from) target = std::min(3, from + 1);
        for (int h = from + 1; h < 4; ++h) allowed.push_back(h);
        if (from == 3) allowed.push_back(3);
    } else {
        if (target >= from) target = std::max(0, from - 1);
        for (int h = 0; h < from; ++h) allowed.push_back(h);
        if (from == 0) allowed.push_back(0);
    }
    std::stable_sort(allowed.begin(), allowed.end(), [&](int a, int b) {
        int da = std::abs(a - target), db = std::abs(b - target);
        if (da != db) return da < db;
        return from >= 0 && std::abs(a - from) < std::abs(b - from);  // then the smaller step
    });
    return allowed;
}

}  // namespace

double HoldBeats(const SongDescription& desc, Difficulty difficulty) {
    // The tutorial holds only the notes its voice sustains: the longest in
    // easy and normal, every sustained one in hard. Elsewhere hard holds every
    // note sung for more than a short beat.
    const bool tutorial = desc.week == 0;
    switch (difficulty) {
        case Difficulty::Easy: return 1.9;
        case Difficulty::Normal: return tutorial ? 1.9 : 1.4;
        default: return tutorial ? 0.9 : 0.6;
    }
}

std::vector<ChartNote> ChartNotes(const Composition& song, Difficulty difficulty) {
    const Rules rules = RulesFor(song.desc, difficulty);
    std::vector<ChartNote> out;
    LanePlanner lanes(song, out);
    int fromHeight = -1;  // the last placed note of this phrase
    int fromMidi = 0;
    for (size_t i = 0; i < song.melody.size(); ++i) {
        const MelodyNote& n = song.melody[i];
        if (i == 0 || n.player != song.melody[i - 1].player) fromHeight = -1;  // a new phrase
        ChartNote note;
        note.ms = Rounded(song.BeatToMs(n.beat));
        note.holdMs = n.sungBeats >= rules.holdBeats ? Rounded(song.BeatToMs(n.sungBeats)) : 0.0;
        note.melodyIndex = int(i);
        note.player = n.player;
        if (!n.player) {  // the opponent's cues sit on the melody's own lanes
            note.lane = n.lane;
            out.push_back(note);
            continue;
        }
        if (n.level > rules.maxLevel) continue;

        // The contour's lanes first, then any lane, nearest the note's height
        // first: hard keeps every note it can, the easier charts only their
        // holds and leave a short note out instead.
        std::vector<int> wanted = ContourHeights(fromHeight, n.midi - fromMidi, n.height);
        std::vector<int> any = ContourHeights(-1, 0, wanted.front());
        int height = -1;
        bool cut = false;
        auto pick = [&](const std::vector<int>& heights) {
            for (int h : heights)
                if (lanes.Free(kLaneByHeight[h], note.ms)) {
                    height = h;
                    return true;
                }
            for (int h : heights)
                if (lanes.CanCut(kLaneByHeight[h], note.ms)) {
                    height = h;
                    cut = true;
                    return true;
                }
            return false;
        };
        const bool keep = difficulty == Difficulty::Hard || note.holdMs > 0;
        if (!pick(wanted) && !(keep && pick(any))) continue;
        note.lane = kLaneByHeight[height];
        if (cut) lanes.Cut(note.lane, note.ms);
        lanes.Add(note);
        fromHeight = height;
        fromMidi = n.midi;

        if (rules.doubles && n.accent) {
            static const int across[4] = {3, 2, 1, 0};  // the mirror lane
            ChartNote second = note;
            second.lane = across[note.lane];
            second.second = true;
            if (lanes.Free(second.lane, note.ms)) lanes.Add(second);
        }
    }
    return out;
}

namespace {

// A JSON string literal of `text` (UTF-8 kept as it is).
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string WriteChart(const Composition& song, Difficulty difficulty) {
    const int week = song.desc.week;
    std::string out;
    out += "{\"song\": {\n";
    // The song's display name: what the game shows and keys its events on.
    out += "  \"song\": " + JsonString(song.desc.name) + ",\n";
    out += "  \"bpm\": " + std::to_string(song.desc.tempo) + ",\n";
    out += "  \"needsVoices\": true,\n";
    out += "  \"speed\": " + Number(1.6 + 0.2 * week + (difficulty == Difficulty::Hard ? 0.3 : 0.0)) + ",\n";
    out += "  \"player1\": \"bf\",\n";
    out += std::string("  \"player2\": \"") + OpponentName(week) + "\",\n";
    out += "  \"sections\": " + std::to_string(song.bars) + ",\n";
    out += "  \"sectionLengths\": [],\n";
    out += "  \"validScore\": true,\n";
    out += "  \"notes\": [\n";
    const std::vector<ChartNote> notes = ChartNotes(song, difficulty);
    size_t next = 0;
    for (int bar = 0; bar < song.bars; ++bar) {
        bool player = song.playerBar[bar];
        std::string entries;
        for (; next < notes.size() && song.melody[notes[next].melodyIndex].beat < (bar + 1) * 4.0; ++next) {
            const ChartNote& n = notes[next];
            if (!entries.empty()) entries += ", ";
            entries += "[" + Number(n.ms) + ", " + std::to_string(n.lane) + ", " + Number(n.holdMs) + "]";
        }
        out += "    {\"mustHitSection\": ";
        out += player ? "true" : "false";
        out += ", \"typeOfSection\": 0, \"lengthInSteps\": 16, \"bpm\": " + std::to_string(song.desc.tempo) +
               ", \"changeBPM\": false, \"altAnim\": false,\n     \"sectionNotes\": [" + entries + "]}";
        out += bar + 1 < song.bars ? ",\n" : "\n";
    }
    out += "  ]\n}}\n";
    return out;
}

}  // namespace songgen
