// The chart text's mapping onto the chart records.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include <string>
#include <vector>

#include "data/Chart.h"

namespace {

using data::ReadChart;

// Reads a chart the test expects to be good. A failed read is recorded together with the reader's
// error line, but the calling test goes on with a default Song. That Song has no notes, so an
// ASSERT on notes.size() stops a test before it indexes into nothing.
data::Song ReadOk(const std::string& text, std::vector<std::string>* warnings = nullptr) {
    std::string error;
    auto root = ReadChart(text, &error, warnings);
    EXPECT_TRUE(root.has_value()) << error;
    // EXPECT_TRUE doesn't leave the function, and root and its song are two separate optionals, so
    // both need testing before the dereference below.
    if (!root || !root->song) return {};
    return *root->song;
}

TEST(ChartReader, ReadsEveryFieldOfAFullChart) {
    const std::string text = R"({"song": {
        "player1": "bf", "player2": "dad", "speed": 2.5, "needsVoices": true,
        "sectionLengths": [16, "x", null], "song": "Opening Act",
        "notes": [
          {"mustHitSection": true, "typeOfSection": 1, "lengthInSteps": 16,
           "sectionNotes": [[900, 2, 400], [1200.5, 0, 0]],
           "bpm": 140, "changeBPM": true, "altAnim": false},
          {"mustHitSection": false, "sectionNotes": [], "bpm": null, "changeBPM": null, "altAnim": null}
        ],
        "bpm": 120, "sections": 2, "validScore": true}})";
    data::Song s = ReadOk(text);
    EXPECT_EQ(s.player1, "bf");
    EXPECT_EQ(s.player2, "dad");
    EXPECT_FLOAT_EQ(s.speed, 2.5f);
    EXPECT_TRUE(s.needsVoices);
    // Each element is kept as its own JSON text, whatever its type: the number 16 becomes 16, the
    // text x keeps its quotes and null becomes the word null.
    EXPECT_EQ(s.sectionLengths, (std::vector<std::string>{"16", "\"x\"", "null"}));
    EXPECT_EQ(s.song, "Opening Act");
    EXPECT_EQ(s.bpm, 120);
    EXPECT_EQ(s.sections, 2);
    EXPECT_TRUE(s.validScore);
    ASSERT_EQ(s.notes.size(), 2u);
    const data::Note& a = s.notes[0];
    EXPECT_TRUE(a.mustHitSection);
    EXPECT_EQ(a.typeOfSection, 1);
    EXPECT_EQ(a.lengthInSteps, 16);
    ASSERT_EQ(a.sectionNotes.size(), 2u);
    EXPECT_EQ(a.sectionNotes[0], (std::vector<float>{900, 2, 400}));
    EXPECT_FLOAT_EQ(a.sectionNotes[1][0], 1200.5f);
    EXPECT_EQ(a.bpm, 140);
    // These fields are optional, so they are compared with a value. Used as a bare condition, an
    // altAnim holding false would count as true because it is present.
    EXPECT_EQ(a.changeBPM, true);
    EXPECT_EQ(a.altAnim, false);
    const data::Note& b = s.notes[1];
    EXPECT_FALSE(b.mustHitSection);
    EXPECT_TRUE(b.sectionNotes.empty());
    // For these three fields null reads the same as an absent key. That isn't so for every field:
    // a null validScore is a fault in the cases further down.
    EXPECT_FALSE(b.bpm.has_value());
    EXPECT_FALSE(b.changeBPM.has_value());
    EXPECT_FALSE(b.altAnim.has_value());
}

