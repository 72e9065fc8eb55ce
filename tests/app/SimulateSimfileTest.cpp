// `arrowduel simulate --chart FILE.sm|FILE.ssc`: the simfile's chart of the
// difficulty asked for, played whole over its own music, with every time
// the music's own position.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../support/Wav.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome Simulate(const std::string& args) {
    Outcome run;
    FILE* pipe = ::popen((std::string(ARROWDUEL_BINARY) + " simulate " + args + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) run.out += buf;
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

struct Hit {
    int lane;
    long t;
    std::string judgement;
};

std::vector<Hit> Hits(const std::string& out) {
    std::vector<Hit> hits;
    const std::regex hit(R"re(\{"event":"hit","lane":(\d),"t":(-?\d+),"judgement":"(\w+)"\})re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), hit); it != std::sregex_iterator(); ++it)
        hits.push_back({std::stoi((*it)[1]), std::stol((*it)[2]), (*it)[3]});
    return hits;
}

class SimulateSimfile : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("arrowduel-simfile-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SimulateSimfile, PlaysTheChartOverItsOwnMusicInTheMusicsTime) {
    // Beat 0 at 300 ms (sooner than a note falls: the music starts late),
    // 120 BPM, a stop of 0.25 s on beat 2. Medium: beats 0..3 and a hold;
    // Easy: eight taps a beat apart, to be played whole.
    testwav::WriteSilence(dir / "Music.wav", 8);
    std::string easy;
    for (int m = 0; m < 2; ++m) easy += std::string(m ? ",\n" : "") + "1000\n0100\n0010\n0001\n";
    std::ofstream(dir / "song.ssc") << "#VERSION:0.83;\n#TITLE:Sim;\n#MUSIC:MUSIC.WAV;\n#OFFSET:-0.3;\n"
                                       "#BPMS:0=120;\n#STOPS:2=0.25;\n"
                                       "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Medium;\n#NOTES:\n"
                                       "1000\n0100\n0010\n0001\n,\n2000\n0000\n3000\n0000\n;\n"
                                       "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Easy;\n#NOTES:\n" +
                                           easy + ";\n";
    const std::string chart = (dir / "song.ssc").string();

    Outcome normal = Simulate("--chart " + chart + " --autoplay");
    EXPECT_EQ(normal.status, 0) << normal.out;
    const std::vector<Hit> hits = Hits(normal.out);
    const long want[] = {300, 800, 1300, 2050, 2550};
    ASSERT_EQ(hits.size(), 5u) << normal.out;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hits[i].t, want[i]) << i;
        EXPECT_EQ(hits[i].lane, i % 4) << i;
        EXPECT_EQ(hits[i].judgement, "perfect") << i;
    }
    // The song ends with its music, 8 s in.
    const std::regex end(R"re("event":"end","result":"win".*"t":(\d+))re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(normal.out, m, end)) << normal.out;
    EXPECT_NEAR(std::stol(m[1]), 8000, 50);

    // EASY is the simfile's Easy chart, every note of it.
    Outcome easyRun = Simulate("--chart " + chart + " --autoplay --diff 1 --seed 7");
    EXPECT_EQ(easyRun.status, 0) << easyRun.out;
    const std::vector<Hit> easyHits = Hits(easyRun.out);
    ASSERT_EQ(easyHits.size(), 8u) << easyRun.out;
    EXPECT_EQ(easyHits[7].t, 300 + 7 * 500 + 250);

    // A press is at a position in the music too.
    Outcome pressed = Simulate("--chart " + chart + " --press 0@300");
    const std::vector<Hit> one = Hits(pressed.out);
    ASSERT_EQ(one.size(), 1u) << pressed.out;
    EXPECT_EQ(one[0].t, 300);
    EXPECT_EQ(one[0].judgement, "perfect");
}

TEST_F(SimulateSimfile, ASimfileThatCannotPlaySaysWhy) {
    const std::string notes = "#BPMS:0=120;\n#NOTES:dance-single::Hard:5::1000\n;\n";
    std::ofstream(dir / "nomusic.sm") << "#MUSIC:gone.ogg;\n" << notes;
    Outcome run = Simulate("--chart " + (dir / "nomusic.sm").string() + " --autoplay");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("its music gone.ogg is not in its folder"), std::string::npos) << run.out;

    testwav::WriteSilence(dir / "a.wav", 3);
    std::ofstream(dir / "double.sm") << "#BPMS:0=120;\n#NOTES:dance-double::Hard:5::10000000\n;\n";
    run = Simulate("--chart " + (dir / "double.sm").string() + " --autoplay");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("no dance-single chart"), std::string::npos) << run.out;
}

}  // namespace
