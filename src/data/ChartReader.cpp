// Reading a chart text into the chart records.
//
// The mapping follows the records' field names: keys match without regard to
// letter case, unknown keys are skipped whatever they hold, absent keys leave
// the field empty, whole numbers fill float fields, and key order does not
// matter. Entries are read by position; numbers after the third are ignored.
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "data/Chart.h"
#include "data/JsonFields.h"

namespace data {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

using json::AsArray;
using json::AsObject;
using json::SameKey;

const char* KindName(element_type t) {
    switch (t) {
        case element_type::ARRAY: return "an array";
        case element_type::OBJECT: return "an object";
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE: return "a number";
        case element_type::STRING: return "a text";
        case element_type::BOOL: return "a boolean";
        case element_type::NULL_VALUE: return "null";
    }
    return "a value";
}

// Where a value stands in the chart ("song.notes[3].sectionNotes[0][1]"):
// a chain of links on the stack, spelt out only when a fault or a warning
// names it, so that a good chart pays nothing for its error messages.
struct Where {
    const Where* parent = nullptr;
    std::string_view key;  // a field name as written
    std::size_t index = 0;  // a position in an array
    bool isIndex = false;

    Where Field(std::string_view name) const { return {this, name, 0, false}; }
    Where At(std::size_t i) const { return {this, {}, i, true}; }

    std::string Text() const {
        std::string out = parent ? parent->Text() : std::string();
        if (isIndex) {
            out += "[" + std::to_string(index) + "]";
        } else {
            if (parent) out += ".";
            out += key;
        }
        return out;
    }
};

// Reads one document into the records; the first fault ends the read.
class Reader {
public:
    std::string error;
    std::vector<std::string>* warnings = nullptr;

    // Faults and warnings are the rare way: never part of the loops.
    [[gnu::cold, gnu::noinline]] bool Fail(const Where& where, const std::string& what) {
        if (error.empty()) error = "value of " + where.Text() + " " + what;
        return false;
    }
    [[gnu::cold, gnu::noinline]] bool WrongKind(const Where& where, element v, const char* expected) {
        return Fail(where, std::string("is ") + KindName(v.type()) + ", expected " + expected);
    }
    [[gnu::cold, gnu::noinline]] void Warn(std::string line) {
        if (!warnings) return;
        if (warnings->size() < kMostWarnings) warnings->push_back(std::move(line));
        else ++unsaidWarnings;
    }
    // "entry song.notes[2].sectionNotes[0] is null, skipped"
    [[gnu::cold, gnu::noinline]] void Skipped(const char* what, const Where& where, const std::string& why) {
        Warn(what + (" " + where.Text()) + " " + why + ", skipped");
    }
    [[gnu::cold, gnu::noinline]] void ShortEntry(const Where& where, std::size_t count) {
        Skipped("entry", where, "has " + std::to_string(count) + " numbers (time, lane and hold length are needed)");
    }
    [[gnu::cold, gnu::noinline]] bool TooManyEntries() {
        error = "the chart holds more than " + std::to_string(kMaxChartEntries) + " entries, more than a chart may";
        return false;
    }
    // Entries read so far, against the cap.
    std::size_t entriesRead = 0;
    // Every entry of the chart, section after section.
    std::shared_ptr<EntryBuffer> buffer = std::make_shared<EntryBuffer>();
    // While the chart is read, its buffer's numbers run to their capacity and
    // the first `numbersUsed` of them are the entries' (Finish cuts them to
    // that): an entry's numbers are written in place, with no count kept of
    // each one.
    std::size_t numbersUsed = 0;
    void MakeRoom(std::size_t numbers) {
        std::vector<float>& all = buffer->numbers;
        if (numbers <= all.size()) return;
        all.resize(std::max(numbers, 2 * all.size()));
    }
    // The most items the parser counts in an array.
    static constexpr std::size_t kCountedItems = 0xFFFFFF;
    void Finish() { buffer->numbers.resize(numbersUsed); }
    // Room made for this many entries at the first section that has any:
    // at first a guess from the length of the text (an entry takes some 16
    // bytes of it, or more).
    std::size_t textBytes = 0, expectedEntries = 0;
    static constexpr std::size_t kCountedChartBytes = 64 * 1024;
    std::size_t unsaidWarnings = 0;
    static constexpr std::size_t kMostWarnings = 100;

