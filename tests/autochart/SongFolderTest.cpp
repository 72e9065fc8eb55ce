// A player's song folder and the chart maker: a folder of only an audio
// file is listed, charted (within the frame under a script, on a worker in
// the window, its row saying how far) and then plays; a folder of charts
// and one audio file plays that file as Inst.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedSongs.h"
#include "library/SongLibrary.h"

namespace {

namespace fs = std::filesystem;

const songgen::SongDescription kSong = autochart_test::Song("tutorial", 96, 16, 1004, "major", 0);  // 41 s

class SongFolders : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("autochart-folders-" + std::to_string(::getpid()));
    fs::path root = dir / "Songs";
    fs::path data = dir / "data";
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override {
        library::SongCatalogue::Get().Configure({});
        fs::remove_all(dir);
    }
    void Configure(library::SongCatalogue::Mode mode, bool byHand = false) {
        library::SongCatalogue::Config config;
        config.roots = {root};
        config.cacheFile = data / "songfolders.cache";
        config.chartsData = data;
        config.mode = mode;
        config.chartByHand = byHand;
        fs::create_directories(data);
        library::SongCatalogue::Get().Configure(config);
    }
    fs::path OnlyAudio(const std::string& folder, const std::string& file = "take 1.wav") {
        fs::create_directories(root / folder);
        fs::copy_file(autochart_test::MixFile(kSong), root / folder / file);
        return root / folder / file;
    }
};

TEST_F(SongFolders, OneAudioFileIsASongToChartAndWithChartsItPlaysAsInst) {
    const fs::path audio = OnlyAudio("Just Audio", "My Take.WAV");
    std::string why;
    auto song = library::ReadSongFolder(audio.parent_path(), why);
    ASSERT_TRUE(song) << why;
    EXPECT_EQ(song->kind, library::ChartKind::Auto);
    EXPECT_EQ(song->music, audio);
    EXPECT_TRUE(song->charts[0].empty());
    double leadIn = 0;
    EXPECT_FALSE(library::LoadSongChart(*song, 0, leadIn, why)) << "nothing to play before it is charted";
    EXPECT_NE(why.find("still being charted"), std::string::npos) << why;

    // Charts beside one audio file: that file is the Inst track.
    const fs::path withCharts = root / "Charted";
    fs::create_directories(withCharts);
    fs::copy_file(audio, withCharts / "backing.wav");
    std::ofstream(withCharts / "normal.json") << R"({"song": {"notes": [{"mustHitSection": true, "sectionNotes": [[2000, 0, 0]]}]}})";
    why.clear();
    song = library::ReadSongFolder(withCharts, why);
    ASSERT_TRUE(song) << why;
    EXPECT_EQ(song->kind, library::ChartKind::Own);
    EXPECT_EQ(song->music, withCharts / "backing.wav");

    // Two audio files and nothing else: which to chart is not known.
    fs::copy_file(audio, audio.parent_path() / "other.ogg");
    why.clear();
    EXPECT_FALSE(library::ReadSongFolder(audio.parent_path(), why));
    EXPECT_NE(why.find("not just one audio file"), std::string::npos) << why;
}

// Under a script (inline) the song is charted within the poll that lists
// it; the next run finds its charts made and lists them at once.
TEST_F(SongFolders, ListedChartedAndPlayableWithinTheFrameAndFoundMadeNextTime) {
    OnlyAudio("Only Audio");
    Configure(library::SongCatalogue::Mode::Inline);
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    catalogue.Refresh();
    catalogue.Poll();
    const library::SongRecord* song = catalogue.Find("@song/only audio");
    ASSERT_NE(song, nullptr);
    ASSERT_FALSE(song->charts[2].empty()) << "charted within the poll";
    EXPECT_TRUE(fs::exists(song->charts[2]));
    EXPECT_EQ(song->charts[2].parent_path().parent_path(), data / "Autocharts");
    EXPECT_LT(catalogue.ChartingProgress(song->key), 0) << "nothing left to chart";
    for (int diff : {0, 1, 2}) {
        double leadIn = 0;
        std::string why;
        auto chart = library::LoadSongChart(*song, diff, leadIn, why);
        ASSERT_TRUE(chart) << why;
        std::size_t entries = 0;
        for (const auto& section : chart->notes) entries += section.sectionNotes.size();
        EXPECT_GT(entries, 0u) << diff;
    }
    const fs::path hard = song->charts[2];
    const auto written = fs::last_write_time(hard);

    Configure(library::SongCatalogue::Mode::Inline);  // the next start
    catalogue.Refresh();
    catalogue.Poll();
    song = catalogue.Find("@song/Only Audio");
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->charts[2], hard);
    EXPECT_EQ(fs::last_write_time(hard), written) << "not made again";
}

