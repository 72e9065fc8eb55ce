// Reading simfiles: the tag text, the timing tags, the note data, and the
// choice of a chart for each of the game's difficulties.
#include "data/Simfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "data/ChartCheck.h"

namespace data {
namespace {

// ---------------------------------------------------------------- the text

struct Tag {
    // Names are compared in upper case, so "#Bpms" and "#BPMS" are the same tag to the code below.
    std::string name;                 // upper case
    std::vector<std::string> params;  // split at unescaped ':'
    // Puts the parts back together with their colons, for tags whose value is one text:
    // "#TITLE:A:B;" splits into "A" and "B" and gives "A:B" again. Without parameters the result
    // is empty.
    std::string Value() const {
        std::string out;
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i) out += ':';
            out += params[i];
        }
        return out;
    }
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// True when position `i` starts a line (only blanks before it on its line).
bool AtLineStart(std::string_view text, std::size_t i) {
    // Walks back over blanks only. Reaching a line break or the start of the text means a line
    // start; any other character ends the search at once.
    while (i > 0) {
        const char c = text[i - 1];
        if (c == '\n' || c == '\r') return true;
        if (c != ' ' && c != '\t') return false;
        --i;
    }
    return true;
}

// Splits the text into tags in one pass, keeping the file's order, which later decides which chart
// a tag belongs to. Comments are dropped inside and outside tags, and a tag cut off by the end of
// the text is still kept with what it has.
std::vector<Tag> ReadTags(std::string_view text) {
    // A UTF-8 byte order mark is dropped before the scan.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    std::vector<Tag> tags;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipComment = [&] {
        while (i < n && text[i] != '\n') ++i;
    };
    while (i < n) {
        // Between tags: everything up to the next '#' is ignored.
        if (text[i] == '/' && i + 1 < n && text[i + 1] == '/') {
            skipComment();
            continue;
        }
        if (text[i] != '#') {
            ++i;
            continue;
        }
        ++i;
        Tag tag;
        std::string name;
        bool inName = true;
        std::string param;
        while (i < n) {
            const char c = text[i];
            // A comment within a tag is skipped up to its line break, not past it, so note rows on
            // both sides of it stay apart.
            if (c == '/' && i + 1 < n && text[i + 1] == '/') {
                skipComment();
                continue;
            }
            // An escaped character is taken as it is, before the tests below see it: "\:" does not
            // split the value and "\;" does not end the tag.
            if (c == '\\' && i + 1 < n) {
                (inName ? name : param) += text[i + 1];
                i += 2;
                continue;
            }
            if (c == ';') {
                ++i;
                break;
            }
            // The '#' is not consumed here, so the outer loop finds it again and begins the next
            // tag with it. A '#' in the middle of a line stays part of the value.
            if (c == '#' && AtLineStart(text, i)) break;  // a tag whose ';' is missing
            if (c == ':') {
                // The first ':' only ends the name; each later one closes a parameter. The clear
                // gives the moved-from string a known empty state before it is filled again.
                if (inName) inName = false;
                else tag.params.push_back(std::move(param)), param.clear();
                ++i;
                continue;
            }
            (inName ? name : param) += c;
            ++i;
        }
        // The last parameter has no ':' after it, so it is added here. "#A;" therefore has no
        // parameters, while "#A:;" has one empty parameter.
        if (!inName) tag.params.push_back(std::move(param));
        tag.name = Upper(Trim(name));
        if (!tag.name.empty()) tags.push_back(std::move(tag));
    }
    return tags;
}