TEST(ChartReader, KeysMatchWithoutRegardToCaseAndInAnyOrder) {
    // The odd spellings sit at all three levels: the root key, the song's keys and the section's
    // keys. The lists also come before the plain values, so a reader that relied on the usual
    // order would miss the name or the side.
    data::Song s = ReadOk(R"({"SONG": {"Notes": [{"SectionNotes": [[25, 1, 0]], "MustHitSection": true}],
                              "BPM": 90, "Song": "Loud"}})");
    EXPECT_EQ(s.song, "Loud");
    EXPECT_EQ(s.bpm, 90);
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_TRUE(s.notes[0].mustHitSection);
    EXPECT_EQ(s.notes[0].sectionNotes[0], (std::vector<float>{25, 1, 0}));
}

TEST(ChartReader, UnknownKeysAreSkippedAtEveryLevel) {
    // The unknown values are nested on purpose. Skipping has to consume a whole value such as
    // {"deep": [1, {"x": null}]}; stopping at the first inner bracket would lose the place, and
    // the known keys that follow would not be found.
    data::Song s = ReadOk(R"({"generatedBy": {"deep": [1, {"x": null}]},
        "song": {"events": [[1, [2]]], "song": "Extra", "stage": "park",
                 "notes": [{"gfSection": true, "sectionBeats": 4.5, "sectionNotes": [[10, 3, 0]]}]}})");
    EXPECT_EQ(s.song, "Extra");
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0].sectionNotes.size(), 1u);
}

TEST(ChartReader, AbsentKeysLeaveFieldsEmpty) {
    // The section needs its sectionNotes here: a section without that list is dropped whole, which
    // would leave no section whose defaults could be checked.
    data::Song s = ReadOk(R"({"song": {"notes": [{"sectionNotes": [[0, 0, 0]]}]}})");
    EXPECT_EQ(s.song, "");
    EXPECT_EQ(s.player1, "");
    EXPECT_EQ(s.speed, 0.0f);
    EXPECT_EQ(s.bpm, 0);
    EXPECT_FALSE(s.needsVoices);
    EXPECT_TRUE(s.sectionLengths.empty());
    ASSERT_EQ(s.notes.size(), 1u);
    // A section without mustHitSection belongs to the opponent.
    EXPECT_FALSE(s.notes[0].mustHitSection);
    EXPECT_FALSE(s.notes[0].bpm.has_value());
    // No notes at all is a song with no sections.
    EXPECT_TRUE(ReadOk(R"({"song": {"song": "Silent"}})").notes.empty());
}

