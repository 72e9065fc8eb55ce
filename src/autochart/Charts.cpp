#include "autochart/Charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace autochart {
namespace {

struct Rules {
    int deepest;          // the finest grid kept: 0 beats, 1 eighths, 2 sixteenths
    float weakest;        // onsets weaker than this are left out
    float leastTonal;     // and those with less of one pitch in them than this
    float leastBass;      // and those below any sung note (a kick, a bass note) weaker than this
    double holdBeats;     // a sound this long (in beats) becomes a hold
};

Rules RulesFor(Level level) {
    switch (level) {
        case Level::Easy: return {0, 0.38f, 0.2f, 0.6f, 1.9};
        case Level::Normal: return {1, 0.33f, 0.2f, 0.6f, 1.4};
        default: return {2, 0.28f, 0.2f, 0.6f, 0.9};
    }
}

// A hold is cut no shorter than this to make room for a note after it, in beats.
constexpr double kShortestHoldBeats = 0.5;
// A note sounding on this long (in beats) has the accompaniment under it.
constexpr double kSoundsOnBeats = 0.9;
// Phrases are this many bars; of each two, the sparser goes to the opponent.
constexpr int kPhraseBars = 4;

// An onset on the grid.
struct Placed {
    double ms = 0;        // the grid point's time
    std::size_t beat = 0; // the beat it is in
    int level = 0;        // 0 on the beat, 1 on an eighth, 2 on a sixteenth
    float strength = 0;
    float pitch = 0;
    float tonal = 0;
    bool bass = false;
    double sustainMs = 0;
};

std::vector<Placed> OnGrid(const Analysis& a) {
    std::vector<Placed> out;
    const auto& beats = a.beats;
    if (beats.size() < 2) return out;
    for (const Onset& o : a.onsets) {
        auto it = std::upper_bound(beats.begin(), beats.end(), o.ms);
        std::size_t i = it == beats.begin() ? 0 : std::size_t(it - beats.begin()) - 1;
        if (i + 1 >= beats.size()) i = beats.size() - 2;
        const double span = beats[i + 1] - beats[i];
        long k = std::lround((o.ms - beats[i]) / (span / 4));
        if (k < 0) k = 0;
        if (k >= 4) {
            if (i + 2 < beats.size() || k == 4) {
                i += 1;
                k = 0;
            } else {
                continue;
            }
        }
        const double step = (i + 1 < beats.size() ? beats[i + 1] - beats[i] : span) / 4;
        Placed p;
        p.ms = beats[i] + k * step;
        p.beat = i;
        p.level = k == 0 ? 0 : k == 2 ? 1 : 2;
        p.strength = o.strength;
        p.pitch = o.pitch;
        p.tonal = o.tonal;
        p.bass = o.bass;
        p.sustainMs = o.sustainMs + (o.ms - p.ms);
        if (!out.empty() && std::lround(out.back().ms) == std::lround(p.ms)) {
            Placed& same = out.back();  // two onsets on one grid point: one note, the stronger
            if (p.strength > same.strength) {
                same.strength = p.strength;
                same.pitch = p.pitch;
                same.tonal = p.tonal;
                same.bass = p.bass;
            }
            same.sustainMs = std::max(same.sustainMs, p.sustainMs);
            continue;
        }
        out.push_back(p);
    }
    return out;
}

// The section (bar) of a beat: a pickup bar before the first downbeat if
// the song starts with one, then one every four beats.
std::size_t BarOf(std::size_t beat, std::size_t downbeat) {
    const std::size_t pickup = downbeat > 0 ? 1 : 0;
    return beat < downbeat ? 0 : pickup + (beat - downbeat) / 4;
}

// The player's last note on each lane, to keep the receptor's rules.
class LanePlanner {
public:
    LanePlanner(double beatMs, std::vector<std::vector<Entry>>& bars)
        : shortestHold_(int(std::lround(beatMs * kShortestHoldBeats))), bars_(bars) {}