    bool ReadText(element v, const Where& where, std::string& out) {
        if (v.is_null()) { out.clear(); return true; }
        if (!v.is_string()) return WrongKind(where, v, "a text");
        out = std::string(std::string_view(v.get_string().value()));
        return true;
    }
    bool ReadBool(element v, const Where& where, bool& out) {
        if (v.get_bool().get(out) != simdjson::SUCCESS) return WrongKind(where, v, "a boolean");
        return true;
    }
    bool ReadOptionalBool(element v, const Where& where, std::optional<bool>& out) {
        if (v.is_null()) { out.reset(); return true; }
        bool b = false;
        if (!ReadBool(v, where, b)) return false;
        out = b;
        return true;
    }
    bool ReadInt(element v, const Where& where, int& out) {
        std::int64_t whole = 0;
        if (v.get_int64().get(whole) == simdjson::SUCCESS && whole >= std::numeric_limits<std::int32_t>::min() &&
            whole <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<int>(whole);  // the usual case, in one look
            return true;
        }
        double d = 0;
        switch (v.type()) {
            case element_type::INT64: {
                const std::int64_t i = v.get_int64().value();
                if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
                    return Fail(where, "does not fit a 32-bit integer");
                out = static_cast<int>(i);
                return true;
            }
            case element_type::UINT64: d = static_cast<double>(v.get_uint64().value()); break;
            case element_type::DOUBLE: d = v.get_double().value(); break;
            default: return WrongKind(where, v, "a whole number");
        }
        if (d != std::floor(d)) return Fail(where, "is not a whole number");
        if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
            return Fail(where, "does not fit a 32-bit integer");
        out = static_cast<int>(d);
        return true;
    }
    bool ReadOptionalInt(element v, const Where& where, std::optional<int>& out) {
        if (v.is_null()) { out.reset(); return true; }
        int i = 0;
        if (!ReadInt(v, where, i)) return false;
        out = i;
        return true;
    }
    // False for infinities and NaN too.
    static bool FitsFloat(double d) { return std::fabs(d) <= std::numeric_limits<float>::max(); }
    bool ReadFloat(element v, const Where& where, float& out) {
        double d = 0;
        // Any number, whole or not, in one look at the element.
        if (v.get_double().get(d) != simdjson::SUCCESS) return WrongKind(where, v, "a number");
        if (!FitsFloat(d)) return Fail(where, "does not fit a 32-bit float");
        out = static_cast<float>(d);
        return true;
    }

    // Writes an entry's numbers from `put` on while each is a number that
    // fits a float; false at the first that is not. The loop of a chart's
    // reading: whatever it calls is made part of it.
    [[gnu::flatten]] static bool PlainNumbers(simdjson::dom::array items, float*& put) {
        for (element n : items) {
            // A whole number, as most of a chart's are, is told by its kind
            // first; any other is read as any number.
            double d = 0;
            if (n.type() == element_type::INT64) d = static_cast<double>(n.get_int64().value_unsafe());
            else if (n.get_double().get(d) != simdjson::SUCCESS) return false;
            if (!FitsFloat(d)) return false;
            *put++ = static_cast<float>(d);
        }
        return true;
    }

    // Reads any entry's numbers, or says what is wrong with one.
    [[gnu::cold, gnu::noinline]] bool ReadNumbers(simdjson::dom::array items, const Where& at,
                                                  std::vector<float>& numbers) {
        numbers.reserve(items.size());
        for (element n : items) {
            float f = 0;
            if (!ReadFloat(n, at.At(numbers.size()), f)) return false;
            numbers.push_back(f);
        }
        return true;
    }