// In the window a worker charts it while the list runs on: until it is
// done the song says how far it is, and then it has its charts.
TEST_F(SongFolders, OnAWorkerTheSongSaysHowFarItIsUntilItsChartsAreMade) {
    OnlyAudio("Worked");
    Configure(library::SongCatalogue::Mode::Worker);
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    catalogue.Refresh();
    float last = -1;
    const library::SongRecord* song = nullptr;
    // The worker's pace is the machine's: polled until it is done, each
    // progress no lower than the one before.
    while (!(song = catalogue.Find("@song/Worked")) || song->charts[2].empty()) {
        catalogue.Poll();
        if ((song = catalogue.Find("@song/Worked")) && song->charts[2].empty()) {
            const float now = catalogue.ChartingProgress(song->key);
            EXPECT_GE(now, 0.0f);
            EXPECT_LE(now, 1.0f);
            EXPECT_GE(now, last);
            last = now;
        }
        std::this_thread::yield();
    }
    EXPECT_GE(last, 0.0f) << "the song was seen while charting";
    EXPECT_LT(catalogue.ChartingProgress(song->key), 0);
}

// Charts that cannot be kept (the data folder's Autocharts is a file): the
// song is not charted, says so once in the log, and is not shown charting.
TEST_F(SongFolders, ASongThatCannotBeChartedSaysWhyAndIsNotChartedAgainAndAgain) {
    OnlyAudio("Stuck");
    Configure(library::SongCatalogue::Mode::Inline);
    std::ofstream(data / "Autocharts") << "not a folder";
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    catalogue.Refresh();
    catalogue.Poll();
    const library::SongRecord* song = catalogue.Find("@song/Stuck");
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(song->charts[2].empty());
    EXPECT_LT(catalogue.ChartingProgress(song->key), 0) << "not shown as charting for ever";
    catalogue.Refresh();
    EXPECT_FALSE(catalogue.Poll()) << "nothing changed, and no second attempt within the run";
}

// Cache folders that hold a summary: the ones a later run takes as done.
int FinishedFolders(const fs::path& data) {
    int n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data / "Autocharts", ec), end; !ec && it != end; it.increment(ec))
        n += it->path().filename() == "summary.json";
    return n;
}

