// What the player sees while a song of only audio is charted, frame by
// frame on the virtual clock, the job held by hand so that each share of
// progress is known: its free-play row says how far (in whichever row
// object shows it, a reused one too) and then shows the tempo heard; the
// list left stops the job; the game scene started on such a song charts it
// first under its loading panel, or says why it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GeneratedSongs.h"
#include "MenuHarness.h"
#include "SongFolders.h"
#include "gameplay/UiManager.h"
#include "library/SongLibrary.h"
#include "menus/ScrollList.h"

namespace {

namespace fs = std::filesystem;
using library::SongCatalogue;
using testing_menus::MenuHarness;

const songgen::SongDescription kSong = autochart_test::Song("bounce", 118, 8, 1012);  // 16 s

class ChartingOnScreen : public testing::Test {
protected:
    MenuHarness h;
    fs::path songs, data;
    const std::string key = "@song/Heard Song";
    void SetUp() override {
        h.store().SetInt("runForFirstTime", 1);
        songs = h.folder / "Songs";
        data = h.folder / "data";
        fs::create_directories(songs / "Heard Song");
        fs::copy_file(autochart_test::MixFile(kSong), songs / "Heard Song" / "take.wav");
        // Rows around it: its row object is one another row had before.
        testsongs::SimpleSong(songs / "After", "Zulu");
        testsongs::SimpleSong(songs / "Before", "Alpha");
        Configure(SongCatalogue::Mode::Inline);
        library::RegisterLibraryResources();
    }
    void TearDown() override { SongCatalogue::Get().Configure({}); }
    void Configure(SongCatalogue::Mode mode, bool withData = true) {
        SongCatalogue::Config config;
        config.roots = {songs};
        if (withData) config.chartsData = data;
        config.mode = mode;
        config.chartByHand = true;
        SongCatalogue::Get().Configure(config);
    }
    // Its row: 18 Alpha, 19 this one, 20 Zulu.
    std::string Row(const std::string& widget) { return h.Text("19/" + widget); }
    void ScrollToTop() {
        h.Get<game::ScrollList>().SetOffset(0);
        h.Frame();
    }
    void PlayIt() {
        h.store().SetString("gamemode", "freeplay");
        h.store().SetInt("diff", 2);
        h.store().SetInt("freeplaysong", library::kPlayerSongIndex);
        h.store().SetString("@freeplay/songKey", key);
    }
    std::string Loading() { return h.Text("LoadingPnl/Loading_txt"); }
};

TEST_F(ChartingOnScreen, TheRowSaysHowFarItIsChartedAndThenShowsTheTempoHeard) {
    SongCatalogue& catalogue = SongCatalogue::Get();
    h.Open("FreePlayMode");
    ASSERT_EQ(h.List().listSongs.size(), 21u);
    EXPECT_EQ(h.Text("19/Name_txt"), "Heard Song");
    EXPECT_EQ(Row("Progress_txt"), "CHARTING 0 %");
    EXPECT_EQ(Row("Best_txt"), "<none>") << "the progress stands in the best's place";
    EXPECT_EQ(h.Text("18/Progress_txt"), "<none>") << "a row with charts shows none";
    EXPECT_EQ(Row("Week_txt"), "") << "no tempo known yet";

    // Each frame the row shows the job's share, in the row object on screen.
    const float third = catalogue.StepCharting(0.34f);
    ASSERT_GT(third, 0.2f);
    h.Frame();
    EXPECT_EQ(Row("Progress_txt"), library::ChartingText(third));
    EXPECT_NE(Row("Progress_txt"), "CHARTING 0 %");

    // Scrolled away and back: another row object, bound again, says the same.
    ScrollToTop();
    const float twoThirds = catalogue.StepCharting(0.67f);
    h.Frame();
    EXPECT_EQ(Row("Progress_txt"), library::ChartingText(twoThirds));
    EXPECT_NE(library::ChartingText(twoThirds), library::ChartingText(third));
    EXPECT_GT(h.List().RowObjects(), 1u);

    // Done: the progress goes, the best's place comes back, the tempo shows.
    EXPECT_EQ(catalogue.StepCharting(1.0f), 1.0f);
    h.Frame();
    EXPECT_EQ(Row("Progress_txt"), "<none>");
    EXPECT_NE(Row("Best_txt"), "<none>");
    const library::SongRecord* song = catalogue.Find(key);
    ASSERT_NE(song, nullptr);
    EXPECT_NEAR(song->bpmLow, 118, 118 * 0.02);
    EXPECT_EQ(Row("Week_txt"), library::TempoText(*song));
    EXPECT_EQ(h.RowSet(19), "play");
    ScrollToTop();
    EXPECT_EQ(Row("Progress_txt"), "<none>") << "and so in a row object bound again";
    EXPECT_EQ(Row("Week_txt"), library::TempoText(*song));
}

TEST_F(ChartingOnScreen, LeavingTheListStopsTheJobAndTheNextVisitChartsItFromTheStart) {
    SongCatalogue& catalogue = SongCatalogue::Get();
    h.Open("FreePlayMode");
    ASSERT_GT(catalogue.StepCharting(0.5f), 0.4f);
    h.Frame();
    EXPECT_NE(Row("Progress_txt"), "CHARTING 0 %");
    ASSERT_TRUE(h.TapControl("BackButton"));
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() != "FreePlayMode"; }, 3));
    EXPECT_FALSE(catalogue.AnyCharting()) << "nothing charts behind the next screen";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
        EXPECT_NE(it->path().filename(), "summary.json") << "nothing kept that a later run takes as done";

    h.Open("FreePlayMode");
    EXPECT_EQ(Row("Progress_txt"), "CHARTING 0 %");
    EXPECT_TRUE(catalogue.AnyCharting());
    EXPECT_EQ(catalogue.StepCharting(1.0f), 1.0f);
    h.Frame();
    EXPECT_EQ(Row("Progress_txt"), "<none>");
}