    // Adds a section's entries to the chart's buffer: `out` is the run of them.
    bool ReadEntries(element v, const Where& where, SectionEntries& out) {
        if (!v.is_array()) return WrongKind(where, v, "an array of entries");
        simdjson::dom::array entries = AsArray(v);
        EntryBuffer& into = *buffer;
        const std::size_t first = into.Entries();
        // Room for the section's entries, growing as a vector would.
        const std::size_t more = entries.size();
        if (into.ends.capacity() < first + more) {
            const std::size_t room = std::max({2 * into.ends.capacity(), first + more, expectedEntries});
            into.ends.reserve(room);
            MakeRoom(3 * room);  // most entries hold 3
        }
        std::size_t index = 0;
        for (element entry : entries) {
            const std::size_t position = index++;
            simdjson::dom::array items;
            if (entry.get_array().get(items) != simdjson::SUCCESS) {
                if (!entry.is_null()) return WrongKind(where.At(position), entry, "an array of numbers");
                Skipped("entry", where.At(position), "is null");
                continue;
            }
            if (++entriesRead > kMaxChartEntries) return TooManyEntries();
            // Numbers that fit a float go straight into the buffer, in room
            // made for as many as the parser counted (it counts an array's
            // items up to kCountedItems only: an entry of more is read the
            // slow way); any other entry is read again to say what it is.
            const std::size_t most = items.size();
            bool plain = most < kCountedItems;
            if (plain) MakeRoom(numbersUsed + most);
            float* const start = into.numbers.data() + numbersUsed;
            float* put = start;
            plain = plain && PlainNumbers(items, put);
            std::size_t count = static_cast<std::size_t>(put - start);
            if (plain && count >= 3) {
                numbersUsed += count;
                into.ends.push_back(static_cast<std::uint32_t>(numbersUsed));
                continue;
            }
            if (!plain) {
                std::vector<float> numbers;
                if (!ReadNumbers(items, where.At(position), numbers)) return false;
                count = numbers.size();
                if (count >= 3) {
                    MakeRoom(numbersUsed + count);
                    std::copy(numbers.begin(), numbers.end(),
                              into.numbers.begin() + static_cast<std::ptrdiff_t>(numbersUsed));
                    numbersUsed += count;
                    into.ends.push_back(static_cast<std::uint32_t>(numbersUsed));
                    continue;
                }
            }
            ShortEntry(where.At(position), count);
        }
        out = SectionEntries(buffer, first, into.Entries() - first);
        return true;
    }

    // Reads one section; `keep` is false when it must be left out. Sections
    // and their entries are most of a chart's reading: whatever this calls is
    // made part of it, except the faults and warnings, kept out of the way.
    [[gnu::flatten]] bool ReadSection(element v, const Where& where, Note& out, bool& keep) {
        keep = true;
        if (v.is_null()) {
            Skipped("section", where, "is null");
            keep = false;
            return true;
        }
        if (!v.is_object()) return WrongKind(where, v, "an object");
        bool hasNotes = false;
        for (auto field : AsObject(v)) {
            std::string_view key = field.key;
            const Where at = where.Field(key);
            element value = field.value;
            bool ok = true;
            // A section has many fields and a chart many sections: each key
            // is told by its length first, then matched once.
            switch (key.size()) {
                case 14:
                    if (SameKey(key, "mustHitSection")) ok = ReadBool(value, at, out.mustHitSection);
                    break;
                case 13:
                    if (SameKey(key, "typeOfSection")) ok = ReadInt(value, at, out.typeOfSection);
                    else if (SameKey(key, "lengthInSteps")) ok = ReadInt(value, at, out.lengthInSteps);
                    break;
                case 12:
                    if (SameKey(key, "sectionNotes")) {
                        out.sectionNotes.clear();
                        hasNotes = !value.is_null();
                        if (hasNotes) ok = ReadEntries(value, at, out.sectionNotes);
                    }
                    break;
                case 3:
                    if (SameKey(key, "bpm")) ok = ReadOptionalInt(value, at, out.bpm);
                    break;
                case 9:
                    if (SameKey(key, "changeBPM")) ok = ReadOptionalBool(value, at, out.changeBPM);
                    break;
                case 7:
                    if (SameKey(key, "altAnim")) ok = ReadOptionalBool(value, at, out.altAnim);
                    break;
                default: break;
            }
            if (!ok) return false;
        }
        if (!hasNotes) {
            Skipped("section", where, "has no sectionNotes");
            keep = false;
        }
        return true;
    }