    bool Free(int lane, int ms) const {
        const Entry* last = Last(lane);
        if (!last) return true;
        if (ms - last->ms < kLaneGapMs) return false;
        return last->holdMs <= 0 || ms >= last->ms + last->holdMs + kAfterHoldMs;
    }
    // The hold last on `lane` can be cut short enough for a note at `ms`.
    bool CanCut(int lane, int ms) const {
        const Entry* last = Last(lane);
        return last && last->holdMs > 0 && ms - last->ms >= kLaneGapMs &&
               ms - kAfterHoldMs - last->ms >= shortestHold_;
    }
    void Cut(int lane, int ms) {
        Entry& last = bars_[last_[lane].bar][last_[lane].index];
        last.holdMs = ms - kAfterHoldMs - last.ms;
    }
    // The note just added to the end of `bar`.
    void Placed(int lane, std::size_t bar) { last_[lane] = {bar, bars_[bar].size() - 1, true}; }

private:
    const Entry* Last(int lane) const {
        return last_[lane].set ? &bars_[last_[lane].bar][last_[lane].index] : nullptr;
    }
    struct Where {
        std::size_t bar = 0, index = 0;
        bool set = false;
    };
    int shortestHold_;
    std::vector<std::vector<Entry>>& bars_;
    Where last_[4];
};

// The lanes the contour asks for after `from`, the best first: a rise to
// the right (two lanes for a leap), a fall to the left, a repeat on the same
// lane or, failing that, beside it.
std::vector<int> ContourLanes(int from, float step) {
    int target = from;
    if (step >= 0.5f) target = from + (step >= 5 ? 2 : 1);
    if (step <= -0.5f) target = from - (step <= -5 ? 2 : 1);
    target = std::clamp(target, 0, 3);
    std::vector<int> order{0, 1, 2, 3};
    auto side = [&](int lane) {  // 0: the contour's own side, 1: the other
        if (step >= 0.5f) return lane > from || (from == 3 && lane == 3) ? 0 : 1;
        if (step <= -0.5f) return lane < from || (from == 0 && lane == 0) ? 0 : 1;
        return 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (side(a) != side(b)) return side(a) < side(b);
        const int da = std::abs(a - target), db = std::abs(b - target);
        if (da != db) return da < db;
        return a > b;
    });
    return order;
}

}  // namespace

const char* LevelFile(Level level) {
    switch (level) {
        case Level::Easy: return "easy";
        case Level::Normal: return "normal";
        default: return "hard";
    }
}

int Chart::PlayerNotes() const {
    int n = 0;
    for (const Section& s : sections)
        if (s.player) n += int(s.entries.size());
    return n;
}

int Chart::Entries() const {
    int n = 0;
    for (const Section& s : sections) n += int(s.entries.size());
    return n;
}