// A job stopped as the list is left, or as the game closes, keeps nothing:
// the song is still to chart, and the next look charts it from the start.
TEST_F(SongFolders, AJobStoppedAsTheListIsLeftOrTheGameClosesIsChartedAgainNextTime) {
    OnlyAudio("Held");
    Configure(library::SongCatalogue::Mode::Inline, true);
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    catalogue.Refresh();
    catalogue.Poll();
    const std::string key = "@song/Held";
    ASSERT_TRUE(catalogue.AnyCharting());
    EXPECT_EQ(catalogue.ChartingProgress(key), 0.0f);
    const float at = catalogue.StepCharting(0.4f);
    EXPECT_GT(at, 0.0f);
    EXPECT_EQ(catalogue.ChartingProgress(key), at);

    catalogue.StopCharting();  // the list is left
    EXPECT_FALSE(catalogue.AnyCharting());
    ASSERT_NE(catalogue.Find(key), nullptr);
    EXPECT_TRUE(catalogue.Find(key)->charts[2].empty());
    EXPECT_EQ(FinishedFolders(data), 0);

    EXPECT_FALSE(catalogue.Poll()) << "the next visit: charted again, from the start";
    ASSERT_TRUE(catalogue.AnyCharting());
    EXPECT_EQ(catalogue.ChartingProgress(key), 0.0f);
    EXPECT_EQ(catalogue.StepCharting(0.4f), at);

    Configure(library::SongCatalogue::Mode::Inline, true);  // the game closes with the job standing there
    EXPECT_EQ(FinishedFolders(data), 0);

    catalogue.Refresh();  // the next start
    catalogue.Poll();
    EXPECT_EQ(catalogue.ChartingProgress(key), 0.0f);
    EXPECT_EQ(catalogue.StepCharting(1.0f), 1.0f);
    EXPECT_TRUE(catalogue.Poll()) << "the song got its charts";
    ASSERT_NE(catalogue.Find(key), nullptr);
    EXPECT_FALSE(catalogue.Find(key)->charts[2].empty());
    EXPECT_LT(catalogue.ChartingProgress(key), 0);
    EXPECT_EQ(FinishedFolders(data), 1);
}

// The folder of the song being charted goes (or its file changes): a scan
// that says so stops its job, and the next song's starts.
TEST_F(SongFolders, ASongWhoseFolderGoesWhileItIsChartedHasItsJobStopped) {
    OnlyAudio("Going");
    OnlyAudio("Staying", "other take.wav");
    Configure(library::SongCatalogue::Mode::Inline, true);
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    catalogue.Refresh();
    catalogue.Poll();
    ASSERT_GT(catalogue.StepCharting(0.3f), 0.0f);
    EXPECT_GT(catalogue.ChartingProgress("@song/Going"), 0.0f);
    EXPECT_EQ(catalogue.ChartingProgress("@song/Staying"), 0.0f) << "waits its turn";

    fs::remove_all(root / "Going");
    catalogue.Refresh();
    catalogue.Poll();
    EXPECT_EQ(catalogue.Find("@song/Going"), nullptr);
    ASSERT_TRUE(catalogue.AnyCharting());
    EXPECT_EQ(catalogue.ChartingProgress("@song/Staying"), 0.0f) << "its job has begun";
    EXPECT_EQ(catalogue.StepCharting(1.0f), 1.0f);
    catalogue.Poll();
    ASSERT_NE(catalogue.Find("@song/Staying"), nullptr);
    EXPECT_FALSE(catalogue.Find("@song/Staying")->charts[2].empty());
    EXPECT_EQ(FinishedFolders(data), 1);
}

TEST(ChartingRow, SaysHowFarChartingIs) {
    const struct {
        float done;
        const char* text;
    } cases[] = {{0, "CHARTING 0 %"}, {0.4f, "CHARTING 40 %"}, {0.999f, "CHARTING 99 %"}, {1, "CHARTING 100 %"},
                 {-1, "CHARTING 0 %"}, {7, "CHARTING 100 %"}};
    for (const auto& c : cases) EXPECT_EQ(library::ChartingText(c.done), c.text) << c.done;
}

// The output of a `script` run, and whether it exited 0.
std::string RunScript(const std::string& args, bool& exitedZero) {
    FILE* pipe = ::popen((std::string(ARROWDUEL_BINARY) + " script " + args + " 2>&1").c_str(), "r");
    std::string out;
    if (!pipe) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int raw = ::pclose(pipe);
    exitedZero = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
    return out;
}

// The judgements a `script` run reported: perfect hits, other hits, misses.
struct Judged {
    int perfect = 0, other = 0, misses = 0;
};
Judged CountJudgements(const std::string& out) {
    Judged judged;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(R"("event":"hit")") != std::string::npos)
            (line.find(R"("judgement":"perfect")") != std::string::npos ? judged.perfect : judged.other) += 1;
        judged.misses += line.find(R"("event":"miss")") != std::string::npos;
    }
    return judged;
}

