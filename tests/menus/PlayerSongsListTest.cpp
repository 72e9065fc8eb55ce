// The player's own songs in the free-play list: listed after the shipped
// rows, free, with their difficulty between two arrows, played by their
// key, and kept up to date with the song folders while the list is open.
#include <filesystem>

#include "MenuHarness.h"
#include "SongFolders.h"
#include "library/SongLibrary.h"
#include "menus/ScrollList.h"

namespace {

namespace fs = std::filesystem;
using library::SongCatalogue;
using testing_menus::MenuHarness;

// Each test gets its own harness and three song folders, set as the catalogue's only root before a
// scene is opened. The tests open FreePlayMode themselves, so they can still write to the store
// first. The catalogue is reached through Get() and outlives the fixture, so TearDown gives it an
// empty configuration; otherwise the next test would start with this one's folders.
class PlayerSongsList : public testing::Test {
protected:
    MenuHarness h;
    fs::path songs;
    void SetUp() override {
        h.store().SetInt("runForFirstTime", 1);
        songs = h.folder / "Songs";
        testsongs::SimpleSong(songs / "Early", "Early");
        testsongs::SimpleSong(songs / "Second", "\xe5\xa4\x9c\xe6\x98\x8e\xe3\x81\x91");  // a title the font lacks
        // Folder and title differ on purpose: the row shows and sorts as Zebra, while its key
        // comes from the folder, "@song/a-last".
        testsongs::SimpleSong(songs / "a-last", "Zebra");
        SongCatalogue::Config config;
        config.roots = {songs};
        SongCatalogue::Get().Configure(config);
    }
    void TearDown() override { SongCatalogue::Get().Configure({}); }
    // The titles the rows show from row `first` on, each row brought into view.
    std::vector<std::string> Titles(size_t first = 0) {
        std::vector<std::string> out;
        auto& list = h.List();
        // An entry for which ShowRowAt gives no row is left out, so the result can be shorter than
        // listSongs, and the size checks below also notice rows that failed to appear.
        for (size_t i = first; i < list.listSongs.size(); ++i)
            if (auto* row = list.ShowRowAt(i)) out.push_back(row->songName->text);
        return out;
    }
    // The shipped songs take indexes 0 to 17, so the player's start at 18. This holds only in the
    // listed order with no filter; the sorting and search tests read every row instead.
    std::vector<std::string> PlayerTitles() { return Titles(18); }
};

TEST_F(PlayerSongsList, ThePlayersSongsFollowTheShippedRowsFreeAndUnlocked) {
    h.Open("FreePlayMode");
    ASSERT_EQ(h.List().listSongs.size(), 21u);
    EXPECT_EQ(PlayerTitles(), (std::vector<std::string>{"Early", "Second", "Zebra"}))
        << "by title; a title the font lacks shows its folder's name";
    EXPECT_EQ(h.RowSet(18), "play");
    EXPECT_EQ(h.Text("18/Week_txt"), "120 BPM \xc2\xb7 Tester") << "the tempo and the artist under the title";
    EXPECT_EQ(h.Text("18/Diff_txt"), "NORMAL");
    EXPECT_EQ(h.Text("0/Diff_txt"), "<none>") << "a shipped row plays NORMAL only";
    EXPECT_EQ(h.counting.WritesTo("@song"), 0) << "no price or lock is written for them";
}

TEST_F(PlayerSongsList, TheArrowsStepTheDifficultyStoppingAtTheEndsAndTheBestFollows) {
    // The key ends in difficulty 1, which is EASY, so the best stays empty on NORMAL and shows
    // once the arrows have reached EASY.
    h.store().SetInt("@best/@song/Early/1", 9751);  // 97.50 %, kept one above
    h.Open("FreePlayMode");
    EXPECT_EQ(h.Text("18/Best_txt"), "");
    h.Tap("18/DiffRight");
    EXPECT_EQ(h.Text("18/Diff_txt"), "HARD");
    h.Tap("18/DiffRight");
    EXPECT_EQ(h.Text("18/Diff_txt"), "HARD") << "stops at the end";
    // From HARD, one tap on row 18 and one on row 19 make two steps to EASY. They add up only
    // because both rows change the same choice.
    h.Tap("18/DiffLeft");
    h.Tap("19/DiffLeft");
    EXPECT_EQ(h.Text("18/Diff_txt"), "EASY");
    EXPECT_EQ(h.Text("19/Diff_txt"), "EASY") << "one choice for every player's song";
    EXPECT_EQ(h.Text("18/Best_txt"), "BEST 97.50 %");
    h.Tap("18/DiffLeft");
    EXPECT_EQ(h.Text("18/Diff_txt"), "EASY");

    // Play hands the key and the difficulty over.
    h.Tap("18/Play");
    // The stored number is not the position between the arrows: EASY, NORMAL and HARD are stored
    // as 1, 0 and 2.
    EXPECT_EQ(h.store().GetInt("diff"), 1);
    EXPECT_EQ(h.store().GetString("gamemode"), "freeplay");
    // The row's index is stored as well, but it shifts when folders come and go; the key in the
    // next check names the song itself.
    EXPECT_EQ(h.store().GetInt("freeplaysong"), 18);
    EXPECT_EQ(h.store().GetString("@freeplay/songKey"), "@song/Early");
    EXPECT_EQ(h.store().GetInt("Week"), 0);
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "Prototype_Protrait"; }, 2));
}