TEST(ChartReader, WholeNumbersFillFloatFieldsAndEntriesReadByPosition) {
    // The entries cover whole numbers, the same kind of values written with a decimal point, more
    // than three numbers, a negative time, a lane between whole numbers, and twelve numbers in one
    // entry.
    data::Song s = ReadOk(R"({"song": {"speed": 3, "notes": [{"mustHitSection": true,
        "sectionNotes": [[25, 1, 0], [25.0, 3.0, 0.0], [500, 2, 100, 7, 8.5], [-40, 1.5, 0],
                         [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]]}]}})");
    EXPECT_FLOAT_EQ(s.speed, 3.0f);
    const auto& e = s.notes[0].sectionNotes;
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0], (std::vector<float>{25, 1, 0}));
    EXPECT_EQ(e[1], (std::vector<float>{25, 3, 0}));
    // Extra numbers are carried but only the first three are used by play.
    EXPECT_EQ(e[2][0], 500);
    EXPECT_EQ(e[2][1], 2);
    EXPECT_EQ(e[2][2], 100);
    // A negative time and a fractional lane are carried as written, neither clamped nor rounded.
    EXPECT_EQ(e[3][0], -40);
    EXPECT_EQ(e[3][1], 1.5f);
    // However many numbers an entry holds, all are kept in order.
    EXPECT_EQ(e[4], (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(ChartReader, SkipsSectionsWithoutEntriesListAndShortEntriesWithOneLineEach) {
    // Six lines are expected. Two are for whole sections, the one lacking the list and the one
    // with a null list. Four are for entries of the third section: [100, 0], [], null and [300].
    // The entries at 200 and 400 remain.
    std::vector<std::string> warnings;
    data::Song s = ReadOk(R"({"song": {"notes": [
        {"mustHitSection": true},
        {"mustHitSection": true, "sectionNotes": null},
        {"mustHitSection": true, "sectionNotes": [[100, 0], [200, 1, 0], [], null, [300], [400, 2, 0]]}
      ]}})", &warnings);
    // Only the third section of the text survives, so it is s.notes[0] here while the warnings
    // still call it notes[2]: they count positions in the text, not in the result.
    ASSERT_EQ(s.notes.size(), 1u);
    // The entries kept stay whole and in order around the skipped ones.
    ASSERT_EQ(s.notes[0].sectionNotes.size(), 2u);
    EXPECT_EQ(s.notes[0].sectionNotes[0], (std::vector<float>{200, 1, 0}));
    EXPECT_EQ(s.notes[0].sectionNotes[1], (std::vector<float>{400, 2, 0}));
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_NE(warnings[4].find("notes[2].sectionNotes[3] is null"), std::string::npos) << warnings[4];
    EXPECT_NE(warnings[0].find("notes[0]"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("sectionNotes"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("notes[2].sectionNotes[0]"), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[2].find("2 numbers"), std::string::npos) << warnings[2];
}

TEST(ChartReader, SameKeyTwiceKeepsTheLastValue) {
    // Keys that differ only in case are the same field, so "SONG" replaces the value that "song"
    // gave.
    EXPECT_EQ(ReadOk(R"({"song": {"song": "first", "SONG": "second"}})").song, "second");
}

// One text that must be refused. The name becomes part of the test's name, so it has to be unique
// and made of characters GoogleTest accepts there, without spaces.
struct BadChart {
    const char* name;
    const char* text;
    const char* fault;  // a piece of the error line
};

class ChartReaderFaults : public testing::TestWithParam<BadChart> {};

// Each case must give no root at all rather than a partly filled one, and an error without a line
// break, so that it can be shown or logged as a single line.
TEST_P(ChartReaderFaults, GivesNoSongAndOneLineNamingTheFault) {
    const BadChart& c = GetParam();
    std::string error;
    std::vector<std::string> warnings;
    // A warning list is passed so that the test can see it stay empty even when the reader met
    // something worth a warning before or beside the fault.
    auto root = ReadChart(c.text, &error, &warnings);
    EXPECT_FALSE(root.has_value());
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Warnings of a chart that cannot be read are not reported.
    EXPECT_TRUE(warnings.empty());
}

// The cases go from text that isn't JSON, through a wrong outer shape, to single fields of a wrong
// type or size. 9999999999 is above the 32-bit limit of 2147483647, and 1e300 and -1e39 are finite
// as doubles but beyond a float's range of about 3.4e38. [100, -1e39] is also too short, which
// alone would be a warning, yet the number makes it a fault. A text at position 10 of an entry is
// a fault too, although play uses only the first three.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartReaderFaults,
    testing::Values(
        BadChart{"Empty", "", "not JSON"},
        BadChart{"NotJson", "this is not a chart", "not JSON"},
        BadChart{"Truncated", R"({"song": {"notes": [)", "not JSON"},
        BadChart{"TopLevelArray", "[1, 2, 3]", "expected an object"},
        BadChart{"NoSong", R"({"notes": []})", "no song"},
        BadChart{"NullSong", R"({"song": null})", "no song"},
        BadChart{"SongIsText", R"({"song": "Opening"})", "song is a text, expected an object"},
        BadChart{"NameIsNumber", R"({"song": {"song": 12}})", "song.song is a number"},
        BadChart{"BoolAsText", R"({"song": {"notes": [{"mustHitSection": "yes", "sectionNotes": []}]}})",
                 "song.notes[0].mustHitSection is a text, expected a boolean"},
        BadChart{"NullBool", R"({"song": {"validScore": null}})", "validScore is null"},
        BadChart{"FractionalInt", R"({"song": {"bpm": 120.5}})", "bpm is not a whole number"},
        BadChart{"HugeInt", R"({"song": {"sections": 9999999999}})", "32-bit integer"},
        BadChart{"EntryHoldsText", R"({"song": {"notes": [{"sectionNotes": [[100, "left", 0]]}]}})",
                 "sectionNotes[0][1] is a text"},
        BadChart{"LongEntryHoldsText",
                 R"({"song": {"notes": [{"sectionNotes": [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "x"]]}]}})",
                 "sectionNotes[0][10] is a text"},
        BadChart{"ShortEntryTooBigForFloat", R"({"song": {"notes": [{"sectionNotes": [[100, -1e39]]}]}})",
                 "sectionNotes[0][1] does not fit a 32-bit float"},
        BadChart{"EntryNotArray", R"({"song": {"notes": [{"sectionNotes": [100]}]}})",
                 "sectionNotes[0] is a number"},
        BadChart{"NumberTooBigForFloat", R"({"song": {"notes": [{"sectionNotes": [[1e300, 0, 0]]}]}})",
                 "32-bit float"},
        BadChart{"NotesIsObject", R"({"song": {"notes": {"a": 1}}})", "notes is an object"},
        BadChart{"SectionIsNumber", R"({"song": {"notes": [3]}})", "notes[0] is a number"}),
    [](const testing::TestParamInfo<BadChart>& info) { return info.param.name; });

}  // namespace

