// chartcheck on charts that break the format: one line naming the file and
// the fault, and a failing exit; on a good chart its figures.
#include <gtest/gtest.h>

#include "../support/Wav.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>

namespace {

// Writes small charts and simfiles into a temporary folder, runs the real chartcheck program on
// them through a shell, and judges it by exit status and printed text. The fixture's Write returns
// the path that goes to RunChartcheck, which packs both outcomes into this struct. A status of 0
// means the file passed, perhaps with warnings, and -1 means that no exit code was obtained. Audio
// files placed beside a chart matter too, since the tool takes the length of the tracks from them.
struct Result {
    int status;
    std::string output;
};

// The arguments go to the shell as they are, so a space separates two files. Standard error is
// joined to standard output, which lets the tests find errors and figures in one string.
Result RunChartcheck(const std::string& args) {
    Result run{-1, ""};
    FILE* pipe = ::popen((std::string(CHARTCHECK_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) run.output += buf;
    // The output is read to its end first, then pclose waits for the program and returns its raw
    // wait status. The exit code has to be taken out of that, and a program ended by a signal has
    // none, so it stays -1.
    int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class Chartcheck : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Tests within one process reuse the path, and TearDown empties it between them.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("arrowduel-chartcheck-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Writing the same name again replaces the earlier text.
    std::string Write(const std::string& name, const std::string& text) {
        auto file = dir / name;
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(Chartcheck, BrokenChartsGetOneLine) {
    // The first three cases break the JSON or its shape. The last is well formed but puts two
    // notes half a millisecond apart on one lane, which must fail, while the 200 ms apart in the
    // warning test below must pass.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"not-json.json", "{\"song\": {\"notes\": ["},
        {"no-song.json", R"({"notes": []})"},
        {"wrong-kind.json", R"({"song": {"song": "x", "notes": "many"}})"},
        {"crowded-lane.json",
         R"({"song": {"song": "x", "notes": [{"mustHitSection": true, "sectionNotes": [[3000, 1, 0], [3000.5, 1, 0]]}]}})"},
    };
    for (const auto& c : cases) {
        std::string file = Write(c.name, c.text);
        Result run = RunChartcheck(file);
        EXPECT_NE(run.status, 0) << c.name;
        // Counting line breaks holds the tool to exactly one line, so a second message for the
        // same fault would fail the test.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.name << ":\n" << run.output;
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the output begins with the file's path.
        EXPECT_EQ(run.output.rfind(file + ": ", 0), 0u) << c.name << ":\n" << run.output;
    }
    // As crowded as the game refuses: more than 200 entries in a second.
    std::string dense = R"({"song": {"song": "x", "notes": [{"mustHitSection": true, "sectionNotes": [)";
    // The 201 entries stand 4 ms apart, from 3000 to 3000 + 200 * 4 = 3800 ms, so they all fall
    // within one second and exceed the limit by one. The lanes go round 0 to 3.
    for (int i = 0; i < 201; ++i) dense += (i ? "," : "") + std::string("[") + std::to_string(3000 + i * 4) + ", " + std::to_string(i % 4) + ", 0]";
    Result crowded = RunChartcheck(Write("crowded-second.json", dense + "]}]}}"));
    EXPECT_NE(crowded.status, 0);
    EXPECT_NE(crowded.output.find("201 entries from 3000 ms to 4000 ms"), std::string::npos) << crowded.output;
    EXPECT_NE(RunChartcheck((dir / "missing.json").string()).status, 0);
    // This device never runs out of bytes, so the tool has to refuse it by its kind. Reading it to
    // the end would never finish.
    Result device = RunChartcheck("/dev/zero");
    EXPECT_NE(device.status, 0);
    EXPECT_NE(device.output.find("not a regular file"), std::string::npos) << device.output;
}

TEST_F(Chartcheck, WhatTheGameSkipsClampsOrPlaysBadlyIsAWarningAndTheChartPasses) {
    // Each case holds one oddity and a piece of the warning it must cause. In the fifth, the hold
    // ends at 3000 + 900 = 3900 ms and the next note comes 50 ms later, on the same lane.
    struct Case {
        const char* entries;  // of one player section
        const char* warning;
    } cases[] = {
        {"[3000, 2]", "has 2 numbers (time, lane and hold length are needed), skipped"},
        {"[-500, 1, 0]", "note at -500 ms comes sooner than a note can fall (1960 ms): it reaches its receptor at 1960 ms"},
        {"[3000, 1, -40]", "note at 3000 ms has a negative hold length: it plays as a tap"},
        {"[3000, 0, 0], [3200, 0, 0]", "left note at 3200 ms is 200 ms after the one before it: too close to hit both"},
        {"[3000, 3, 900], [3950, 3, 0]", "right note at 3950 ms comes during or right after the hold at 3000 ms"},
        {"[2500, 2, 9000]", "hold at 2500 ms lasts 9000 ms, longer than the tracks (5000 ms)"},
        {"[2500, 2, 0], [7000, 1, 0]", "note at 7000 ms comes after the end of the tracks (5000 ms): it never plays"},
    };
    // Five seconds of silence beside the chart give the 5000 ms that the last two cases are
    // measured against. One file serves all cases because every chart is written to the same
    // folder.
    testwav::WriteSilence(dir / "Inst.wav", 5);
    for (const auto& c : cases) {
        std::string file = Write("chart.json", std::string(R"({"song": {"song": "x", "notes": [{"mustHitSection": true, "sectionNotes": [)") +
                                                   c.entries + "]}]}}");
        Result run = RunChartcheck(file);
        // Both halves count: the warning has to be printed and the exit status must still be 0.
        EXPECT_EQ(run.status, 0) << c.entries << ":\n" << run.output;
        EXPECT_NE(run.output.find(file + ": warning: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.warning), std::string::npos) << c.entries << ":\n" << run.output;
    }
    // Here the section lacks the sectionNotes key altogether, which is a warning, unlike the text
    // in place of a list that fails in the test above.
    std::string noEntries = Write("none.json", R"({"song": {"song": "x", "notes": [{"mustHitSection": true}]}})");
    Result run = RunChartcheck(noEntries);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("has no sectionNotes, skipped"), std::string::npos) << run.output;
}

TEST_F(Chartcheck, GoodChartFigures) {
    // Lanes 0 to 3 are left, down, up, right. The player's section has one left note and two up
    // notes, one of them a hold, and lane 7 is on no lane, so it counts separately and not among
    // the 3 notes. The last entries are at 2000 ms, which gives the 2.0 s.
    std::string file = Write("good.json", R"({"song": {"song": "tiny", "notes": [
        {"mustHitSection": false, "sectionNotes": [[500, 0, 0], [750, 3, 0]]},
        {"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [1500, 2, 500], [2000, 2, 0], [2000, 7, 0]]}]}})");
    Result run = RunChartcheck(file);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"tiny\", 2 sections (1 player, 1 opponent), 2.0 s"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player notes 3 (left 1, down 0, up 2, right 0), holds 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("opponent cues 2 (left 1, down 0, up 0, right 1)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("entries on no lane: 1"), std::string::npos) << run.output;
    // A bad file among good ones still fails the run, and the good ones are reported.
    std::string bad = Write("bad.json", "[");
    // The good file comes first, so its figures must be printed and the bad file after it must
    // still decide the exit status.
    Result both = RunChartcheck(file + " " + bad);
    EXPECT_NE(both.status, 0);
    EXPECT_NE(both.output.find("\"tiny\""), std::string::npos);
}

TEST_F(Chartcheck, SimfilesPerDifficulty) {
    // 120 BPM: a beat is 500 ms. Easy: taps on beats 4..7 (2000..3500 ms).
    // Challenge, sixteen rows a measure: a hold from 0 to 1000 ms, a tap in
    // its lane at 1125 ms (left out: right after the hold), a mine, a fake,
    // an unknown 'X', and a tap at 2000 ms.
    const std::string text =
        "#TITLE:Checked;\n#ARTIST:Us;\n#MUSIC:song.wav;\n#BPMS:0=120;\n"
        "#NOTES:dance-single::Easy:2::0000\n0000\n0000\n0000\n,\n1000\n0100\n0010\n0001\n;\n"
        "#NOTES:dance-single::Challenge:11::2000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n"
        "3000\n1M00\n0F0X\n0000\n0000\n0000\n0000\n0000\n,\n1000\n0000\n0000\n0000\n;\n"
        "#NOTES:pump-single::Hard:11::00000\n;\n";
    testwav::WriteSilence(dir / "Song.WAV", 5);  // #MUSIC is found case-blind
    std::string file = Write("song.sm", text);
    // Sixteen rows share a measure of 2000 ms, so a row lasts 125 ms. The hold ends on row 8 at
    // 1000 ms and the tap on row 9 comes at 1125 ms, less than the 150 ms its lane needs. That
    // tap, the mine, the fake and the 'X' make the 4 left out, and the hold and the last tap make
    // the 2 notes.
    Result run = RunChartcheck(file);
    EXPECT_EQ(run.status, 0) << run.output;
    // Each text is searched for on its own, so the order in which the tool prints them is not
    // checked. Texts that end in a line break also fix where their line stops.
    for (const char* line : {
             "warning: 1 pump-single chart left out (only dance-single charts play)",
             "\"Checked\" by Us, 2 dance-single charts, music 5.0 s",
             "  EASY: Easy (meter 2), notes 4 (left 1, down 1, up 1, right 1), holds 0, 2.0 s to 3.5 s\n",
             "    left out 0: 0 too close in their lane, 0 mines, 0 fakes, 0 in warps, 0 unknown",
             "  NORMAL: Easy (meter 2)",  // the nearest filled, the easier on a tie
             "warning: HARD: left note at 1125 ms left out: it comes during or right after the hold at 0 ms (the lane needs "
             "150 ms after a hold)",
             "warning: HARD: 1 character that is no note was left out",
             "  HARD: Challenge (meter 11), notes 2 (left 2, down 0, up 0, right 0), holds 1, 0.0 s to 2.0 s, "
             "music starts 1960 ms late",
             "    left out 4: 1 too close in their lane, 1 mines, 1 fakes, 0 in warps, 1 unknown",
         })
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    // Without the named music the folder's one audio file is the music;
    // with none, a warning.
    Result other = RunChartcheck(Write("other.sm", "#MUSIC:gone.ogg;\n" + text.substr(text.find("#BPMS"))));
    EXPECT_NE(other.output.find("music 5.0 s"), std::string::npos) << other.output;
    // From here on the folder holds simfiles but no audio, so the same song.sm that passed above
    // now has neither its named music nor a substitute.
    std::filesystem::remove(dir / "Song.WAV");
    Result none = RunChartcheck(file);
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.output.find("warning: its music song.wav is not in its folder, and the folder holds no audio file"),
              std::string::npos)
        << none.output;

    // No dance-single chart: one line and a failing exit.
    Result refused = RunChartcheck(Write("double.ssc", "#BPMS:0=60;\n#NOTEDATA:;\n#STEPSTYPE:dance-double;\n#NOTES:00000000;\n"));
    // Exactly 1 is expected, so a run that was killed or never started, with its -1, does not pass
    // for a refusal.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
    EXPECT_NE(refused.output.find("no dance-single chart"), std::string::npos) << refused.output;
}

}  // namespace
