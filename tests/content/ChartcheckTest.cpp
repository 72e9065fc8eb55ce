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

struct Result {
    int status;
    std::string output;
};

Result RunChartcheck(const std::string& args) {
    Result run{-1, ""};
    FILE* pipe = ::popen((std::string(CHARTCHECK_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) run.output += buf;
    int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class Chartcheck : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("arrowduel-chartcheck-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        auto file = dir / name;
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(Chartcheck, BrokenChartsGetOneLine) {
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
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.name << ":\n" << run.output;
        EXPECT_EQ(run.output.rfind(file + ": ", 0), 0u) << c.name << ":\n" << run.output;
    }
    // As crowded as the game refuses: more than 200 entries in a second.
    std::string dense = R"({"song": {"song": "x", "notes": [{"mustHitSection": true, "sectionNotes": [)";
    for (int i = 0; i < 201; ++i) dense += (i ? "," : "") + std::string("[") + std::to_string(3000 + i * 4) + ", " + std::to_string(i % 4) + ", 0]";
    Result crowded = RunChartcheck(Write("crowded-second.json", dense + "]}]}}"));
    EXPECT_NE(crowded.status, 0);
    EXPECT_NE(crowded.output.find("201 entries from 3000 ms to 4000 ms"), std::string::npos) << crowded.output;
    EXPECT_NE(RunChartcheck((dir / "missing.json").string()).status, 0);
    Result device = RunChartcheck("/dev/zero");
    EXPECT_NE(device.status, 0);
    EXPECT_NE(device.output.find("not a regular file"), std::string::npos) << device.output;
}

TEST_F(Chartcheck, WhatTheGameSkipsClampsOrPlaysBadlyIsAWarningAndTheChartPasses) {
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
    testwav::WriteSilence(dir / "Inst.wav", 5);
    for (const auto& c : cases) {
        std::string file = Write("chart.json", std::string(R"({"song": {"song": "x", "notes": [{"mustHitSection": true, "sectionNotes": [)") +
                                                   c.entries + "]}]}}");
        Result run = RunChartcheck(file);
        EXPECT_EQ(run.status, 0) << c.entries << ":\n" << run.output;
        EXPECT_NE(run.output.find(file + ": warning: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.warning), std::string::npos) << c.entries << ":\n" << run.output;
    }
    std::string noEntries = Write("none.json", R"({"song": {"song": "x", "notes": [{"mustHitSection": true}]}})");
    Result run = RunChartcheck(noEntries);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("has no sectionNotes, skipped"), std::string::npos) << run.output;
}

TEST_F(Chartcheck, GoodChartFigures) {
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
    Result both = RunChartcheck(file + " " + bad);
    EXPECT_NE(both.status, 0);
    EXPECT_NE(both.output.find("\"tiny\""), std::string::npos);
}

}  // namespace
