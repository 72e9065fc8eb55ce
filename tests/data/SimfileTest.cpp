// Simfiles (.sm, .ssc) read into the chart records: timing, note kinds,
// odd formatting, the choice of charts and the same-lane rule. Every simfile
// here is written for the case it tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/ChartCheck.h"
#include "data/Simfile.h"

namespace {

using data::ReadSimfile;
using data::Simfile;
using data::SimfileKind;

struct Played {
    double ms;
    int lane;
    double holdMs;
};

std::vector<Played> NotesOf(const data::SimfileChart& chart) {
    std::vector<Played> out;
    for (const data::Note& section : chart.song.notes) {
        EXPECT_TRUE(section.mustHitSection);  // a simfile is the player's part only
        for (const auto& e : section.sectionNotes) out.push_back({e[0], int(e[1]), e[2]});
    }
    return out;
}

// A .sm chart tag of the given difficulty around the note data.
std::string SmChart(const std::string& difficulty, const std::string& notes,
                    const std::string& type = "dance-single") {
    return "#NOTES:\n     " + type + ":\n     by hand:\n     " + difficulty + ":\n     5:\n     0,0,0,0,0:\n" +
           notes + "\n;\n";
}

std::string SscChart(const std::string& difficulty, const std::string& notes, const std::string& timing = "") {
    return "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:" + difficulty + ";\n#METER:4;\n" + timing +
           "#NOTES:\n" + notes + "\n;\n";
}

Simfile ReadOk(const std::string& text, SimfileKind kind) {
    std::string error;
    auto sim = ReadSimfile(text, kind, &error);
    EXPECT_TRUE(sim.has_value()) << error;
    return sim ? *sim : Simfile{};
}

struct TimingCase {
    const char* name;
    SimfileKind kind;
    std::string tags;   // song tags
    std::string notes;  // the Medium chart's note data
    std::vector<Played> want;
    int warped = 0, fakes = 0;
};

// One line per row; in a measure of four rows each row is a beat.
const std::vector<TimingCase>& TimingCases() {
    static const std::vector<TimingCase> cases = {
        {"one tempo, offset puts beat 0 later", SimfileKind::Sm, "#OFFSET:-0.5;\n#BPMS:0=120;\n",
         "1000\n0100\n0010\n0001", {{500, 0, 0}, {1000, 1, 0}, {1500, 2, 0}, {2000, 3, 0}}},
        {"a positive offset puts beat 0 before the music", SimfileKind::Sm, "#OFFSET:0.25;\n#BPMS:0=60;\n",
         "1000\n0100\n0000\n0000", {{-250, 0, 0}, {750, 1, 0}}},
        {"tempo changes", SimfileKind::Sm, "#BPMS:0=120,4=240,6=60.000;\n",
         "1000\n0000\n0000\n0000\n,\n0100\n0000\n0010\n0000\n,\n0001\n0000\n0000\n0000",
         {{0, 0, 0}, {2000, 1, 0}, {2500, 2, 0}, {4500, 3, 0}}},
        {"stops on and between notes", SimfileKind::Sm, "#BPMS:0=60;\n#STOPS:1=0.5,2.5=0.25;\n",
         "1000\n0100\n0010\n0001", {{0, 0, 0}, {1000, 1, 0}, {2500, 2, 0}, {3750, 3, 0}}},
        {"freezes is the old word for stops", SimfileKind::Sm, "#BPMS:0=60;\n#FREEZES:1=0.5;\n",
         "0000\n0000\n0010\n0000", {{2500, 2, 0}}},
        {"delays come before the note at their beat", SimfileKind::Ssc, "#BPMS:0=60;\n#DELAYS:1=0.5;\n",
         "1000\n0100\n0010\n0000", {{0, 0, 0}, {1500, 1, 0}, {2500, 2, 0}}},
        {"a stop and a delay on one beat", SimfileKind::Ssc, "#BPMS:0=60;\n#STOPS:1=0.25;\n#DELAYS:1=0.5;\n",
         "0000\n0100\n0010\n0000", {{1500, 1, 0}, {2750, 2, 0}}},
        {"fakes are left out", SimfileKind::Ssc, "#BPMS:0=60;\n#FAKES:1=1;\n", "1000\n0100\n0010\n0001",
         {{0, 0, 0}, {2000, 2, 0}, {3000, 3, 0}}, 0, 1},
        {"a negative tempo is a warp over its beats", SimfileKind::Sm, "#BPMS:0=60,1=-60,2=60;\n",
         "1000\n0100\n0010\n0001", {{0, 0, 0}, {1000, 2, 0}, {2000, 3, 0}}, 1},
        {"a negative stop is a warp over the beats it covers", SimfileKind::Sm, "#BPMS:0=120;\n#STOPS:1=-0.5;\n",
         "1000\n0100\n0010\n0001", {{0, 0, 0}, {500, 2, 0}, {1000, 3, 0}}, 1},
    };
    return cases;
}

TEST(Simfile, TimingOfEveryKind) {
    for (const TimingCase& c : TimingCases()) {
        SCOPED_TRACE(c.name);
        const std::string text = "#TITLE:Timing;\n" + c.tags +
                                 (c.kind == SimfileKind::Sm ? SmChart("Medium", c.notes) : SscChart("Medium", c.notes));
        Simfile sim = ReadOk(text, c.kind);
        ASSERT_NE(sim.ChartFor(0), nullptr);
        const auto got = NotesOf(*sim.ChartFor(0));
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].ms, c.want[i].ms, 0.01) << "note " << i;
            EXPECT_EQ(got[i].lane, c.want[i].lane) << "note " << i;
            EXPECT_NEAR(got[i].holdMs, c.want[i].holdMs, 0.01) << "note " << i;
        }
        EXPECT_EQ(sim.ChartFor(0)->leftOut.warped, c.warped);
        EXPECT_EQ(sim.ChartFor(0)->leftOut.fakes, c.fakes);
    }
}