namespace {

// Every cut of a good chart, and every byte of it flipped to a stray
// character, reads as a song or as one fault line; nothing is read past its end.
TEST(ChartReader, DamagedChartsNeverBreakTheReader) {
    // A small chart that still holds a text, a number, a boolean, a null, two sections and entries
    // of three and four numbers, so that the damage below lands in each of these.
    const std::string good = R"({"song": {"song": "Cut", "bpm": 100, "notes": [
        {"mustHitSection": true, "sectionNotes": [[100, 0, 0], [200, 1, 50, 9]]},
        {"mustHitSection": false, "sectionNotes": [[300, 3, 0]], "altAnim": null}]}})";
    // The bound is inclusive: cut 0 is the empty text, and the last cut is the undamaged chart,
    // which has to read and so shows that the failures come from the cutting.
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        std::string error;
        auto root = data::ReadChart(good.substr(0, cut), &error);
        if (cut == good.size()) {
            EXPECT_TRUE(root.has_value()) << error;
        } else if (!root) {
            EXPECT_FALSE(error.empty()) << cut;
        }
    }
    for (size_t at = 0; at < good.size(); ++at) {
        // Quotes, brackets and commas disturb the structure, x disturbs numbers and words, and the
        // zero byte checks that the length of the string, not a terminator, decides where the text
        // ends.
        for (char stray : {'"', '}', ']', ',', 'x', '\0'}) {
            // A fresh copy for each stray keeps exactly one position changed at a time.
            std::string damaged = good;
            damaged[at] = stray;
            std::string error;
            std::vector<std::string> warnings;
            auto root = data::ReadChart(damaged, &error, &warnings);
            // Both outcomes are allowed, since some damage leaves good JSON: a letter changed
            // inside "Cut" only gives another name. What is not allowed is a failure without a
            // reason or a success without a song.
            if (!root) EXPECT_FALSE(error.empty()) << at;
            else EXPECT_TRUE(root->song.has_value());
        }
    }
}

// A chart of `entries` taps in one section, 200 a second over the four
// lanes in turn (as dense as a chart may be), or each `entry` as given.
std::string ChartOf(std::size_t entries, const char* entry = nullptr) {
    std::string text = R"({"song": {"song": "big", "notes": [{"mustHitSection": true, "sectionNotes": [)";
    // About 16 characters per entry is only an estimate to avoid repeated growth; the string still
    // grows if the entries turn out longer.
    text.reserve(text.size() + entries * 16 + 8);
    for (std::size_t i = 0; i < entries; ++i) {
        if (i) text += ',';
        // Entry 0 is [2000, 0, 0], entry 1 is [2005, 1, 0], and a lane comes round again after 20
        // ms. This keeps within both the limit per second and the limit per lane, so a refusal of
        // such a chart has to come from something else, such as its size.
        text += entry ? std::string(entry) : "[" + std::to_string(2000 + i * 5) + ", " + std::to_string(i % 4) + ", 0]";
    }
    return text + "]}]}}";
}