// From the title: free play, the folder's row, HARD, PLAY; the bot plays
// the song it charted to its end, every note perfect.
TEST_F(SongFolders, AScriptedRunPlaysAFolderOfOnlyAudioAllPerfect) {
    OnlyAudio("My Own Song");
    bool ok = false;
    const std::string out = RunScript("'" + std::string(ARROWDUEL_PLAYS_DIR) + "/only-audio-song.play' --content '" +
                                          dir.string() + "' --data '" + data.string() + "'",
                                      ok);
    ASSERT_TRUE(ok) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_NE(out.find(R"("name":"18/Name_txt","text":"My Own Song")"), std::string::npos) << "listed as row 18";
    EXPECT_NE(out.find(R"("name":"18/Diff_txt","text":"HARD")"), std::string::npos);
    EXPECT_NE(out.find("charted from take 1.wav"), std::string::npos);
    const Judged judged = CountJudgements(out);
    EXPECT_NE(out.find(R"("event":"end")"), std::string::npos) << "the song ended within the script";
    EXPECT_GE(judged.perfect, 10);
    EXPECT_EQ(judged.other, 0);
    EXPECT_EQ(judged.misses, 0);
}

// Started straight in the game scene on a song never charted, from a fresh
// data folder: it is charted within the scene's first frame and played to
// its end, every note perfect; a file that is no sound says why the song
// cannot start, and the run goes on to its end.
TEST_F(SongFolders, AGameSceneStartedOnASongNeverChartedChartsItFirstOrSaysWhyNot) {
    const struct {
        const char* what;
        bool sound;
    } cases[] = {{"a song", true}, {"a file that is no sound", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        const fs::path folder = data / "Songs" / "Straight In";
        fs::create_directories(folder);
        if (c.sound) fs::copy_file(autochart_test::MixFile(kSong), folder / "take 1.wav");
        else std::ofstream(folder / "take 1.wav") << "RIFF, and then nothing a sound file holds";
        bool ok = false;
        const std::string out = RunScript("'" + std::string(ARROWDUEL_PLAYS_DIR) +
                                              "/game-scene-first.play' --scene Prototype_Protrait --data '" +
                                              data.string() + "'",
                                          ok);
        ASSERT_TRUE(ok) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
        const auto [perfect, other, misses] = CountJudgements(out);
        if (c.sound) {
            // Charted in the frame the scene starts in: the first line after the scene's.
            std::vector<std::string> all;
            std::istringstream again(out);
            for (std::string line; std::getline(again, line);) all.push_back(line);
            auto timeOf = [](const std::string& line) {
                const std::size_t at = line.find(R"("t":)");
                return at == std::string::npos ? -1L : std::strtol(line.c_str() + at + 4, nullptr, 10);
            };
            long sceneStarts = -1, chartedAt = -1;
            for (std::size_t i = 0; i + 1 < all.size(); ++i)
                if (sceneStarts < 0 && all[i].find(R"("event":"scene","t":)") != std::string::npos &&
                    all[i].find("Prototype_Protrait") != std::string::npos)
                    sceneStarts = timeOf(all[i + 1]);
            for (const std::string& line : all)
                if (line.find("charted from take 1.wav") != std::string::npos) chartedAt = timeOf(line);
            ASSERT_GE(chartedAt, 0) << out.substr(0, 3000);
            EXPECT_EQ(chartedAt, sceneStarts) << "charted in the scene's first frame";
            EXPECT_NE(out.find(R"("event":"end")"), std::string::npos) << "played to its end within the script";
            EXPECT_GE(perfect, 10);
            EXPECT_EQ(other, 0);
            EXPECT_EQ(misses, 0);
            EXPECT_TRUE(fs::exists(data / "Autocharts")) << "kept for the next start";
        } else {
            EXPECT_NE(out.find("The song cannot start: take 1.wav cannot be charted: "), std::string::npos)
                << out.substr(0, 3000);
            EXPECT_EQ(out.find(R"("event":"end")"), std::string::npos);
            EXPECT_EQ(perfect + other, 0);
        }
    }
}

}  // namespace