TEST(Simfile, WarpsSkipTheirBeatsAndLeaveTheirNotesOut) {
    // Eight rows a measure: half a beat a row at 60 BPM.
    const std::string notes = "1000\n0000\n0100\n0010\n0001\n0000\n1000\n0000";
    for (const auto& [tags, version] : std::vector<std::pair<std::string, std::string>>{
             {"#WARPS:1=1;\n", "#VERSION:0.83;\n"},
             {"#WARPS:1=2;\n", "#VERSION:0.60;\n"},  // before 0.70 a warp names the beat it skips to
         }) {
        SCOPED_TRACE(tags + version);
        Simfile sim = ReadOk(version + "#BPMS:0=60;\n" + tags + SscChart("Medium", notes), SimfileKind::Ssc);
        const auto got = NotesOf(*sim.ChartFor(0));
        // Beats 0 (0 ms), 1 and 1.5 warped, 2 (1000 ms), 3 (2000 ms).
        ASSERT_EQ(got.size(), 3u);
        EXPECT_NEAR(got[0].ms, 0, 0.01);
        EXPECT_NEAR(got[1].ms, 1000, 0.01);
        EXPECT_EQ(got[1].lane, 3);
        EXPECT_NEAR(got[2].ms, 2000, 0.01);
        EXPECT_EQ(sim.ChartFor(0)->leftOut.warped, 2);
    }
}

TEST(Simfile, RowsOfAnyNumberPerMeasure) {
    // Three rows: beats 0, 4/3, 8/3; then 192 rows with a tap on row 96
    // (beat 6) and row 191 (beat 7 + 47/48).
    std::string big;
    for (int r = 0; r < 192; ++r) big += r == 96 ? "0001\n" : r == 191 ? "0010\n" : "0000\n";
    Simfile sim = ReadOk("#BPMS:0=60;\n" + SmChart("Medium", "1000\n0100\n0010\n,\n" + big), SimfileKind::Sm);
    const auto got = NotesOf(*sim.ChartFor(0));
    ASSERT_EQ(got.size(), 5u);
    const double want[] = {0, 4000.0 / 3, 8000.0 / 3, 6000, 7000 + 47000.0 / 48};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[i].ms, want[i], 0.01) << i;
}