TEST_F(PlayerSongsList, AFolderAddedWhileTheListIsOpenIsListedWithinTwoSecondsAndTheFocusStays) {
    h.Open("FreePlayMode");
    h.Nav().Focus(*h.Path("19/Play"));  // Second
    // Middle sorts between Early and Second, so Second moves from index 19 to 20, and the focus
    // has to move with it.
    testsongs::SimpleSong(songs / "Middle", "Middle");
    ASSERT_TRUE(h.RunUntil([&] { return PlayerTitles().size() == 4; }, 2));
    EXPECT_EQ(PlayerTitles(), (std::vector<std::string>{"Early", "Middle", "Second", "Zebra"}));
    EXPECT_EQ(h.Nav().Focused(), h.Path("20/Play")) << "the focus stays on its song";

    // Removing a row ahead of the focused one tests the other direction: Second goes back from 20
    // to 19.
    fs::remove_all(songs / "Early");
    ASSERT_TRUE(h.RunUntil([&] { return PlayerTitles().size() == 3; }, 2));
    EXPECT_EQ(PlayerTitles(), (std::vector<std::string>{"Middle", "Second", "Zebra"}));
    EXPECT_EQ(h.Nav().Focused(), h.Path("19/Play"));
    // 18 shipped rows and 3 player rows make 21. The height has to shrink again after having held
    // 22 rows, or the list would scroll past its last row.
    EXPECT_EQ(h.List().list->contentHeight, 21 * h.List().rowSpacing);
}

TEST_F(PlayerSongsList, SortOrdersEveryRowByTitleArtistTempoAndDifficultyInTurnAndKeepsTheFocus) {
    h.Open("FreePlayMode");
    auto titles = [&] { return Titles(); };
    EXPECT_EQ(h.Text("SortButton/Sort_txt"), "SORT");
    EXPECT_EQ(titles().front(), "Song 1") << "listed: the shipped songs first, by index";
    h.Nav().Focus(*h.Path("18/Play"));  // Early
    h.Tap("SortButton");
    EXPECT_EQ(h.Text("SortButton/Sort_txt"), "TITLE");
    std::vector<std::string> byTitle = titles();
    ASSERT_EQ(byTitle.size(), 21u);
    EXPECT_EQ(byTitle[0], "Early");
    EXPECT_EQ(byTitle[1], "Second");
    EXPECT_EQ(byTitle[2], "Song 1");
    EXPECT_EQ(byTitle.back(), "Zebra");
    // Early now stands first in the list, yet its path still begins with 18: the number in a path
    // is the song's index in the listed order, not its place after sorting.
    EXPECT_EQ(h.Nav().Focused(), h.Path("18/Play")) << "the focus stays on its song";
    h.Tap("SortButton");
    EXPECT_EQ(h.Text("SortButton/Sort_txt"), "ARTIST");
    EXPECT_EQ(titles().front(), "Song 1") << "no artist before Tester";
    // The 18 shipped rows have no artist and fill 0 to 17. The player's songs all share Tester,
    // and Early is the first of them by title.
    EXPECT_EQ(titles()[18], "Early");
    h.Tap("SortButton");
    EXPECT_EQ(h.Text("SortButton/Sort_txt"), "TEMPO");
    h.Tap("SortButton");
    EXPECT_EQ(h.Text("SortButton/Sort_txt"), "DIFFICULTY");
    EXPECT_EQ(titles().back(), "Zebra") << "the fixture's shipped charts have no player notes";
    // This fifth tap returns to TITLE; the listed order under the SORT label is not part of the
    // round.
    h.Tap("SortButton");
    EXPECT_EQ(h.Text("SortButton/Sort_txt"), "TITLE") << "round again";
    EXPECT_EQ(titles(), byTitle);
    // A folder added keeps the order chosen.
    testsongs::SimpleSong(songs / "Aaa", "Aardvark");
    ASSERT_TRUE(h.RunUntil([&] { return titles().size() == 22; }, 2));
    // In the listed order a new player's song would come after the shipped rows, so finding it in
    // front shows that the title order was applied again.
    EXPECT_EQ(titles().front(), "Aardvark");
}