// Started on the song directly (nothing listed, the window's worker): the
// loading panel says how far, the song waits, and starts once charted.
TEST_F(ChartingOnScreen, TheGameSceneChartsTheSongFirstUnderItsLoadingPanel) {
    Configure(SongCatalogue::Mode::Worker);
    PlayIt();
    h.OpenGameScene();
    h.Frame();
    h.Frame();
    EXPECT_EQ(Loading(), "CHARTING 0 %");
    const float half = SongCatalogue::Get().StepCharting(0.5f);
    h.Frame();
    EXPECT_EQ(Loading(), library::ChartingText(half));
    h.RunFor(3);
    EXPECT_FALSE(h.Started()) << "no song before its charts";
    EXPECT_FALSE(h.gm()->SetupFailed());
    EXPECT_EQ(Loading(), library::ChartingText(half));

    EXPECT_EQ(SongCatalogue::Get().StepCharting(1.0f), 1.0f);
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 2));
    EXPECT_EQ(Loading(), "<none>");
    EXPECT_TRUE(h.gm()->PlayingPlayerSong());
    EXPECT_EQ(h.gm()->uiManager->songName->text, "SONG NAME : HEARD SONG");
}

// A song that cannot be charted does not start, and says why.
TEST_F(ChartingOnScreen, AGameSceneWhoseSongCannotBeChartedSaysWhy) {
    const struct {
        const char* what;
        bool withData;
        const char* says;
    } cases[] = {
        {"a file that is no sound", true, "take.wav cannot be charted"},
        {"no data folder to keep the charts in", false, "no data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int said = h.LogContaining("The song cannot start");
        if (c.withData) {
            fs::remove(songs / "Heard Song" / "take.wav");
            std::ofstream(songs / "Heard Song" / "take.wav") << "RIFF and nothing a sound file holds";
        }
        Configure(SongCatalogue::Mode::Worker, c.withData);
        PlayIt();
        h.OpenGameScene();
        h.Frame();
        SongCatalogue::Get().StepCharting(1.0f);
        ASSERT_TRUE(h.RunUntil([&] { return h.gm() && h.gm()->SetupFailed(); }, 3));
        EXPECT_FALSE(h.Started());
        EXPECT_EQ(Loading(), "<none>");
        const std::string message = h.Text("CannotStartPanel/Card/Message_txt");
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(h.LogContaining("The song cannot start"), said + 1);
    }
}

}  // namespace