TEST(Simfile, TimesStayExactOverTheWholeSong) {
    // The tempo changes on every beat, 120 then 240: 800 beats are exactly
    // 400 * 0.5 s + 400 * 0.25 s = 300 s. Plus an odd tempo over a long song.
    std::string bpms = "#BPMS:";
    for (int b = 0; b < 800; ++b) bpms += (b ? "," : "") + std::to_string(b) + "=" + (b % 2 ? "240" : "120");
    std::string notes;
    for (int m = 0; m < 200; ++m) notes += "0000\n0000\n0000\n0000\n,\n";
    notes += "1000\n0000\n0000\n0000";
    Simfile sim = ReadOk(bpms + ";\n" + SmChart("Medium", notes), SimfileKind::Sm);
    auto got = NotesOf(*sim.ChartFor(0));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].ms, 300000, 1);

    sim = ReadOk("#OFFSET:-0.028;\n#BPMS:0=137.31;\n" + SmChart("Medium", notes), SimfileKind::Sm);
    got = NotesOf(*sim.ChartFor(0));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].ms, 28 + 800 * 60000 / 137.31, 1);
}

TEST(Simfile, EveryNoteKind) {
    // 1 tap, 2..3 hold, 4..3 roll, L lift, M mine, F fake, K keysound,
    // X unknown; keysound indices and attack data after a note are skipped.
    const std::string notes =
        "1200\n"
        "0040\n"
        "0300\n"
        "00300000\n"  // wrong width: read as its first four columns, the rest unknown
        ",\n"
        "L[3]MFK\n"
        "0X00\n"
        "0000{attack}\n"
        "0001\n";
    Simfile sim = ReadOk("#BPMS:0=60;\n" + SmChart("Medium", notes), SimfileKind::Sm);
    const data::SimfileChart& c = *sim.ChartFor(0);
    const auto got = NotesOf(c);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_NEAR(got[0].ms, 0, 0.01);  // tap
    EXPECT_EQ(got[0].lane, 0);
    EXPECT_NEAR(got[0].holdMs, 0, 0.01);
    EXPECT_EQ(got[1].lane, 1);  // hold from beat 0 to beat 2
    EXPECT_NEAR(got[1].holdMs, 2000, 0.01);
    EXPECT_EQ(got[2].lane, 2);  // roll from beat 1 to beat 3
    EXPECT_NEAR(got[2].ms, 1000, 0.01);
    EXPECT_NEAR(got[2].holdMs, 2000, 0.01);
    EXPECT_EQ(got[3].lane, 0);  // lift, a tap
    EXPECT_NEAR(got[3].ms, 4000, 0.01);
    EXPECT_EQ(got[4].lane, 3);
    EXPECT_NEAR(got[4].ms, 7000, 0.01);
    EXPECT_EQ(c.notes, 5);
    EXPECT_EQ(c.holds, 2);
    EXPECT_EQ(c.leftOut.mines, 1);
    EXPECT_EQ(c.leftOut.fakes, 1);
    EXPECT_EQ(c.leftOut.unknown, 1);
    // One line for the unknown characters, one for the row of the wrong width.
    int unknownLines = 0;
    for (const std::string& w : c.warnings) unknownLines += w.find("no note") != std::string::npos;
    EXPECT_EQ(unknownLines, 1);
}