    bool ReadSong(element v, const Where& where, Song& out) {
        if (!v.is_object()) return WrongKind(where, v, "an object");
        for (auto field : AsObject(v)) {
            std::string_view key = field.key;
            const Where at = where.Field(key);
            element value = field.value;
            bool ok = true;
            if (SameKey(key, "player2")) ok = ReadText(value, at, out.player2);
            else if (SameKey(key, "player1")) ok = ReadText(value, at, out.player1);
            else if (SameKey(key, "speed")) ok = ReadFloat(value, at, out.speed);
            else if (SameKey(key, "needsVoices")) ok = ReadBool(value, at, out.needsVoices);
            else if (SameKey(key, "sectionLengths")) {
                out.sectionLengths.clear();
                if (!value.is_null()) {
                    if (!value.is_array()) ok = WrongKind(at, value, "an array");
                    else
                        for (element item : AsArray(value))
                            out.sectionLengths.push_back(simdjson::minify(item));
                }
            } else if (SameKey(key, "song")) ok = ReadText(value, at, out.song);
            else if (SameKey(key, "notes")) {
                out.notes.clear();
                if (!value.is_null()) {
                    if (!value.is_array()) ok = WrongKind(at, value, "an array of sections");
                    if (ok) {
                        simdjson::dom::array sections = AsArray(value);
                        out.notes.reserve(sections.size());
                        // Room for every entry at once. A big chart counts
                        // its entries first (the lengths of the sections'
                        // entry lists, read without the entries); a small one
                        // takes the guess made from its length, which wastes
                        // at most about as much as its text.
                        if (textBytes >= kCountedChartBytes) expectedEntries = 0;
                        for (element section : sections) {
                            if (textBytes < kCountedChartBytes) break;
                            simdjson::dom::object fields;
                            if (section.get_object().get(fields) != simdjson::SUCCESS) continue;
                            for (auto field : fields) {
                                simdjson::dom::array entries;
                                if (SameKey(field.key, "sectionNotes") &&
                                    field.value.get_array().get(entries) == simdjson::SUCCESS)
                                    expectedEntries += entries.size();
                            }
                        }
                        expectedEntries = std::min(expectedEntries, kMaxChartEntries + 1);
                        std::size_t index = 0;
                        for (element section : sections) {
                            // Read in place; a section left out is taken back.
                            Note& note = out.notes.emplace_back();
                            bool keep = true;
                            if (!ReadSection(section, at.At(index++), note, keep)) return false;
                            if (!keep) out.notes.pop_back();
                        }
                    }
                }
            } else if (SameKey(key, "bpm")) ok = ReadInt(value, at, out.bpm);
            else if (SameKey(key, "sections")) ok = ReadInt(value, at, out.sections);
            else if (SameKey(key, "validScore")) ok = ReadBool(value, at, out.validScore);
            if (!ok) return false;
        }
        return true;
    }

    bool ReadRoot(element v, Root& out) {
        if (!v.is_object()) {
            error = std::string("the chart is ") + KindName(v.type()) + ", expected an object";
            return false;
        }
        bool seen = false;
        for (auto field : AsObject(v)) {
            if (!SameKey(field.key, "song")) continue;
            element value = field.value;
            if (value.is_null()) {
                out.song.reset();
                seen = false;
                continue;
            }
            Song song;
            if (!ReadSong(value, Where{nullptr, field.key, 0, false}, song)) return false;
            out.song = std::move(song);
            seen = true;
        }
        if (!seen) {
            error = "the chart has no song object";
            return false;
        }
        return true;
    }
};

}  // namespace

namespace {

// True when a look along the entries in their order finds the song no
// crowded chart: its entries in time order, section after section, their
// lanes a few small whole numbers, no 201 of them within a second and no two
// of one side and lane within kMinSameLaneGapMs. False says only that the
// full look (which sorts, and names the fault) is needed.
bool PlainlyUncrowded(const Song& song) {
    // The times of the latest entries, by entry number modulo 256 (more than
    // kMaxEntriesPerSecond + 1 of them).
    constexpr std::size_t kRing = 256;
    static_assert(kRing > kMaxEntriesPerSecond);
    double recent[kRing];
    std::size_t seen = 0;
    constexpr int kLanes = 16;
    constexpr double kNever = -std::numeric_limits<double>::infinity();
    double last[2][kLanes];  // the latest time of each side and lane
    for (auto& side : last) std::fill(std::begin(side), std::end(side), kNever);
    double before = kNever;
    for (const Note& section : song.notes) {
        double* lastOfSide = last[section.mustHitSection ? 1 : 0];
        const EntryBuffer* buffer = section.sectionNotes.Buffer();
        if (!buffer) continue;
        const float* numbers = buffer->numbers.data();
        const std::uint32_t* ends = buffer->ends.data();
        const std::size_t first = section.sectionNotes.First(), end = first + section.sectionNotes.size();
        for (std::size_t i = first; i < end; ++i) {
            const std::uint32_t from = i ? ends[i - 1] : 0;
            if (ends[i] - from < 2) continue;
            const double ms = numbers[from];
            const float lane = numbers[from + 1];
            if (ms < before || !(lane >= 0 && lane < kLanes)) return false;
            const int l = static_cast<int>(lane);
            if (static_cast<float>(l) != lane) return false;
            before = ms;
            // Sorted: more than kMaxEntriesPerSecond in [t, t + 1000 ms) is
            // an entry less than 1000 ms after the one kMaxEntriesPerSecond
            // entries before it.
            if (seen >= kMaxEntriesPerSecond && ms < recent[(seen - kMaxEntriesPerSecond) % kRing] + 1000) return false;
            recent[seen % kRing] = ms;
            ++seen;
            if (ms - lastOfSide[l] < kMinSameLaneGapMs) return false;
            lastOfSide[l] = ms;
        }
    }
    return true;
}

}  // namespace