TEST_F(PlayerSongsList, TypedLettersNarrowTheListByTitleAndArtistAndEscapeClearsThemBeforeGoingBack) {
    h.Open("FreePlayMode");
    auto titles = [&] { return Titles(); };
    h.Key(engine::Key::E);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Early", "Second", "Zebra"})) << "their artist, Tester, holds an e";
    EXPECT_EQ(h.Text("Search_txt"), "FIND: e");
    EXPECT_FALSE(h.Shown("Hint_txt"));
    // The letters are matched as one run: "ec" is in Second, but not in Early, Zebra or the artist
    // Tester.
    h.Key(engine::Key::C);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second"}));
    h.Key(engine::Key::Backspace);
    EXPECT_EQ(h.List().Filter(), "e") << "the back key takes a letter back";
    EXPECT_EQ(h.Scene(), "FreePlayMode");
    // Digits are typed too. "Song 1" holds the 1 but not "e1", so no row is left.
    h.Key(engine::Key::Num1);
    EXPECT_TRUE(titles().empty()) << "nothing holds e1";
    h.Key(engine::Key::Escape);
    EXPECT_EQ(h.List().Filter(), "");
    EXPECT_EQ(titles().size(), 21u);
    EXPECT_TRUE(h.Shown("Hint_txt"));
    EXPECT_EQ(h.Scene(), "FreePlayMode") << "escape cleared the filter";
    // Over the coin shop nothing is typed, and escape closes the shop.
    h.List().OutOfCoins();
    h.RunFor(0.1);
    ASSERT_TRUE(h.Shown("CoinShopPnl"));
    h.Key(engine::Key::E);
    EXPECT_EQ(h.List().Filter(), "");
    h.Key(engine::Key::Escape);
    EXPECT_FALSE(h.Shown("CoinShopPnl"));
    EXPECT_EQ(h.Scene(), "FreePlayMode");
    // Each escape undoes one thing: the first cleared the filter, the second closed the shop, and
    // with neither left this one leaves the scene.
    h.Key(engine::Key::Escape);
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "GameModes"; }, 1)) << "and then goes back";
}

// A phone has no letter keys: SearchButton opens a field that turns the
// platform's text input on (its keyboard comes up) and takes what it types.
TEST_F(PlayerSongsList, TheSearchFieldTakesTypedTextIntoTheFilterAndEscapeOrTheButtonClosesIt) {
    h.Open("FreePlayMode");
    engine::Host& host = h.runner->host();
    // Text goes in through the host, as from the platform's keyboard, not as key presses. The
    // short run afterwards gives the list frames in which to take it.
    auto type = [&](const std::string& text) {
        host.TypeText(text);
        h.RunFor(1.0 / 30);
    };
    EXPECT_FALSE(host.TextInputWanted());
    h.Tap("SearchButton");
    EXPECT_TRUE(host.TextInputWanted()) << "the text input is on while the field is open";
    EXPECT_EQ(h.Text("Search_txt"), "FIND: _");
    EXPECT_FALSE(h.Shown("Hint_txt"));
    type("Ze");
    // The filter is kept in lower case, and "ze" still finds Zebra, so case does not matter on
    // either side.
    EXPECT_EQ(h.List().Filter(), "ze");
    ASSERT_EQ(h.List().listSongs.size(), 1u);
    // Filtering narrows listSongs itself, so the one match is at index 0 whatever its index was
    // before.
    EXPECT_EQ(h.List().listSongs[0].songKey, "@song/a-last");
    EXPECT_EQ(h.Text("Search_txt"), "FIND: ze_");
    h.Key(engine::Key::B);
    EXPECT_EQ(h.List().Filter(), "ze") << "keys are not typed twice: the field takes the text input only";
    type("\xc3\xa9");  // e with an acute accent: two bytes, one character
    // Taking back a single byte would leave half a character behind, and the filter would not
    // equal "ze".
    h.Key(engine::Key::Backspace);
    EXPECT_EQ(h.List().Filter(), "ze") << "the back key takes one whole character back";
    h.Key(engine::Key::Escape);
    EXPECT_FALSE(host.TextInputWanted()) << "escape closes the field";
    EXPECT_EQ(h.Scene(), "FreePlayMode") << "and does not go back";
    EXPECT_EQ(h.List().Filter(), "ze") << "the filter stays";
    EXPECT_EQ(h.Text("Search_txt"), "FIND: ze");
    type("x");
    EXPECT_EQ(h.List().Filter(), "ze") << "a closed field takes nothing";
    h.Tap("SearchButton");
    h.Tap("SearchButton");
    EXPECT_FALSE(host.TextInputWanted()) << "the button again closes it";
    // Opened once more so that the list is left with the text input on; otherwise the last check
    // would pass without testing anything.
    h.Tap("SearchButton");
    h.List().BackButton();
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "GameModes"; }, 1));
    EXPECT_FALSE(host.TextInputWanted()) << "leaving the list turns the text input off";
}

}  // namespace
