// chartcheck on charts that break the format: one line naming the file and
// the fault, and a failing exit; on a good chart its figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
        {"short-entry.json", R"({"song": {"song": "x", "notes": [{"mustHitSection": true, "sectionNotes": [[1000, 2]]}]}})"},
        {"no-entries.json", R"({"song": {"song": "x", "notes": [{"mustHitSection": true}]}})"},
    };
    for (const auto& c : cases) {
        std::string file = Write(c.name, c.text);
        Result run = RunChartcheck(file);
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.name << ":\n" << run.output;
        EXPECT_EQ(run.output.rfind(file + ": ", 0), 0u) << c.name << ":\n" << run.output;
    }
    EXPECT_NE(RunChartcheck((dir / "missing.json").string()).status, 0);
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