TEST(Simfile, OddFormatting) {
    // A BOM, CRLF, comments anywhere, a tag over several lines, a missing
    // ';', a tag given twice, names in any case, an escaped ';', a title in
    // Japanese.
    std::string text =
        "\xEF\xBB\xBF// made by hand\r\n"
        "#TITLE:First Title;\r\n"
        "#title:\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C \\; two;  // the song of the stars\r\n"
        "#ARTIST:Someone\r\n"  // no ';': the next '#' at a line start ends it
        "#TITLETRANSLIT:Hoshi no Uta;\r\n"
        "#MUSIC:song.ogg;\r\n"
        "#BPMS:0=60,\r\n"
        "  4=120;\r\n"
        "#OFFSET:-9;\r\n#OFFSET:0;\r\n"
        "#NOTES:\r\n  dance-single:\r\n  :\r\n  medium:\r\n  3:\r\n  0,0,0,0,0:\r\n"
        "1000 // a comment after a row\r\n0000\r\n0000\r\n0000\r\n,\r\n"
        "0100\r\n0000\r\n0000\r\n0000\r\n";  // no ';' at the end of the file
    Simfile sim = ReadOk(text, SimfileKind::Sm);
    EXPECT_EQ(sim.title, "\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C ; two");
    EXPECT_EQ(sim.artist, "Someone");
    EXPECT_EQ(sim.titleTranslit, "Hoshi no Uta");
    EXPECT_EQ(sim.music, "song.ogg");
    ASSERT_NE(sim.ChartFor(0), nullptr);
    const auto got = NotesOf(*sim.ChartFor(0));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].ms, 0, 0.01);
    EXPECT_NEAR(got[1].ms, 4000, 0.01);
    EXPECT_EQ(sim.ChartFor(0)->song.song, sim.title);
}

TEST(Simfile, ChartTimingReplacesTheSongs) {
    const std::string notes = "1000\n0000\n0100\n0000";  // beats 0 and 2
    const std::string text = "#VERSION:0.83;\n#OFFSET:-1;\n#BPMS:0=60;\n#STOPS:1=5;\n" +
                             SscChart("Easy", notes) +                       // the song's timing
                             SscChart("Medium", notes, "#BPMS:0=120;\n") +  // its own, and the song's offset
                             SscChart("Hard", notes, "#OFFSET:0;\n#BPMS:0=60;\n#DELAYS:2=0.5;\n");
    Simfile sim = ReadOk(text, SimfileKind::Ssc);
    auto at = [&](int diff) {
        std::vector<double> ms;
        for (const Played& p : NotesOf(*sim.ChartFor(diff))) ms.push_back(p.ms);
        return ms;
    };
    EXPECT_EQ(at(1), (std::vector<double>{1000, 8000}));
    EXPECT_EQ(at(0), (std::vector<double>{1000, 2000}));
    EXPECT_EQ(at(2), (std::vector<double>{0, 2500}));

    // Before 0.70 a chart's own timing is not read.
    sim = ReadOk("#VERSION:0.5;\n#BPMS:0=60;\n" + SscChart("Medium", notes, "#BPMS:0=120;\n"), SimfileKind::Ssc);
    EXPECT_EQ(at(0), (std::vector<double>{0, 2000}));
}