// Accepts the text only when all of it, apart from blanks around it, is one finite number: "12x",
// "inf" and an empty text fail. On failure `out` keeps its value, so callers set their own
// default.
bool ParseNumber(std::string_view s, double& out) {
    const std::string t = Trim(s);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// "b=v,b=v,..." (entries that are not two numbers are skipped).
std::vector<std::pair<double, double>> ParsePairs(std::string_view s) {
    std::vector<std::pair<double, double>> out;
    std::size_t from = 0;
    // The test is <= so that an empty last item is also visited; it has no '=' and is skipped.
    // After the last item `from` is size + 1, which ends the loop.
    while (from <= s.size()) {
        std::size_t to = s.find(',', from);
        if (to == std::string_view::npos) to = s.size();
        const std::string_view item = s.substr(from, to - from);
        const std::size_t eq = item.find('=');
        double b = 0, v = 0;
        if (eq != std::string_view::npos && ParseNumber(item.substr(0, eq), b)) {
            std::string_view rest = item.substr(eq + 1);
            // Later fields ("b=v=x") are not ours.
            if (const std::size_t more = rest.find('='); more != std::string_view::npos) rest = rest.substr(0, more);
            if (ParseNumber(rest, v)) out.emplace_back(b, v);
        }
        from = to + 1;
    }
    return out;
}

// ---------------------------------------------------------------- timing

struct TimingTags {
    // The values stay raw text until Timing::Build. An empty optional means the tag was absent,
    // which is not the same as a tag with an empty value.
    std::optional<std::string> offset, bpms, stops, delays, warps, fakes;
    bool Any() const { return offset || bpms || stops || delays || warps || fakes; }
};

// Stores the value if the tag is about timing and returns false otherwise. A repeated tag replaces
// the earlier value. Delays, warps and fakes are taken only when `ssc` is set.
bool TakeTimingTag(const Tag& tag, TimingTags& t, bool ssc) {
    const std::string v = tag.Value();
    if (tag.name == "OFFSET") t.offset = v;
    else if (tag.name == "BPMS") t.bpms = v;
    else if (tag.name == "STOPS" || tag.name == "FREEZES") t.stops = v;
    else if (ssc && tag.name == "DELAYS") t.delays = v;
    else if (ssc && tag.name == "WARPS") t.warps = v;
    else if (ssc && tag.name == "FAKES") t.fakes = v;
    else return false;
    return true;
}

using Ranges = std::vector<std::pair<double, double>>;  // [from, to), sorted, merged

// Gives the sorted, disjoint form that InRanges depends on: [8,10), [4,8), [12,13) becomes [4,10),
// [12,13).
Ranges Merge(Ranges r) {
    // Ranges that are empty or run backwards go first; written as a negated test, it also removes
    // ranges with a NaN bound.
    r.erase(std::remove_if(r.begin(), r.end(), [](const auto& p) { return !(p.second > p.first); }), r.end());
    std::sort(r.begin(), r.end());
    Ranges out;
    for (const auto& p : r) {
        // Touching ranges are joined too. The max keeps the longer end when one range lies inside
        // another.
        if (!out.empty() && p.first <= out.back().second) out.back().second = std::max(out.back().second, p.second);
        else out.push_back(p);
    }
    return out;
}

// Finds the last range that starts at or before the beat and tests only that one, which is enough
// because the ranges do not overlap. The end is exclusive.
bool InRanges(const Ranges& r, double beat) {
    auto it = std::upper_bound(r.begin(), r.end(), beat, [](double b, const auto& p) { return b < p.first; });
    if (it == r.begin()) return false;
    --it;
    return beat >= it->first && beat < it->second;
}

// The time of any beat: the beats cut into pieces of one rate (a tempo, or
// none inside a warp), with each piece's start time summed once from whole
// pieces, so a time is one sum plus one part of a piece.
class Timing {
public:
    // Turns the tag texts into lookup tables. Only a missing tempo makes it fail; entries that do
    // not parse are skipped. The order matters: the tempos come first because negative stops are
    // measured with them, and all warps must be merged before the pieces are cut.
    bool Build(const TimingTags& tags, bool oldWarps, std::string& error) {
        offset_ = 0;
        if (tags.offset && !ParseNumber(*tags.offset, offset_)) offset_ = 0;
        auto bpms = tags.bpms ? ParsePairs(*tags.bpms) : std::vector<std::pair<double, double>>{};
        // A tempo of zero would mean endless beats and a division by zero below.
        bpms.erase(std::remove_if(bpms.begin(), bpms.end(), [](const auto& p) { return p.second == 0; }), bpms.end());
        if (bpms.empty()) {
            error = "it gives no tempo (#BPMS)";
            return false;
        }
        // The sort must be stable, because the step after it relies on entries at the same beat
        // still standing in written order.
        std::stable_sort(bpms.begin(), bpms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // One tempo per beat: the last one written at a beat wins.
        std::vector<std::pair<double, double>> tempo;
        for (const auto& p : bpms) {
            if (!tempo.empty() && tempo.back().first == p.first) tempo.back().second = p.second;
            else tempo.push_back(p);
        }
        // The first tempo is stretched back to beat 0 if it starts later, so the beats before it
        // have a rate. A start before beat 0 is kept.
        tempo.front().first = std::min(tempo.front().first, 0.0);

        Ranges warps;
        // A negative tempo: its beats take no time.
        for (std::size_t i = 0; i < tempo.size(); ++i)
            if (tempo[i].second < 0) {
                // A negative tempo lasts until the next tempo change; the last one has no end, so
                // its warp runs to infinity.
                const double end = i + 1 < tempo.size() ? tempo[i + 1].first : HUGE_VAL;
                warps.emplace_back(tempo[i].first, end);
            }
        // Returns the tempo with its sign, so callers take the absolute value. A beat before the
        // first tempo gets the first one.
        auto tempoAt = [&](double beat) {
            auto it = std::upper_bound(tempo.begin(), tempo.end(), beat,
                                       [](double b, const auto& p) { return b < p.first; });
            return it == tempo.begin() ? tempo.front().second : std::prev(it)->second;
        };
        // The number is a length in beats, or in old files the beat to land on if it lies after
        // the start. "10=14" gives [10,14) in an old file and [10,24) in a newer one.
        if (tags.warps)
            for (const auto& [b, v] : ParsePairs(*tags.warps)) warps.emplace_back(b, oldWarps && v > b ? v : b + v);
        stops_.clear();
        if (tags.stops)
            for (const auto& [b, s] : ParsePairs(*tags.stops)) {
                if (s >= 0) {
                    stops_.emplace_back(b, s);
                    continue;
                }
                // A negative stop: the beats its length covers at the tempo in force.
                const double bpm = std::abs(tempoAt(b));
                // For example, a stop of -0.5 seconds at 120 beats per minute covers 0.5 * 120 /
                // 60 = 1 beat, so the warp is [b, b+1).
                warps.emplace_back(b, b + -s * bpm / 60.0);
            }
        delays_.clear();
        if (tags.delays)
            for (const auto& [b, s] : ParsePairs(*tags.delays))
                if (s > 0) delays_.emplace_back(b, s);
        // The warps from negative tempos, the warp tag and negative stops can overlap, so they are
        // merged into one list here.
        warps_ = Merge(std::move(warps));
        fakes_.clear();
        if (tags.fakes) {
            Ranges f;
            for (const auto& [b, v] : ParsePairs(*tags.fakes)) f.emplace_back(b, b + v);
            fakes_ = Merge(std::move(f));
        }

        // The pieces: every tempo change and warp end is a cut.
        std::vector<double> cuts;
        for (const auto& p : tempo) cuts.push_back(p.first);
        for (const auto& w : warps_) {
            cuts.push_back(w.first);
            // An endless warp has no end to cut at; an infinite cut would also spoil the sums of
            // the piece times.
            if (std::isfinite(w.second)) cuts.push_back(w.second);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        // A warp may begin before the first tempo. With such cuts removed, the first piece starts
        // exactly at the first tempo's beat.
        cuts.erase(std::remove_if(cuts.begin(), cuts.end(), [&](double c) { return c < tempo.front().first; }),
                   cuts.end());
        pieces_.clear();
        double at = 0;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            // Testing the start of a piece settles the whole piece, since every warp edge and
            // tempo change within range is a cut.
            const double secondsPerBeat = InRanges(warps_, cuts[i]) ? 0.0 : 60.0 / std::abs(tempoAt(cuts[i]));
            pieces_.push_back({cuts[i], at, secondsPerBeat});
            // With "0=120,4=60" the pieces start at 0 s with 0.5 s per beat and at 2 s with 1 s
            // per beat, so beat 6 falls at 2 + 2 * 1 = 4 s.
            if (i + 1 < cuts.size()) at += (cuts[i + 1] - cuts[i]) * secondsPerBeat;
        }
        // The time at beat 0 is the zero the sums start from.
        zero_ = PieceTime(0);

        // Sorted by beat for the binary searches in Seconds. The running sums must be made after
        // this, as they follow the same order.
        std::sort(stops_.begin(), stops_.end());
        std::sort(delays_.begin(), delays_.end());
        stopSums_ = Sums(stops_);
        delaySums_ = Sums(delays_);
        return true;
    }

    // Adds up three parts: the piece time counted from beat 0, the stops passed and the delays
    // passed. Build must have succeeded first, because PieceTime needs at least one piece.
    double Seconds(double beat) const {
        // A positive offset moves everything earlier: with an offset of 0.1, beat 0 is at -0.1 s.
        double t = -offset_ + (PieceTime(beat) - zero_);
        // Stops strictly before the beat; delays up to and including it.
        auto s = std::lower_bound(stops_.begin(), stops_.end(), std::make_pair(beat, -HUGE_VAL));
        // The iterator's position is the number of stops passed, and the sum at that index is
        // their total length.
        t += stopSums_[s - stops_.begin()];
        auto d = std::upper_bound(delays_.begin(), delays_.end(), std::make_pair(beat, HUGE_VAL));
        t += delaySums_[d - delays_.begin()];
        return t;
    }

    // A warp's end is exclusive, so a note on the beat where the warp lands still plays.
    bool Warped(double beat) const { return InRanges(warps_, beat); }
    bool Faked(double beat) const { return InRanges(fakes_, beat); }

private:
    // A stretch of beats at one rate, from its start until the next piece; the last one goes on
    // without end. Inside a warp secondsPerBeat is 0, so the time stands still.
    struct Piece {
        double beat, seconds, secondsPerBeat;
    };

    double PieceTime(double beat) const {
        auto it = std::upper_bound(pieces_.begin(), pieces_.end(), beat,
                                   [](double b, const Piece& p) { return b < p.beat; });
        // A beat before the first piece uses that piece's rate backwards, which gives a time below
        // the piece's start.
        const Piece& p = it == pieces_.begin() ? pieces_.front() : *std::prev(it);
        return p.seconds + (beat - p.beat) * p.secondsPerBeat;
    }

    // Entry k is the total of the first k lengths, so there is one entry more than there are
    // lengths and entry 0 is 0.
    static std::vector<double> Sums(const std::vector<std::pair<double, double>>& v) {
        std::vector<double> out(v.size() + 1, 0.0);
        for (std::size_t i = 0; i < v.size(); ++i) out[i + 1] = out[i] + v[i].second;
        return out;
    }

    // `zero_` is not 0 when the tempos begin before beat 0: starting at beat -4 with 120 beats per
    // minute, beat 0 is 2 s into the sums.
    double offset_ = 0, zero_ = 0;
    std::vector<Piece> pieces_;
    std::vector<std::pair<double, double>> stops_, delays_;
    std::vector<double> stopSums_, delaySums_;
    Ranges warps_, fakes_;
};

// ---------------------------------------------------------------- notes

struct RawNote {
    // `holdMs` starts at 0, as for a tap, and is set only when the hold's end is read.
    double ms, holdMs;
    int lane;
};

std::string Ms(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g ms", ms);
    return buf;
}

// Further than any song lasts (some 11 days): a time beyond it is a fault of the tags.
constexpr double kFarthestMs = 1e9;

// Reads the note data of one chart into `out`, in time order.
bool ReadNotes(std::string_view data, const Timing& timing, SimfileChart& chart, std::string& error) {
    // The hold waiting for its end in one lane. A head that was left out is still open with `kept`
    // false, so its end is used up quietly and not reported as a stray one.
    struct Open {
        bool open = false, kept = false;
        double beat = 0;
        // The index stays valid because `notes` is only appended to while reading; it is sorted
        // after the last measure.
        std::size_t index = 0;  // into `notes` when kept
    };
    std::array<Open, 4> open{};
    std::vector<RawNote> notes;
    int unknownRows = 0;
    std::size_t i = 0;
    const std::size_t n = data.size();
    int measure = 0;
    auto closeAsTap = [&](int lane) { open[lane] = {}; };  // a head without a tail plays as a tap
    int unclosed = 0, strayTails = 0;
    while (i <= n) {
        // One measure: rows up to the next ',' (or the end).
        std::vector<std::array<char, 4>> rows;
        // Any white space separates rows, so line breaks have no meaning of their own.
        while (i < n && data[i] != ',') {
            if (std::isspace(static_cast<unsigned char>(data[i]))) {
                ++i;
                continue;
            }
            // Prefilled with '0', so a row that is too short has empty lanes on its right.
            std::array<char, 4> row{'0', '0', '0', '0'};
            int width = 0;
            while (i < n && data[i] != ',' && !std::isspace(static_cast<unsigned char>(data[i]))) {
                const char c = data[i];
                // A bracketed part is passed over with its closing bracket and does not count as a
                // column. If the bracket is never closed, the rest of the data is skipped.
                if (c == '{' || c == '[') {  // keysound index or attack data
                    const char close = c == '{' ? '}' : ']';
                    while (i < n && data[i] != close) ++i;
                    if (i < n) ++i;
                    continue;
                }
                // Columns past the fourth are dropped but still counted, so that the width test
                // reports rows that are too long as well as too short. Both kinds are still
                // played.
                if (width < 4) row[width] = c;
                ++width;
                ++i;
            }
            if (width != 4) ++unknownRows;
            rows.push_back(row);
        }
        const double rowsInMeasure = static_cast<double>(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A measure is four beats, shared evenly by its rows: row 3 of 8 in measure 2 (the
            // third) is at beat 8 + 1.5 = 9.5. A measure without rows skips this loop, so nothing
            // is divided by zero, yet it still counts as a measure.
            const double beat = 4.0 * measure + 4.0 * static_cast<double>(r) / rowsInMeasure;
            for (int lane = 0; lane < 4; ++lane) {
                const char c = rows[r][lane];
                switch (c) {
                    case '0':
                    case 'K':
                        break;
                    case 'M':
                        ++chart.leftOut.mines;
                        break;
                    case 'F':
                        ++chart.leftOut.fakes;
                        break;
                    case '3': {
                        Open& o = open[lane];
                        if (!o.open) {
                            ++strayTails;
                            break;
                        }
                        if (o.kept) {
                            RawNote& head = notes[o.index];
                            // The length is the difference of two times and not of beats, so
                            // stops, delays and tempo changes within the hold are included. If a
                            // warp leaves no time between head and end, the length is 0 and the
                            // note counts as a tap.
                            head.holdMs = std::clamp(timing.Seconds(beat) * 1000 - head.ms, 0.0, kFarthestMs);
                        }
                        o = {};
                        break;
                    }
                    case '1':
                    case 'L':
                    case '2':
                    case '4': {
                        const bool hold = c == '2' || c == '4';
                        // A new note in the lane ends the wait for the older hold's end. The older
                        // head is already in `notes` with length 0, so it needs no change.
                        if (open[lane].open) {
                            ++unclosed;
                            closeAsTap(lane);
                        }
                        bool kept = true;
                        // The warp is tested first, so a note that is both warped and fake is
                        // counted once, as warped.
                        if (timing.Warped(beat)) {
                            ++chart.leftOut.warped;
                            kept = false;
                        } else if (timing.Faked(beat)) {
                            ++chart.leftOut.fakes;
                            kept = false;
                        }
                        if (kept) {
                            // Checked before adding, so the list never grows past the limit. The
                            // whole chart is then refused, not cut short.
                            if (notes.size() >= kMaxChartEntries) {
                                error = "it holds more than " + std::to_string(kMaxChartEntries) + " notes";
                                return false;
                            }
                            const double ms = timing.Seconds(beat) * 1000;
                            // Written as a negated test so that a NaN time is refused along with
                            // times that are too far.
                            if (!(std::abs(ms) < kFarthestMs)) {
                                error = "a note at beat " + std::to_string(beat) + " lies beyond any song's length";
                                return false;
                            }
                            notes.push_back({ms, 0, lane});
                        }
                        // The new note is the last one in `notes`, hence size - 1. For a head left
                        // out the index has no meaning and is not read.
                        if (hold) open[lane] = {true, kept, beat, notes.size() - (kept ? 1 : 0)};
                        break;
                    }
                    default:
                        ++chart.leftOut.unknown;
                        break;
                }
            }
        }
        ++measure;
        // The loop ends here and not at its condition, so the last measure is handled although no
        // ',' follows it.
        if (i >= n) break;
        ++i;  // the ','
    }
    // Holds still open at the end of the data are counted with those cut off by a later note.
    for (const Open& o : open) unclosed += o.open ? 1 : 0;
    auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
    if (chart.leftOut.unknown > 0)
        chart.warnings.push_back(count(chart.leftOut.unknown, "character that is no note was", "characters that are no note were") +
                                 " left out");
    if (unknownRows > 0)
        chart.warnings.push_back(count(unknownRows, "row does", "rows do") + " not have four columns");
    if (unclosed > 0)
        chart.warnings.push_back(count(unclosed, "hold has no end: it plays as a tap", "holds have no end: they play as taps"));
    if (strayTails > 0) chart.warnings.push_back(count(strayTails, "hold end has", "hold ends have") + " no hold");

    // Play only what can be hit: in each lane, a note too soon after the
    // lane's note before it (or after the end of a hold) is left out.
    std::stable_sort(notes.begin(), notes.end(), [](const RawNote& a, const RawNote& b) { return a.ms < b.ms; });
    // Holds the last note kept in each lane, and is empty until the lane has one.
    std::array<std::optional<std::pair<double, double>>, 4> before;  // ms, hold ms, as stored
    std::vector<RawNote> kept;
    kept.reserve(notes.size());
    int firstDrops = 0;
    static const char* kLaneNames[4] = {"left", "down", "up", "right"};
    for (const RawNote& note : notes) {
        // Both values are rounded to float as they will be in the records, so the gaps tested here
        // are the gaps between the stored times.
        const double ms = static_cast<float>(note.ms);
        const double hold = static_cast<float>(note.holdMs);
        if (const auto& b = before[note.lane]) {
            // A hold at 1000 ms lasting 500 ms blocks its lane until 1500 + kAfterHoldMs. The
            // plain gap between starts is tested next and applies after taps and holds alike.
            const bool afterHold = b->second > 0 && ms < b->first + b->second + kAfterHoldMs;
            if (afterHold || ms - b->first < kSameLaneGapMs) {
                ++chart.leftOut.sameLane;
                // Only the first three get a warning of their own; the rest are summed up in one
                // line after the loop.
                if (firstDrops++ < 3)
                    chart.warnings.push_back(
                        std::string(kLaneNames[note.lane]) + " note at " + Ms(ms) + " left out: " +
                        (afterHold ? "it comes during or right after the hold at " + Ms(b->first) + " (the lane needs " +
                                         Ms(kAfterHoldMs) + " after a hold)"
                                   : "it is " + Ms(ms - b->first) + " after the one before it, too close to hit both (" +
                                         Ms(kSameLaneGapMs) + " needed)"));
                continue;
            }
        }
        // Only kept notes get here, so a dropped note does not block the next. With starts at 0,
        // 0.6 and 1.2 times the smallest gap, the second is dropped and the third stays, as it is
        // measured from the first.
        before[note.lane] = std::make_pair(ms, hold);
        kept.push_back(note);
    }
    if (chart.leftOut.sameLane > 3)
        chart.warnings.push_back("and " + std::to_string(chart.leftOut.sameLane - 3) + " more notes left out like these");

    // The records: the game reads each entry by its own time, so sections
    // are only a grouping; each player section holds the next notes in order.
    // Every entry in one buffer, as a chart read from its text has them.
    Song& song = chart.song;
    constexpr std::size_t kPerSection = 16;
    auto buffer = std::make_shared<EntryBuffer>();
    // Each note takes three numbers.
    buffer->numbers.reserve(kept.size() * 3);
    buffer->ends.reserve(kept.size());
    for (const RawNote& note : kept) {
        // The order is time, lane, hold length. ReadSimfile and SimfileLeadInMs read the time from
        // place 0, and ReadSimfile reads the hold from place 2.
        const float entry[3] = {static_cast<float>(note.ms), static_cast<float>(note.lane),
                                static_cast<float>(note.holdMs)};
        buffer->Add(entry, 3);
        ++chart.notes;
        if (note.holdMs > 0) ++chart.holds;
    }
    for (std::size_t first = 0; first < kept.size(); first += kPerSection) {
        Note section;
        section.mustHitSection = true;
        section.lengthInSteps = 16;
        // The section refers to its part of the shared buffer by first entry and count. The min
        // shortens the last one: 40 notes give sections of 16, 16 and 8.
        section.sectionNotes = SectionEntries(buffer, first, std::min(kPerSection, kept.size() - first));
        song.notes.push_back(std::move(section));
    }
    song.sections = static_cast<int>(song.notes.size());
    return true;
}

// ---------------------------------------------------------------- charts

struct RawChart {
    // The chart's texts as collected from the tags. They are read only after all tags are seen, so
    // song timing written after a chart in an .sm file still applies to it.
    std::string stepsType, difficulty, meter, noteData;
    TimingTags timing;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<SimfileKind> SimfileKindOf(std::string_view fileName) {
    // Only the last extension counts, in any letter case: "Song.SM" is accepted and "song.sm.bak"
    // is not.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string ext = Lower(fileName.substr(dot));
    if (ext == ".sm") return SimfileKind::Sm;
    if (ext == ".ssc") return SimfileKind::Ssc;
    return std::nullopt;
}

// Ranks run from 0 to 5 and index the `byRank` table in ReadSimfile, so a new rank needs room
// there. Names that are not listed, the empty one included, share rank 5 with "edit".
int SimfileDifficultyRank(std::string_view name) {
    static const std::map<std::string, int> kRanks = {
        {"beginner", 0}, {"easy", 1},      {"basic", 1},     {"light", 1},     {"medium", 2},
        {"another", 2},  {"trick", 2},     {"standard", 2},  {"difficult", 2}, {"hard", 3},
        {"ssr", 3},      {"maniac", 3},    {"heavy", 3},     {"challenge", 4}, {"smaniac", 4},
        {"expert", 4},   {"oni", 4},       {"edit", 5},
    };
    auto it = kRanks.find(Lower(Trim(name)));
    return it == kRanks.end() ? 5 : it->second;
}

// Works in three steps: sort the tags into song fields and raw charts, build each dance-single
// chart with its timing, then choose charts for the game's difficulties. A faulty chart costs only
// itself and leaves a warning; nothing is returned only when no chart is left.
std::optional<Simfile> ReadSimfile(std::string_view bytes, SimfileKind kind, std::string* error) {
    const bool ssc = kind == SimfileKind::Ssc;
    const std::vector<Tag> tags = ReadTags(bytes);
    Simfile out;
    TimingTags songTiming;
    std::vector<RawChart> raw;
    bool inChart = false;
    double version = 0;
    bool versionGiven = false;
    auto setText = [](std::string& field, const Tag& tag) { field = Trim(tag.Value()); };
    for (const Tag& tag : tags) {
        // In an .ssc file this tag opens a chart, and all tags after it belong to that chart until
        // the next one. Song tags must therefore come before the first chart.
        if (ssc && tag.name == "NOTEDATA") {
            raw.emplace_back();
            inChart = true;
            continue;
        }
        if (inChart) {
            RawChart& c = raw.back();
            if (tag.name == "STEPSTYPE") c.stepsType = Trim(tag.Value());
            else if (tag.name == "DIFFICULTY") c.difficulty = Trim(tag.Value());
            else if (tag.name == "METER") c.meter = Trim(tag.Value());
            else if (tag.name == "NOTES" || tag.name == "NOTES2") c.noteData = tag.Value();
            else TakeTimingTag(tag, c.timing, true);
            continue;
        }
        if (!ssc && tag.name == "NOTES") {
            // The six parts are read by position: 0 is the steps type, 2 the difficulty, 3 the
            // meter and 5 the notes. Parts 1 and 4 are not used.
            if (tag.params.size() < 6) {
                out.warnings.push_back("a #NOTES chart with " + std::to_string(tag.params.size()) +
                                       " of its six parts was left out");
                continue;
            }
            RawChart c;
            c.stepsType = Trim(tag.params[0]);
            c.difficulty = Trim(tag.params[2]);
            c.meter = Trim(tag.params[3]);
            c.noteData = tag.params[5];
            raw.push_back(std::move(c));
            continue;
        }
        if (tag.name == "TITLE") setText(out.title, tag);
        else if (tag.name == "SUBTITLE") setText(out.subtitle, tag);
        else if (tag.name == "ARTIST") setText(out.artist, tag);
        else if (tag.name == "TITLETRANSLIT") setText(out.titleTranslit, tag);
        else if (tag.name == "ARTISTTRANSLIT") setText(out.artistTranslit, tag);
        else if (tag.name == "MUSIC") setText(out.music, tag);
        else if (tag.name == "BANNER") setText(out.banner, tag);
        else if (tag.name == "BACKGROUND") setText(out.background, tag);
        else if (tag.name == "SAMPLESTART") {
            // A value that is no number is stored as -1.
            if (!ParseNumber(tag.Value(), out.sampleStart)) out.sampleStart = -1;
        } else if (tag.name == "SAMPLELENGTH") {
            if (!ParseNumber(tag.Value(), out.sampleLength)) out.sampleLength = -1;
        } else if (ssc && tag.name == "VERSION") {
            // A version that does not parse counts as not given, and the file is then read by the
            // newer rules.
            versionGiven = ParseNumber(tag.Value(), version);
        } else {
            TakeTimingTag(tag, songTiming, ssc);
        }
    }
    // Before version 0.70 charts had no timing of their own and a warp gave
    // the beat it skips to.
    const bool oldSsc = ssc && versionGiven && version < 0.70;

    // Counted by type so that the result has one warning for each type and not one for each chart.
    std::map<std::string, int> otherTypes;
    for (RawChart& c : raw) {
        if (Lower(c.stepsType) != "dance-single") {
            ++otherTypes[c.stepsType.empty() ? "(no steps type)" : c.stepsType];
            continue;
        }
        SimfileChart chart;
        chart.difficulty = c.difficulty;
        chart.rank = SimfileDifficultyRank(c.difficulty);
        double meter = 0;
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined. A fraction is cut off: "7.9" becomes 7.
        if (ParseNumber(c.meter, meter) && meter >= 0 && meter < 1e6) chart.meter = static_cast<int>(meter);
        const std::string name = "the " + (c.difficulty.empty() ? std::string("unnamed") : c.difficulty) + " chart";
        TimingTags timingTags = songTiming;
        // The chart's own timing replaces the song's as a whole: a chart that gives only #BPMS
        // does not get the song's stops. The offset alone falls back to the song's.
        if (ssc && !oldSsc && c.timing.Any()) {
            timingTags = c.timing;
            if (!timingTags.offset) timingTags.offset = songTiming.offset;
        }
        Timing timing;
        std::string why;
        // Notes are read only when the timing was built, because they need its pieces. Either step
        // leaves its reason in `why`.
        if (!timing.Build(timingTags, oldSsc, why) || !ReadNotes(c.noteData, timing, chart, why)) {
            out.warnings.push_back(name + " was left out: " + why);
            continue;
        }
        if (chart.notes == 0) {
            out.warnings.push_back(name + " was left out: it has no note that plays");
            continue;
        }
        {
            // The end of the last sounding entry, with a hold's length included. The beat times
            // below run to half a second past it.
            double lastMs = 0;
            for (const Note& section : chart.song.notes)
                for (const auto& e : section.sectionNotes)
                    if (!e.empty()) lastMs = std::max(lastMs, static_cast<double>(e[0]) + (e.size() > 2 ? e[2] : 0));
            // The limit ends the loop when time no longer advances, as in a warp without an end,
            // where the test against `lastMs` is never reached.
            constexpr int kMostBeats = 20000;
            for (int beat = 0; beat < kMostBeats; ++beat) {
                // Warped beats take no time and would repeat one moment in the list.
                if (timing.Warped(beat)) continue;
                const double ms = timing.Seconds(beat) * 1000;
                // With the last note at 10000 ms, 120 beats per minute and no offset, beat 21 at
                // 10500 ms is kept and beat 22 at 11000 ms ends the list.
                if (ms > lastMs + 500) break;
                chart.beatMs.push_back(static_cast<float>(ms));
            }
        }
        Song& song = chart.song;
        song.song = out.title;
        song.player1 = "bf";
        song.player2 = "dad";
        song.speed = 2;
        song.validScore = true;
        const std::vector<std::pair<double, double>> bpms =
            timingTags.bpms ? ParsePairs(*timingTags.bpms) : std::vector<std::pair<double, double>>{};
        // Takes the first tempo as written in the tag, without its sign and rounded to a whole
        // number. The limit keeps the value within an int.
        if (!bpms.empty() && std::abs(bpms.front().second) < 1e6)
            song.bpm = static_cast<int>(std::lround(std::abs(bpms.front().second)));
        for (const auto& [beat, bpm] : bpms) {
            // Negative tempos stand for warps, so they have no place in the range of tempos.
            if (bpm <= 0 || bpm >= 1e6) continue;
            chart.bpmLow = chart.bpmLow > 0 ? std::min(chart.bpmLow, bpm) : bpm;
            chart.bpmHigh = std::max(chart.bpmHigh, bpm);
        }
        // The sections were made in ReadNotes before the tempo was known, so it is filled in here.
        for (Note& section : song.notes) section.bpm = song.bpm;
        out.charts.push_back(std::move(chart));
    }
    for (const auto& [type, count] : otherTypes)
        out.warnings.push_back(std::to_string(count) + " " + type + " chart" + (count == 1 ? "" : "s") +
                               " left out (only dance-single charts play)");
    if (out.charts.empty()) {
        // The caller may pass no error string. The warnings are added to the message because they
        // tell why each chart was refused.
        if (error) {
            *error = "it has no dance-single chart that plays";
            for (const std::string& w : out.warnings) *error += "; " + w;
        }
        return std::nullopt;
    }

    // The first chart of each rank.
    std::array<int, 6> byRank;
    // -1 marks a rank without a chart; other values are indices into `out.charts`.
    byRank.fill(-1);
    for (std::size_t k = 0; k < out.charts.size(); ++k)
        if (byRank[out.charts[k].rank] < 0) byRank[out.charts[k].rank] = static_cast<int>(k);
    // Rank 5 is left out, as its names say nothing about how hard a chart is. It is used only when
    // no other rank is filled.
    const bool anyRanked = std::any_of(byRank.begin(), byRank.begin() + 5, [](int v) { return v >= 0; });
    if (!anyRanked) {
        out.byDiff.fill(byRank[5]);
        return out;
    }
    // diff 0 NORMAL, 1 EASY, 2 HARD: the rank each stands at and its first
    // fallback.
    const int place[3] = {2, 1, 3};
    // -1 means no fallback: NORMAL goes straight to the search for the nearest rank.
    const int fallback[3] = {-1, 0, 4};
    // With only ranks 1 and 4 filled, NORMAL wants 2, has no fallback and finds 1 at distance 1;
    // EASY takes 1; HARD wants 3 and falls back to 4. Two difficulties may share a chart.
    for (int diff = 0; diff < 3; ++diff) {
        int pick = byRank[place[diff]];
        if (pick < 0 && fallback[diff] >= 0) pick = byRank[fallback[diff]];
        if (pick < 0) {
            // The nearest filled rank, the easier on a tie.
            for (int d = 1; d < 5 && pick < 0; ++d)
                for (int r : {place[diff] - d, place[diff] + d})
                    if (r >= 0 && r < 5 && byRank[r] >= 0) {
                        pick = byRank[r];
                        break;
                    }
        }
        // Always a valid index here: some rank from 0 to 4 is filled, and distances up to 4 reach
        // all of them.
        out.byDiff[diff] = pick;
    }
    return out;
}

std::filesystem::path FindSimfileMusic(const std::filesystem::path& folder, std::string_view music, std::string& why) {
    namespace fs = std::filesystem;
    // The file calls that take `ec` report errors through it and do not throw; a folder that
    // cannot be read ends its loop as if it had no more entries.
    std::error_code ec;
    // Finds an entry by name without regard to letter case, so a simfile whose spelling differs
    // from the disk still finds its music. An empty path means no match.
    auto findIn = [&](const fs::path& dir, const std::string& part) -> fs::path {
        if (part == "." || part == "..") return {};
        const std::string want = Lower(part);
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (Lower(it->path().filename().string()) == want) return it->path();
        return {};
    };
    std::string named = Trim(music);
    // Simfiles may use backslashes between folders, which are not separators on every platform.
    std::replace(named.begin(), named.end(), '\\', '/');
    if (!named.empty()) {
        fs::path at = folder;
        // The path is followed one part at a time from the simfile's folder, because each folder
        // name must also match in any letter case. A leading root is dropped, so "/a.ogg" is
        // looked up in the folder too.
        for (const fs::path& part : fs::path(named).relative_path()) {
            at = findIn(at, part.string());
            if (at.empty()) break;
        }
        // A match that is a folder is refused, and the search goes on with the folder's audio
        // files.
        if (!at.empty() && fs::is_regular_file(at, ec)) return at;
    }
    std::vector<fs::path> audio;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = Lower(it->path().extension().string());
        if ((ext == ".ogg" || ext == ".mp3" || ext == ".flac" || ext == ".wav") && it->is_regular_file(ec))
            audio.push_back(it->path());
    }
    // A single audio file is taken even if its name differs from the tag. With several the choice
    // would be a guess, so the search fails and `why` says so.
    if (audio.size() == 1) return audio.front();
    const std::string missing = named.empty() ? "it names no music" : "its music " + named + " is not in its folder";
    why = audio.empty() ? missing + ", and the folder holds no audio file"
                        : missing + ", and the folder holds " + std::to_string(audio.size()) + " audio files";
    return {};
}

double SimfileLeadInMs(const Song& song) {
    // Starting from kNoteLeadMs keeps the result from going below 0: a song without notes, or with
    // its first note late enough, needs no lead-in. A first note at -100 ms gives kNoteLeadMs +
    // 100.
    double first = kNoteLeadMs;
    for (const Note& section : song.notes)
        for (const auto& e : section.sectionNotes)
            if (!e.empty()) first = std::min(first, static_cast<double>(e[0]));
    return kNoteLeadMs - first;
}

}  // namespace data