// Entries as (time, lane) pairs in a player and an opponent section.
std::string ChartWith(const std::vector<std::pair<double, int>>& player,
                      const std::vector<std::pair<double, int>>& opponent = {}) {
    auto section = [](bool must, const std::vector<std::pair<double, int>>& entries) {
        std::string text = std::string(R"({"mustHitSection": )") + (must ? "true" : "false") + R"(, "sectionNotes": [)";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            char entry[64];
            // Three decimals are enough for the steps used below, such as 4.995 ms, to reach the
            // reader unrounded to whole milliseconds. The leading %s puts a comma before each
            // entry but the first.
            std::snprintf(entry, sizeof entry, "%s[%.3f, %d, 0]", i ? "," : "", entries[i].first, entries[i].second);
            text += entry;
        }
        return text + "]}";
    };
    // Both sections are written even when one is empty, the player's first. When both sides have
    // entries in the same second, the text is therefore out of time order.
    return R"({"song": {"song": "dense", "notes": [)" + section(true, player) + "," + section(false, opponent) + "]}}";
}

// Sections one after another (player's when `must`), entries as (time, lane).
std::string ChartOfSections(const std::vector<std::pair<bool, std::vector<std::pair<double, double>>>>& sections) {
    std::string text = R"({"song": {"song": "sections", "notes": [)";
    for (std::size_t k = 0; k < sections.size(); ++k) {
        text += std::string(k ? "," : "") + R"({"mustHitSection": )" + (sections[k].first ? "true" : "false") +
                R"(, "sectionNotes": [)";
        const auto& entries = sections[k].second;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            char entry[64];
            // Lanes are doubles here and %g writes them without padding, so 2.5 stays 2.5 and 40
            // stays 40. ChartWith takes whole lanes only.
            std::snprintf(entry, sizeof entry, "%s[%.3f, %g, 0]", i ? "," : "", entries[i].first, entries[i].second);
            text += entry;
        }
        text += "]}";
    }
    return text + "]}}";
}

// `count` entries from `from` ms, `step` apart, over the four lanes in turn,
// in sections of `perSection` in time order, the player's and the
// opponent's by turns.
std::string InTimeOrder(int count, double from, double step, int perSection) {
    std::vector<std::pair<bool, std::vector<std::pair<double, double>>>> sections;
    for (int i = 0; i < count; ++i) {
        // Entry 0 opens the first section, so back() below has something to refer to. The side
        // comes from the number of sections before the push: 0 gives the player, 1 the opponent,
        // and so on. perSection must be above zero.
        if (i % perSection == 0) sections.push_back({sections.size() % 2 == 0, {}});
        // Each time is worked out from its index instead of being added up, so rounding doesn't
        // build up over a long chart.
        sections.back().second.push_back({from + i * step, i % 4});
    }
    return ChartOfSections(sections);
}