TEST(Simfile, DifficultyMapping) {
    struct Case {
        std::vector<const char*> charts;  // in file order
        const char* normal;
        const char* easy;
        const char* hard;
    };
    const std::vector<Case> cases = {
        {{"Beginner", "Easy", "Medium", "Hard", "Challenge"}, "Medium", "Easy", "Hard"},
        {{"Beginner", "Medium", "Challenge"}, "Medium", "Beginner", "Challenge"},
        {{"Hard"}, "Hard", "Hard", "Hard"},
        {{"Easy", "Challenge"}, "Easy", "Easy", "Challenge"},  // NORMAL: Easy and Hard-side tie, the easier
        {{"Beginner", "Challenge"}, "Beginner", "Beginner", "Challenge"},
        {{"Edit", "Medium"}, "Medium", "Medium", "Medium"},  // Edit only when nothing else is there
        {{"Edit", "Edit"}, "Edit", "Edit", "Edit"},
        {{"basic", "another", "maniac"}, "another", "basic", "maniac"},
        {{"light", "trick", "SSR", "oni"}, "trick", "light", "SSR"},
        {{"standard", "heavy", "smaniac"}, "standard", "standard", "heavy"},
        {{"difficult", "expert"}, "difficult", "difficult", "expert"},
    };
    for (const Case& c : cases) {
        std::string text = "#BPMS:0=60;\n";
        for (const char* d : c.charts) text += SmChart(d, "1000");
        text += SmChart("Hard", "0100", "dance-double");  // never played
        SCOPED_TRACE(c.charts.size() > 0 ? std::string(c.charts[0]) + ".." + c.charts.back() : "");
        Simfile sim = ReadOk(text, SimfileKind::Sm);
        ASSERT_NE(sim.ChartFor(0), nullptr);
        EXPECT_EQ(sim.ChartFor(0)->difficulty, c.normal);
        EXPECT_EQ(sim.ChartFor(1)->difficulty, c.easy);
        EXPECT_EQ(sim.ChartFor(2)->difficulty, c.hard);
        ASSERT_FALSE(sim.warnings.empty());
        EXPECT_NE(sim.warnings.back().find("dance-double"), std::string::npos);
    }
}

TEST(Simfile, OnlyDanceSingleChartsPlay) {
    std::string error;
    EXPECT_FALSE(ReadSimfile("#BPMS:0=60;\n" + SmChart("Hard", "1000", "dance-double"), SimfileKind::Sm, &error));
    EXPECT_NE(error.find("no dance-single chart"), std::string::npos) << error;
    EXPECT_FALSE(ReadSimfile(SmChart("Hard", "1000"), SimfileKind::Sm, &error));  // no tempo
    EXPECT_NE(error.find("#BPMS"), std::string::npos) << error;
    EXPECT_FALSE(ReadSimfile("", SimfileKind::Ssc, &error));
}

TEST(Simfile, SameLaneNotesTooCloseAreLeftOut) {
    // 240 BPM, 16 rows a measure: a row is 62.5 ms. Lane 0: 0 ms, 375 ms (out,
    // under 450), 500 ms (kept: 500 after the last kept one). Lane 1: a hold
    // from 0 to 1000 ms, a tap at 1125 (out: within 150 ms of the hold's
    // end), one at 1250 (kept).
    std::string rows[32];
    for (auto& r : rows) r = "0000";
    rows[0] = "1200";
    rows[6] = "1000";
    rows[8] = "1000";
    rows[16] = "0300";
    rows[18] = "0100";
    rows[20] = "0100";
    std::string notes;
    for (int i = 0; i < 32; ++i) notes += rows[i] + (i == 15 ? "\n,\n" : "\n");
    Simfile sim = ReadOk("#BPMS:0=240;\n" + SmChart("Medium", notes), SimfileKind::Sm);
    const data::SimfileChart& c = *sim.ChartFor(0);
    const auto got = NotesOf(c);
    std::vector<std::pair<double, int>> want = {{0, 0}, {0, 1}, {500, 0}, {1250, 1}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].ms, want[i].first, 0.01) << i;
        EXPECT_EQ(got[i].lane, want[i].second) << i;
    }
    EXPECT_EQ(c.leftOut.sameLane, 2);
    // What plays is what the game's own play check finds playable.
    data::Song late = c.song;
    for (auto& s : late.notes) s.sectionNotes = s.sectionNotes.MovedBy(float(data::kNoteLeadMs));
    EXPECT_TRUE(data::CheckPlay(late).badly.empty());
}

TEST(Simfile, KindFromTheFileName) {
    EXPECT_EQ(data::SimfileKindOf("a/b/Song.SM"), SimfileKind::Sm);
    EXPECT_EQ(data::SimfileKindOf("song.ssc"), SimfileKind::Ssc);
    EXPECT_FALSE(data::SimfileKindOf("easy.json"));
}

}  // namespace