Chart MakeChart(const Analysis& a, Level level) {
    Chart chart;
    chart.tempo = a.tempo;
    const std::vector<Placed> all = OnGrid(a);
    if (all.empty()) return chart;
    const Rules rules = RulesFor(level);
    const double beatMs = a.tempo > 0 ? 60000.0 / a.tempo : 500;
    const std::size_t downbeat = a.firstDownbeat;
    const std::size_t bars = BarOf(a.beats.size() - 1, downbeat) + 1;
    chart.sections.resize(bars);

    // Who sings each bar: phrases of four bars, in pairs; the sparser of a
    // pair goes to the opponent (the first on a tie, as a call before its
    // answer), and so does any bar with a note too early to fall.
    std::vector<double> busy(bars, 0);
    for (const Placed& p : all) busy[BarOf(p.beat, downbeat)] += p.strength;
    const std::size_t first = downbeat > 0 ? 1 : 0;  // the pickup bar is the opponent's
    for (std::size_t phrase = first; phrase < bars; phrase += 2 * kPhraseBars) {
        double one = 0, two = 0;
        for (std::size_t b = phrase; b < std::min(bars, phrase + kPhraseBars); ++b) one += busy[b];
        for (std::size_t b = phrase + kPhraseBars; b < std::min(bars, phrase + 2 * kPhraseBars); ++b) two += busy[b];
        const bool secondIsPlayer = phrase + kPhraseBars >= bars || two >= one;
        for (std::size_t b = phrase; b < std::min(bars, phrase + 2 * kPhraseBars); ++b)
            chart.sections[b].player = (b >= phrase + kPhraseBars) == secondIsPlayer;
        if (phrase + kPhraseBars >= bars)  // a phrase with no partner is the player's
            for (std::size_t b = phrase; b < bars; ++b) chart.sections[b].player = true;
    }
    for (const Placed& p : all)
        if (p.ms < kFirstNoteMs + 0.5) chart.sections[BarOf(p.beat, downbeat)].player = false;

    // The notes this level keeps.
    // While a pitched note sounds on, weaker onsets under it are the
    // accompaniment's, not the melody's: they are left out.
    std::vector<const Placed*> kept;
    double heldUntil = -1;
    float heldStrength = 0;
    for (const Placed& p : all) {
        if (!(p.level <= rules.deepest && p.strength >= rules.weakest && p.tonal >= rules.leastTonal &&
              (!p.bass || p.strength >= rules.leastBass)))
            continue;
        if (p.ms < heldUntil && p.strength < heldStrength) continue;
        kept.push_back(&p);
        if (p.pitch > 0 && p.sustainMs >= kSoundsOnBeats * beatMs) {
            heldUntil = p.ms + p.sustainMs - beatMs / 4;
            heldStrength = p.strength;
        }
    }

    // Lanes along the contour, one side's run at a time.
    std::vector<std::vector<Entry>> entries(bars);
    LanePlanner lanes(beatMs, entries);
    std::size_t runStart = 0;
    int lane = 1;
    float lastPitch = 0;
    bool lastPlayer = false;
    auto runHeight = [&](std::size_t from, float pitch) {  // where a pitch sits in its run, 0..3
        float lo = 1e9f, hi = -1e9f;
        const bool player = chart.sections[BarOf(kept[from]->beat, downbeat)].player;
        for (std::size_t j = from; j < kept.size(); ++j) {
            if (chart.sections[BarOf(kept[j]->beat, downbeat)].player != player) break;
            if (kept[j]->pitch <= 0) continue;
            lo = std::min(lo, kept[j]->pitch);
            hi = std::max(hi, kept[j]->pitch);
        }
        if (pitch <= 0 || hi <= lo) return 1;
        return std::clamp(int((pitch - lo) * 4 / (hi - lo + 1e-3f)), 0, 3);
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Placed& p = *kept[i];
        const std::size_t bar = BarOf(p.beat, downbeat);
        const bool player = chart.sections[bar].player;
        Entry e;
        e.ms = int(std::lround(p.ms));
        if (p.sustainMs >= rules.holdBeats * beatMs) {
            // Held to the sixteenth, and let go a sixteenth before the next note.
            const double step = beatMs / 4;
            double held = std::floor(p.sustainMs / step) * step;
            if (i + 1 < kept.size()) held = std::min(held, kept[i + 1]->ms - p.ms - step);
            if (held >= rules.holdBeats * beatMs - step) e.holdMs = int(std::lround(held));
        }
        const bool newRun = i == 0 || player != lastPlayer;
        std::vector<int> wanted;
        if (newRun) {
            runStart = i;
            wanted = ContourLanes(runHeight(runStart, p.pitch), 0);
        } else {
            const float step = p.pitch > 0 && lastPitch > 0 ? p.pitch - lastPitch : 0;
            wanted = ContourLanes(lane, step);
        }
        if (!player) {
            e.lane = wanted.front();
            entries[bar].push_back(e);
        } else {
            int chosen = -1;
            bool cut = false;
            for (int l : wanted)
                if (lanes.Free(l, e.ms)) {
                    chosen = l;
                    break;
                }
            if (chosen < 0)
                for (int l : wanted)
                    if (lanes.CanCut(l, e.ms)) {
                        chosen = l;
                        cut = true;
                        break;
                    }
            if (chosen < 0) continue;  // every lane is still busy: the note is left out
            if (cut) lanes.Cut(chosen, e.ms);
            e.lane = chosen;
            entries[bar].push_back(e);
            lanes.Placed(chosen, bar);
        }
        lane = e.lane;
        if (p.pitch > 0) lastPitch = p.pitch;
        lastPlayer = player;
    }
    // No hold outlasts the song.
    const int endMs = int(a.lengthMs);
    for (std::size_t b = 0; b < bars; ++b) {
        for (Entry& e : entries[b])
            if (e.holdMs > 0 && e.ms + e.holdMs > endMs) e.holdMs = std::max(0, endMs - e.ms);
        chart.sections[b].entries = std::move(entries[b]);
    }
    return chart;
}

std::string ChartJson(const Chart& chart, const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    const int bpm = int(std::lround(chart.tempo));
    std::string out = "{\"song\": {\n";
    out += "  \"song\": " + quoted + ",\n";
    out += "  \"bpm\": " + std::to_string(bpm) + ",\n";
    out += "  \"needsVoices\": false,\n  \"speed\": 2,\n  \"player1\": \"bf\",\n  \"player2\": \"dad\",\n";
    out += "  \"sections\": " + std::to_string(chart.sections.size()) + ",\n";
    out += "  \"sectionLengths\": [],\n  \"validScore\": true,\n  \"notes\": [\n";
    for (std::size_t i = 0; i < chart.sections.size(); ++i) {
        const Section& s = chart.sections[i];
        std::string list;
        for (const Entry& e : s.entries) {
            if (!list.empty()) list += ", ";
            list += "[" + std::to_string(e.ms) + ", " + std::to_string(e.lane) + ", " + std::to_string(e.holdMs) + "]";
        }
        out += std::string("    {\"mustHitSection\": ") + (s.player ? "true" : "false") +
               ", \"typeOfSection\": 0, \"lengthInSteps\": 16, \"bpm\": " + std::to_string(bpm) +
               ", \"changeBPM\": false, \"altAnim\": false,\n     \"sectionNotes\": [" + list + "]}";
        out += i + 1 < chart.sections.size() ? ",\n" : "\n";
    }
    out += "  ]\n}}\n";
    return out;
}

}  // namespace autochart