TEST(ChartReader, AChartNoOneCouldReadIsRefusedInOneLine) {
    auto spread = [](int count, double from, double step, int lanes) {
        std::vector<std::pair<double, int>> out;
        for (int i = 0; i < count; ++i) out.push_back({from + i * step, i % lanes});
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* says;  // "" when the chart reads
    };
    // The window is one second with its end left out. 201 entries 4.995 ms apart span 3000 to 3999
    // and are refused, while 201 at 5 ms end exactly at 4000 and read. Sides are counted together:
    // 150 and 51 make 201. The lane rule is separate: it looks at one side and one lane, refuses
    // gaps under 1 ms and accepts exactly 1 ms.
    const Case cases[] = {
        {"200 in a second", ChartWith(spread(200, 3000, 5, 4)), ""},
        {"201 in a second", ChartWith(spread(201, 3000, 999.0 / 200, 4)), "201 entries from 3000 ms to 4000 ms"},
        {"player and opponent counted together", ChartWith(spread(150, 3000, 6, 4), spread(51, 3001, 6, 4)),
         "201 entries"},
        {"201 over a second and a bit", ChartWith(spread(201, 3000, 5, 4)), ""},
        {"half a millisecond apart in one lane", ChartWith({{3000, 2}, {3000.5, 2}}),
         "two player entries of lane 2 at 3000 ms and 3000.5 ms, less than 1 ms apart"},
        {"the same time twice in one lane", ChartWith({}, {{5000, 1}, {5000, 1}}), "two opponent entries of lane 1"},
        {"a millisecond apart", ChartWith({{3000, 2}, {3001, 2}}), ""},
        {"one time in every lane", ChartWith({{3000, 0}, {3000, 1}, {3000, 2}, {3000, 3}}), ""},
        {"the player and the opponent at one time", ChartWith({{3000, 0}}, {{3000, 0}}), ""},
        // Sections in time order, as charts are written, by both sides in turn.
        {"200 in a second over sections in order", InTimeOrder(400, 3000, 5, 16), ""},
        {"201 in a second over sections in order", InTimeOrder(201, 3000, 999.0 / 200, 16),
         "201 entries from 3000 ms to 4000 ms"},
        {"201 in a second after 300 sparse ones", ChartOfSections({{true, [] {
                                                                         // 300 entries 10 ms apart cover 0 to 2990 at 100 a
                                                                         // second, then 201 entries cover 5000 to 5980. The
                                                                         // window has to move past the sparse start, and the
                                                                         // error must name the second where the crowding
                                                                         // begins.
                                                                         std::vector<std::pair<double, double>> e;
                                                                         for (int i = 0; i < 300; ++i) e.push_back({i * 10.0, i % 4});
                                                                         for (int i = 0; i < 201; ++i) e.push_back({5000 + i * 4.9, i % 4});
                                                                         return e;
                                                                     }()}}),
         "201 entries from 5000 ms to 6000 ms"},
        {"half a millisecond apart in one lane, another lane between",
         ChartOfSections({{false, {{100, 3}}}, {true, {{3000, 2}, {3000.2, 1}}}, {true, {{3000.5, 2}}}}),
         "two player entries of lane 2 at 3000 ms and 3000.5 ms, less than 1 ms apart"},
        {"a lane between whole numbers", ChartOfSections({{true, {{3000, 2.5}, {3000.5, 2.5}}}}),
         "two player entries of lane 2.5 at 3000 ms"},
        {"a lane of a high number", ChartOfSections({{false, {{4000, 40}, {4000, 40}}}}),
         "two opponent entries of lane 40 at 4000 ms"},
        {"a lane between whole numbers, apart enough", ChartOfSections({{true, {{3000, 2.5}, {3001, 2.5}}}}), ""},
        {"out of time order, one lane half a millisecond apart",
         ChartOfSections({{true, {{6000, 1}}}, {true, {{2000, 0}, {6000.5, 1}}}}),
         "two player entries of lane 1 at 6000 ms and 6000.5 ms"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto root = ReadChart(c.text, &error);
        // A chart that should read has no error to look at, so the checks for a refusal are
        // skipped.
        if (*c.says == '\0') {
            EXPECT_TRUE(root) << c.name << ": " << error;
            continue;
        }
        EXPECT_FALSE(root) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

TEST(ChartReader, AReadChartKeepsItsEntriesInOneBufferAndACopyAddsToItsOwn) {
    data::Song s = ReadOk(R"({"song": {"notes": [
        {"mustHitSection": true, "sectionNotes": [[100, 0, 0], [200, 1, 50, 9]]},
        {"mustHitSection": false, "sectionNotes": [[300, 2, 0]]}]}})");
    ASSERT_EQ(s.notes.size(), 2u);
    // These refer into s itself, so they show the layout the reader made before any copy exists.
    const auto& first = s.notes[0].sectionNotes;
    const auto& second = s.notes[1].sectionNotes;
    // One entry after another, the second section's after the first's.
    EXPECT_EQ(first[1].begin(), first[0].end());
    // No gap is left at a section's end either: the three entries take 3 + 4 + 3 numbers in a row.
    // Adding to the first section in place would therefore write over the second one's numbers.
    EXPECT_EQ(second[0].begin(), first[1].end());
    EXPECT_EQ(first[1], (std::vector<float>{200, 1, 50, 9}));

    // A copy adds to a buffer of its own: the chart it was copied from keeps its entries.
    data::Song copy = s;
    copy.notes[0].sectionNotes.push_back({250, 3, 0});
    // The source lies in the very buffer that is being added to. If that buffer moved before the
    // numbers were taken, they would be read from released memory, so the result at position 3 is
    // checked against 100, 0, 0.
    copy.notes[0].sectionNotes.push_back(copy.notes[0].sectionNotes[0]);  // an entry of itself
    ASSERT_EQ(copy.notes[0].sectionNotes.size(), 4u);
    EXPECT_EQ(copy.notes[0].sectionNotes[2], (std::vector<float>{250, 3, 0}));
    EXPECT_EQ(copy.notes[0].sectionNotes[3], (std::vector<float>{100, 0, 0}));
    // The copy's other section is untouched by what was added to the first.
    EXPECT_EQ(copy.notes[1].sectionNotes[0], (std::vector<float>{300, 2, 0}));
    ASSERT_EQ(s.notes[0].sectionNotes.size(), 2u);
    EXPECT_EQ(s.notes[1].sectionNotes[0], (std::vector<float>{300, 2, 0}));

    // Moved in time: the same entries later, the originals as they were.
    const data::SectionEntries later = s.notes[0].sectionNotes.MovedBy(1000);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0], (std::vector<float>{1100, 0, 0}));
    // Only the first number moves, 200 + 1000 = 1200; the other three, including the one beyond
    // the third, stay the same.
    EXPECT_EQ(later[1], (std::vector<float>{1200, 1, 50, 9}));
    EXPECT_EQ(s.notes[0].sectionNotes[0], (std::vector<float>{100, 0, 0}));
}