std::string CrowdedChart(const Song& song) {
    if (PlainlyUncrowded(song)) return "";
    struct Entry {
        double ms;
        float lane;
        bool player;
    };
    std::vector<Entry> entries;
    std::size_t total = 0;
    for (const Note& section : song.notes) total += section.sectionNotes.size();
    entries.reserve(total);
    for (const Note& section : song.notes)
        for (const data::Entry entry : section.sectionNotes)
            if (entry.size() >= 2) entries.push_back({entry[0], entry[1], section.mustHitSection});
    auto byTime = [](const Entry& a, const Entry& b) { return a.ms < b.ms; };
    // A chart is written in time order, mostly: then it needs no sorting.
    if (!std::is_sorted(entries.begin(), entries.end(), byTime)) std::sort(entries.begin(), entries.end(), byTime);
    auto ms = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g ms", v);
        return std::string(buf);
    };
    // Any half-open second [t, t + 1000 ms) starting at an entry.
    for (std::size_t from = 0, to = 0; from < entries.size(); ++from) {
        if (to < from) to = from;
        while (to < entries.size() && entries[to].ms < entries[from].ms + 1000) ++to;
        if (to - from > kMaxEntriesPerSecond)
            return "the chart holds " + std::to_string(to - from) + " entries from " + ms(entries[from].ms) + " to " +
                   ms(entries[from].ms + 1000) + ", more than a chart may in a second (" +
                   std::to_string(kMaxEntriesPerSecond) + ")";
    }
    // Entries of one lane and one side, in time order, each at least 1 ms
    // after the one before.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.player != b.player) return a.player < b.player;
        if (a.lane != b.lane) return a.lane < b.lane;
        return a.ms < b.ms;
    });
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Entry& a = entries[i - 1];
        const Entry& b = entries[i];
        if (a.player != b.player || a.lane != b.lane || b.ms - a.ms >= kMinSameLaneGapMs) continue;
        char lane[16];
        std::snprintf(lane, sizeof lane, "%g", static_cast<double>(a.lane));
        return std::string("the chart has two ") + (a.player ? "player" : "opponent") + " entries of lane " + lane +
               " at " + ms(a.ms) + " and " + ms(b.ms) + ", less than " + ms(kMinSameLaneGapMs) + " apart";
    }
    return "";
}

// The largest text the reused parser takes.
constexpr std::size_t kReusedParserBytes = 64 * 1024;

std::optional<Root> ReadChart(std::string_view text, std::string* error, std::vector<std::string>* warnings) {
    // A chart of the usual size is parsed by this thread's own parser, kept
    // from one chart to the next with its room for the text and its tree
    // (some 15 bytes for each byte of text); a bigger one by a parser of its
    // own, so that the room it needs is not held after it.
    thread_local simdjson::dom::parser reused;
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser& parser = text.size() <= kReusedParserBytes ? reused : own.emplace();
    element doc;
    auto parseError = parser.parse(text.data(), text.size()).get(doc);
    if (parseError) {
        if (error) *error = std::string("not JSON: ") + simdjson::error_message(parseError);
        return std::nullopt;
    }
    Reader reader;
    reader.textBytes = text.size();
    reader.expectedEntries = std::min(text.size() / 16, kMaxChartEntries);
    std::vector<std::string> found;
    reader.warnings = &found;
    Root root;
    if (!reader.ReadRoot(doc, root)) {
        if (error) *error = reader.error;
        return std::nullopt;
    }
    reader.Finish();
    if (root.song) {
        if (std::string crowded = CrowdedChart(*root.song); !crowded.empty()) {
            if (error) *error = crowded;
            return std::nullopt;
        }
    }
    if (reader.unsaidWarnings > 0)
        found.push_back("and " + std::to_string(reader.unsaidWarnings) + " more entries or sections skipped");
    if (warnings) warnings->insert(warnings->end(), found.begin(), found.end());
    return root;
}

}  // namespace data