TEST(ChartReader, AChartOfMoreEntriesThanAnyRealOneIsRefusedAndOneAtTheCapReads) {
    std::string error;
    // The cap is inclusive: one entry above it is refused, exactly that many read. ChartOf spaces
    // its entries so that the crowding limits are met and only the count can cause the refusal.
    EXPECT_FALSE(ReadChart(ChartOf(data::kMaxChartEntries + 1), &error));
    EXPECT_NE(error.find("more than a chart may"), std::string::npos) << error;
    data::Song atCap = ReadOk(ChartOf(data::kMaxChartEntries));
    ASSERT_EQ(atCap.notes.size(), 1u);
    EXPECT_EQ(atCap.notes[0].sectionNotes.size(), data::kMaxChartEntries);
}

TEST(ChartReader, EndlessWarningsAreCountedNotKept) {
    std::vector<std::string> warnings;
    // Each of the 5000 nulls is worth one warning. The first 100 are kept and one closing line
    // counts the rest, 5000 - 100 = 4900, which gives 101 lines. The chart itself still reads.
    ReadOk(ChartOf(5000, "null"), &warnings);
    ASSERT_EQ(warnings.size(), 101u);
    EXPECT_NE(warnings.back().find("and 4900 more"), std::string::npos) << warnings.back();
}

}  // namespace

namespace {

// Charts of `entries` entries over sections of `perSection`, each entry of 3
// to 6 numbers in turn, written tight ("[1,0,0]") or spaced out, with the
// numbers each entry should read as.
struct WrittenChart {
    std::string text;
    std::vector<std::vector<float>> entries;
};
WrittenChart WriteChart(std::size_t entries, std::size_t perSection, bool tight) {
    WrittenChart out;
    const char* comma = tight ? "," : ",  ";
    out.text = R"({"song": {"song": "written", "notes": [)";
    for (std::size_t i = 0; i < entries; ++i) {
        // With perSection 7, entry 0 opens a section and entry 7 closes it and opens the next. The
        // first entry of a section gets no comma before it, the others do.
        if (i % perSection == 0) {
            if (i) out.text += "]},";
            out.text += R"({"mustHitSection": true, "sectionNotes": [)";
        } else {
            out.text += comma;
        }
        // Times are 10.5 ms apart and a lane returns after 42 ms, well within the crowding limits.
        // The halves and quarters used are exact in a float at these sizes.
        std::vector<float> numbers = {static_cast<float>(i) * 10.5f, static_cast<float>(i % 4), 0};
        // Adds 0 to 3 numbers by turns: entry 3 gets 0.25, 1.25 and 2.25 after its first three,
        // six in all.
        for (std::size_t more = 0; more < i % 4; ++more) numbers.push_back(static_cast<float>(more) + 0.25f);
        out.text += "[";
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            char number[32];
            // Nine significant digits are enough to bring any float back unchanged, which lets the
            // test compare the numbers for equality.
            std::snprintf(number, sizeof number, "%s%.9g", k ? comma : "", static_cast<double>(numbers[k]));
            out.text += number;
        }
        out.text += "]";
        out.entries.push_back(std::move(numbers));
    }
    // With no entries no section was opened, so only the notes list and the two objects around it
    // are closed.
    out.text += entries ? "]}]}}" : "]}}";
    return out;
}

// However tight a chart is written (more entries than its length suggests
// make the buffer grow while a section is read) and however big (the
// thread's parser is kept for charts up to 64 KB, a bigger one has its own),
// and in whatever order charts of each size are read, after a text that is
// not JSON too, every entry reads whole and in order.
TEST(ChartReader, EveryEntryReadsWholeWhateverTheChartsSizeAndSpacing) {
    struct Case {
        const char* name;
        std::size_t entries, perSection;
        bool tight;
    };
    // Big and small charts alternate so that each size is also read after the other, and whatever
    // a reused parser or buffer keeps from the last chart would show up here.
    const Case cases[] = {
        {"big and tight", 30000, 1000, true},  {"small and tight", 600, 600, true},
        {"small, spaced", 300, 16, false},     {"big, spaced, many sections", 20000, 7, false},
        {"small and tight again", 2000, 64, true},
    };
    for (const Case& c : cases) {
        const WrittenChart chart = WriteChart(c.entries, c.perSection, c.tight);
        std::string error;
        // Half a chart is never complete JSON. It is read on the same thread just before the good
        // one, so leftovers of a failed parse would spoil the next read.
        EXPECT_FALSE(ReadChart(chart.text.substr(0, chart.text.size() / 2), &error)) << c.name;
        auto root = ReadChart(chart.text, &error);
        ASSERT_TRUE(root && root->song) << c.name << ": " << error;
        std::vector<std::vector<float>> read;
        for (const data::Note& section : root->song->notes)
            for (const data::Entry e : section.sectionNotes) read.push_back(e.Numbers());
        // Rounds up for a last section that isn't full: 300 entries by 16 give (300 + 15) / 16 =
        // 19, that is 18 full sections and one of 12.
        EXPECT_EQ(root->song->notes.size(), (c.entries + c.perSection - 1) / c.perSection) << c.name;
        EXPECT_EQ(read, chart.entries) << c.name << " (" << chart.text.size() << " bytes)";
    }
}

}  // namespace
