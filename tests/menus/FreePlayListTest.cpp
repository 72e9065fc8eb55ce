// The free-play list: rows from the catalogue, first run, the button sets,
// unlocking with coins, "Try 1 Time", Play, and scrolling.
#include <algorithm>
#include <cmath>

#include "MenuHarness.h"
#include "engine/ObjectFwd.h"
#include "engine/Resources.h"
#include "menus/ScrollList.h"

namespace {

using testing_menus::MenuHarness;

class FreePlayList : public testing::Test {
protected:
    MenuHarness h;
    void Open() { h.Open("FreePlayMode"); }
    // The first run done with every fixture song at 100 coins, and a balance.
    void Seed(int coins) {
        h.store().SetInt("runForFirstTime", 1);
        for (int i = 1; i <= 18; ++i) h.store().SetInt("Song " + std::to_string(i) + "_price", 100);
        h.store().SetInt("coins", coins);
    }
    std::string Row(int i, const std::string& control) { return std::to_string(i) + "/" + control; }
};

TEST_F(FreePlayList, FirstVisitBeforeTheStoryShowsNoCoinsAndEverySongOutOfCoins) {
    Open();
    auto& list = h.List();
    ASSERT_EQ(list.RowCount(), 18);
    EXPECT_EQ(h.Coins(), 0);
    EXPECT_EQ(h.Text("CoinsPill/Coins_txt"), "0");
    EXPECT_EQ(h.store().GetInt("runForFirstTime"), 1);
    EXPECT_EQ(h.Text("0/OUT OF COINS/Price_txt"), "100");
    for (int i = 0; i < 18; ++i) {
        const std::string name = "Song " + std::to_string(i + 1);
        EXPECT_EQ(h.store().GetInt(name + "_price"), 100);
        EXPECT_EQ(h.store().GetInt(name), 0);
        EXPECT_EQ(h.RowSet(i), "lock out-of-coins try") << name;
        EXPECT_EQ(list.ShowRowAt(static_cast<size_t>(i))->songName->text, name);
    }
    // Each row is named after its free-play index and carries its markers.
    EXPECT_TRUE(h.Path("17/Try 1 Time"));
    EXPECT_FALSE(h.Shown("SongRow")) << "the template is hidden";
}

TEST_F(FreePlayList, AnEqualBalanceIsNotEnough) {
    Seed(100);
    Open();
    EXPECT_EQ(h.RowSet(0), "lock out-of-coins try");
    MenuHarness g;
    g.store().SetInt("runForFirstTime", 1);
    g.store().SetInt("coins", 101);
    g.store().SetInt("Song 1_price", 100);
    g.Open("FreePlayMode");
    EXPECT_EQ(g.RowSet(0), "lock unlock try");
}

TEST_F(FreePlayList, UnlockPaysAtThePressAndEveryRowIsBroughtUpToDate) {
    Seed(150);
    Open();
    ASSERT_EQ(h.RowSet(1), "lock unlock try");
    h.Tap(Row(0, "Unlock"));
    EXPECT_EQ(h.store().GetInt("Song 1"), 1);
    EXPECT_EQ(h.Coins(), 50);
    EXPECT_EQ(h.RowSet(0), "play") << "a bought row shows the bought set only";
    for (int i = 1; i < 18; ++i) EXPECT_EQ(h.RowSet(i), "lock out-of-coins try") << i;
    // A press on a button built before the balance dropped changes nothing.
    h.List().UnlockSong(*h.List().ShowRowAt(1)->songName);
    EXPECT_EQ(h.Coins(), 50);
    EXPECT_EQ(h.store().GetInt("Song 2"), 0);
    h.RunFor(0.6);
    EXPECT_EQ(h.Text("CoinsPill/Coins_txt"), "50");
}

TEST_F(FreePlayList, LeavingDuringTheCountDownKeepsTheDeduction) {
    Seed(1000);
    Open();
    h.Tap(Row(2, "Unlock"));
    h.Tap("BackButton");
    h.Frame();
    EXPECT_EQ(h.Scene(), "GameModes");
    EXPECT_EQ(h.store().GetInt("Song 3"), 1);
    EXPECT_EQ(h.Coins(), 900);
}

TEST_F(FreePlayList, ASongAddedAfterTheFirstRunCostsItsCataloguePrice) {
    Seed(1000);
    h.store().SetInt("Song 18_price", 0);  // listed after the first run: no stored price
    h.Record("Freeplay/18", R"({"songNames": "Song 18", "price": 300, "week": 2, "playerLogos": ""})");
    Open();
    h.List().ShowRowAt(17);
    EXPECT_EQ(h.Text("17/Unlock/Price_txt"), "300");
    h.List().UnlockSong(*h.List().ShowRowAt(17)->songName);
    EXPECT_EQ(h.Coins(), 700);
    EXPECT_EQ(h.store().GetInt("Song 18_price"), 300);
    EXPECT_EQ(h.store().GetInt("Song 18"), 1);
}

TEST_F(FreePlayList, ASongNamedLikeASavedKeyIsLeftOutAndTheOthersKeepTheirPlaces) {
    h.store().SetInt("coins", 5000);
    h.Record("Freeplay/3", R"({"songNames": "coins", "price": 300, "week": 2, "playerLogos": ""})");
    h.Record("Freeplay/5", R"({"songNames": "@volume", "price": 300, "week": 2, "playerLogos": ""})");
    Open();
    EXPECT_EQ(h.Coins(), 5000) << "the first run wrote no price or lock over the balance";
    auto& list = h.List();
    ASSERT_EQ(list.RowCount(), 16);
    EXPECT_EQ(list.ShowRowAt(2)->songName->text, "Song 4");
    EXPECT_TRUE(h.Path("3/Try 1 Time")) << "a row keeps the free-play index of its record";
    EXPECT_FALSE(h.Path("2/Try 1 Time"));
    EXPECT_EQ(h.LogContaining("\"coins\" is left out"), 1);
    EXPECT_EQ(h.LogContaining("\"@volume\" is left out"), 1);
}

TEST_F(FreePlayList, AStoredPriceBelowZeroIsTheCataloguePrice) {
    Seed(1000);
    h.store().SetInt("Song 18_price", -500);
    h.Record("Freeplay/18", R"({"songNames": "Song 18", "price": 300, "week": 2, "playerLogos": ""})");
    Open();
    h.List().ShowRowAt(17);
    EXPECT_EQ(h.Text("17/Unlock/Price_txt"), "300");
    h.List().UnlockSong(*h.List().ShowRowAt(17)->songName);
    EXPECT_EQ(h.Coins(), 700) << "an unlock never adds coins";
    EXPECT_EQ(h.store().GetInt("Song 18_price"), 300);
}

TEST_F(FreePlayList, ATryOneTimeOfferUnlocksTheSongItWasStartedFor) {
    Seed(0);
    Open();
    h.ads().SetDefaultDelay(0.5);
    h.Tap(Row(1, "Try 1 Time"));
    // Another song chosen while the advert is up: no second show, and the
    // running one still pays for its own song.
    h.Tap(Row(3, "Try 1 Time"));
    EXPECT_EQ(h.Text("Note_txt"), game::kNoVideoNote);
    h.RunFor(0.6);
    EXPECT_EQ(h.store().GetInt("Song 2"), 1);
    EXPECT_EQ(h.store().GetInt("Song 4"), 0);
    EXPECT_EQ(h.Coins(), 0);
    EXPECT_EQ(h.RowSet(1), "play");
    EXPECT_EQ(h.RowSet(3), "lock out-of-coins try");
    h.Tap(Row(3, "Try 1 Time"));
    h.RunFor(0.6);
    EXPECT_EQ(h.store().GetInt("Song 4"), 1);
    EXPECT_EQ(h.RowSet(3), "play");
}

TEST_F(FreePlayList, TryOneTimeWithoutAnAdvertSaysSo) {
    Seed(0);
    Open();
    h.ads().SetAvailable(false);
    h.Tap(Row(0, "Try 1 Time"));
    h.RunFor(0.3);
    EXPECT_EQ(h.store().GetInt("Song 1"), 0);
    EXPECT_EQ(h.Text("Note_txt"), game::kNoVideoNote);
}

TEST_F(FreePlayList, PlayStartsTheSongAtDifficultyZeroWithItsWeek) {
    Seed(0);
    h.store().SetInt("Song 5", 1);
    h.store().SetInt("diff", 2);  // left by the story selector
    Open();
    ASSERT_EQ(h.RowSet(4), "play");
    h.Tap(Row(4, "Play"));
    EXPECT_EQ(h.store().GetInt("diff"), 0);
    EXPECT_EQ(h.store().GetString("gamemode"), "freeplay");
    EXPECT_EQ(h.store().GetInt("freeplaysong"), 4);
    EXPECT_EQ(h.store().GetInt("Week"), 4 % 3);
    h.RunFor(0.5);
    EXPECT_FALSE(h.Shown("LoadingPnl"));
    h.RunFor(0.2);
    EXPECT_TRUE(h.Shown("LoadingPnl"));
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "Prototype_Protrait"; }, 1.1));
    ASSERT_TRUE(h.RunUntil([&] { return h.Started(); }, 2));
    EXPECT_EQ(h.LogCount("Game mode : Freeplay"), 1);
}

TEST_F(FreePlayList, ScrollsByDragWheelAndFocus) {
    Seed(0);
    Open();
    auto& scroll = h.Get<game::ScrollList>();
    ASSERT_GT(scroll.MaxOffset(), 1000);
    engine::Rect area = engine::Get<engine::UiRect>(scroll.gameObject())->ScreenRect();
    // A drag that starts on a row's button scrolls and presses nothing.
    engine::GameObject* button = h.Path("1/Try 1 Time");
    engine::Rect b = engine::Get<engine::UiRect>(*button)->ScreenRect();
    engine::Vec2 from{b.x + b.w / 2, b.y + b.h / 2};
    h.runner->Drag(1, from, {from.x, from.y + 300}, h.runner->Now() + 0.01, 0.2);
    h.RunFor(0.4);
    EXPECT_NEAR(scroll.Offset(), 300, 1);
    EXPECT_EQ(h.ads().Shows().size(), 0u) << "the drag clicked nothing";
    // The wheel, over the list: two steps up, back to the top.
    h.runner->WheelAt(4, {area.x + 20, area.y + area.h / 2}, h.runner->Now() + 0.01);
    h.RunFor(0.1);
    EXPECT_EQ(scroll.Offset(), 0);
    h.runner->WheelAt(-100, {area.x + 20, area.y + area.h / 2}, h.runner->Now() + 0.01);
    h.RunFor(0.1);
    EXPECT_EQ(scroll.Offset(), scroll.MaxOffset()) << "clamped at the end";
    // The keyboard's focus moving down the list brings each row into view,
    // down to the last one.
    h.List().list->SetOffset(0);
    engine::GameObject* last = nullptr;
    for (int press = 0; press < 60 && !last; ++press) {
        h.Key(engine::Key::Down);
        engine::GameObject* f = h.Nav().Focused();
        if (f && f == h.Path("17/Try 1 Time")) last = f;
    }
    ASSERT_NE(last, nullptr) << "the focus reached the last row";
    const float rowSpacing = h.List().rowSpacing;
    engine::Rect r = engine::Get<engine::UiRect>(*last)->ScreenRect();
    EXPECT_GE(r.y, area.y);
    EXPECT_LE(r.y + r.h, area.y + area.h);
    EXPECT_GT(scroll.Offset(), scroll.MaxOffset() - rowSpacing);
}

TEST_F(FreePlayList, APlayedSongsRowShowsItsBestOfTheNormalChart) {
    Seed(0);
    h.store().SetInt("Song 2", 1);  // bought
    h.store().SetInt("@best/Song 2/0", 9231);
    h.store().SetInt("@best/Song 3/0", 1);      // played, nothing hit
    h.store().SetInt("@best/Song 4/2", 10001);  // only its hard chart: free play plays normal
    Open();
    EXPECT_EQ(h.Text("0/Best_txt"), "");
    EXPECT_EQ(h.Text("1/Best_txt"), "BEST 92.30 %");
    EXPECT_EQ(h.Text("2/Best_txt"), "BEST 0.00 %") << "a locked song keeps the best it earned on a try";
    EXPECT_EQ(h.Text("3/Best_txt"), "");
    // A best kept while the list is built is shown when the rows are brought up to date.
    h.store().SetInt("@best/Song 1/0", 5001);
    h.List().RefreshRows();
    EXPECT_EQ(h.Text("0/Best_txt"), "BEST 50.00 %");
}

// The orders read the shipped songs' charts (kept beside the records), a
// filter thins the rows, and through it all each row shows the catalogue's
// own record: the list never copies one.
TEST_F(FreePlayList, TempoAndDifficultyOrderTheShippedSongsByTheirChartsAndEveryRowIsTheCataloguesOwnRecord) {
    auto chart = [](int bpm, const std::string& notes) {
        return R"({"song": {"song": "x", "bpm": )" + std::to_string(bpm) + R"(, "notes": [)" + notes + "]}}";
    };
    const std::string quiet = R"({"mustHitSection": false, "sectionNotes": [[500, 1, 0]]})";
    h.Chart("Charts/fp4", chart(200, quiet));   // Song 5
    h.Chart("Charts/fp9", chart(60, quiet));    // Song 10
    h.Chart("Charts/fp2", chart(90, quiet));    // Song 3
    h.Chart("Charts/fp6", chart(120, R"({"mustHitSection": true, "sectionNotes": [[500, 0, 0], [900, 1, 0], [1300, 2, 0]]})"));
    Open();
    auto& list = h.List();
    auto titles = [&] {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.listSongs.size(); ++i)
            if (auto* row = list.ShowRowAt(i)) out.push_back(row->songName->text);
        return out;
    };
    auto sharedRecords = [&] {
        for (size_t i = 0; i < list.listSongs.size(); ++i) {
            const data::FreePlaySong& song = list.listSongs[i];
            auto own = engine::Resources::Load<data::FreePlaySong>("Freeplay/" + std::to_string(song.index + 1));
            if (own.get() != &song) return "row " + std::to_string(i) + " (" + song.songNames + ") is a copy";
        }
        return std::string();
    };
    EXPECT_EQ(sharedRecords(), "");
    auto songs = [](std::initializer_list<int> numbers) {
        std::vector<std::string> out;
        for (int n : numbers) out.push_back("Song " + std::to_string(n));
        return out;
    };
    for (int i = 0; i < 3; ++i) h.Tap("SortButton");
    ASSERT_EQ(h.Text("SortButton/Sort_txt"), "TEMPO");
    EXPECT_EQ(titles(), songs({10, 3, 1, 2, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 5}))
        << "by their charts' tempo, the listed order among equals";
    EXPECT_EQ(sharedRecords(), "");
    h.Tap("SortButton");
    ASSERT_EQ(h.Text("SortButton/Sort_txt"), "DIFFICULTY");
    EXPECT_EQ(titles().back(), "Song 7") << "the one chart with the player's notes";
    h.Key(engine::Key::Num1);
    EXPECT_EQ(titles(), songs({1, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(sharedRecords(), "");
    EXPECT_EQ(h.Text("17/Name_txt"), "Song 18") << "a row keeps its free-play index whatever its place";
    h.Key(engine::Key::Escape);
    EXPECT_EQ(list.listSongs.size(), 18u);
    EXPECT_EQ(sharedRecords(), "");
}

TEST_F(FreePlayList, AnEmptyCatalogueBuildsNoRows) {
    h.Record("Freeplay/AllFreePlaySongs", R"({"listSongData": [], "listInst": [], "listVoices": []})");
    Open();
    EXPECT_EQ(h.List().RowCount(), 0);
    EXPECT_EQ(h.List().RowObjects(), 0u);
    EXPECT_FALSE(h.Shown("SongRow"));
}

// ---- A long list -----------------------------------------------------------------

// A catalogue of `songs` free-play songs ("Song 1" ... at 100 coins, weeks
// 0 to 2 in turn), all playing the fixture's first free-play chart.
void LongCatalogue(MenuHarness& h, int songs) {
    std::string charts, insts, voices;
    for (int i = 0; i < songs; ++i) {
        const char* sep = i ? ", " : "";
        charts += sep + std::string("\"Charts/fp0\"");
        insts += sep + std::string("\"Clips/inst2\"");
        voices += sep + std::string("\"Clips/voice2\"");
        h.Record("Freeplay/" + std::to_string(i + 1), R"({"songNames": "Song )" + std::to_string(i + 1) +
                                                          R"(", "price": 100, "week": )" + std::to_string(i % 3) +
                                                          R"(, "playerLogos": ""})");
    }
    h.Record("Freeplay/AllFreePlaySongs",
             "{\"listSongData\": [" + charts + "], \"listInst\": [" + insts + "], \"listVoices\": [" + voices + "]}");
}

constexpr int kLongList = 300;

class LongFreePlayList : public FreePlayList {
protected:
    void SetUp() override { LongCatalogue(h, kLongList); }
    // The first run done: every seventh song bought, every fifth priced
    // above the balance of 150, the rest affordable.
    void SeedLong() {
        h.store().SetInt("runForFirstTime", 1);
        h.store().SetInt("coins", 150);
        for (int i = 0; i < kLongList; ++i) {
            const std::string name = "Song " + std::to_string(i + 1);
            h.store().SetInt(name + "_price", i % 5 == 4 ? 200 : 100);
            if (i % 7 == 3) h.store().SetInt(name, 1);
        }
    }
    static std::string Expected(int i) {
        if (i % 7 == 3) return "play";
        return i % 5 == 4 ? "lock out-of-coins try" : "lock unlock try";
    }
};

TEST_F(LongFreePlayList, AFewRowObjectsShowWhicheverRowsTheScrollBringsIn) {
    SeedLong();
    Open();
    auto& list = h.List();
    auto& scroll = h.Get<game::ScrollList>();
    ASSERT_EQ(list.RowCount(), kLongList);
    // The rows the view can show at once, and two either side.
    const float view = scroll.ViewportHeight();
    const size_t most = static_cast<size_t>(std::ceil(view / list.rowSpacing)) + 1 + 2 * list.rowsBeyondView;
    EXPECT_LE(list.RowObjects(), most) << "the list costs what is in view";
    // Down the whole list in uneven steps and back up in one: wherever it
    // stands, each row in view has an object that shows that row.
    std::vector<float> offsets;
    for (float at = 0; at < scroll.MaxOffset() + 200; at += 217) offsets.push_back(at);
    offsets.push_back(0);
    for (float at : offsets) {
        scroll.SetOffset(at);
        h.Frame();
        const int first = static_cast<int>(scroll.Offset() / list.rowSpacing);
        const int last = std::min(kLongList - 1, static_cast<int>((scroll.Offset() + view) / list.rowSpacing));
        for (int i = first; i <= last; ++i) {
            const std::string row = std::to_string(i);
            ASSERT_NE(list.BuiltRow(static_cast<size_t>(i)), nullptr) << "row " << i << " at offset " << at;
            EXPECT_EQ(h.Text(row + "/Name_txt"), "Song " + std::to_string(i + 1));
            EXPECT_EQ(h.Text(row + "/Week_txt"), "WEEK " + std::to_string(i % 3));
            EXPECT_TRUE(h.Path(row + "/" + row)) << "the index marker of row " << i;
            EXPECT_EQ(h.RowSet(i), Expected(i)) << "row " << i;
            if (Expected(i) != "play") {
                EXPECT_EQ(h.Text(row + (i % 5 == 4 ? "/OUT OF COINS" : "/Unlock") + "/Price_txt"),
                          i % 5 == 4 ? "200" : "100");
            }
        }
        EXPECT_LE(list.RowObjects(), most) << "row objects are reused, not made anew";
    }
    // The buttons of a row brought in from far down play their own song.
    ASSERT_EQ(h.RowSet(kLongList - 3), "play");  // Song 298 is bought
    h.Tap(std::to_string(kLongList - 3) + "/Play");
    EXPECT_EQ(h.store().GetInt("freeplaysong"), kLongList - 3);
    EXPECT_EQ(h.store().GetInt("Week"), (kLongList - 3) % 3);
}

TEST_F(LongFreePlayList, ARowScrolledIntoViewShowsTheButtonsItHadWhenTheListOpened) {
    SeedLong();
    Open();
    // Changed behind the list's back: a song bought elsewhere, the balance spent.
    h.store().SetInt("Song 252", 1);
    h.store().SetInt("coins", 0);
    EXPECT_EQ(h.RowSet(251), "lock unlock try") << "the set kept from the start";
    EXPECT_EQ(h.RowSet(250), "lock unlock try");
    // An unlock is judged by the balance at the press, and then every row
    // is brought up to date, the ones out of view too.
    h.Tap("250/Unlock");
    EXPECT_EQ(h.store().GetInt("Song 251"), 0);
    EXPECT_EQ(h.RowSet(250), "lock out-of-coins try");
    EXPECT_EQ(h.RowSet(251), "play");
    EXPECT_EQ(h.RowSet(0), "lock out-of-coins try");
}

TEST_F(LongFreePlayList, ARowHoldingTheKeyboardsFocusKeepsItsSongWhenScrolledAway) {
    SeedLong();
    Open();
    h.Nav().Focus(*h.Path("1/Unlock"));
    auto& scroll = h.Get<game::ScrollList>();
    scroll.SetOffset(scroll.MaxOffset() / 2);
    h.Frame();
    ASSERT_NE(h.Path("1/Unlock"), nullptr) << "the focused row keeps its object";
    EXPECT_EQ(h.Nav().Focused(), h.Path("1/Unlock"));
    EXPECT_EQ(h.Text("1/Name_txt"), "Song 2");
    h.Key(engine::Key::Enter);
    EXPECT_EQ(h.store().GetInt("Song 2"), 1) << "the key bought the focused song";
    EXPECT_EQ(h.Coins(), 50);
    // Scrolled back, the row shows its own song still.
    scroll.SetOffset(0);
    h.Frame();
    EXPECT_EQ(h.RowSet(1), "play");
    EXPECT_EQ(h.RowSet(0), "lock out-of-coins try") << "50 coins left";
}

TEST(FreePlayFirstOpen, WritesEveryPriceAndLockInOneChange) {
    MenuHarness h(/*countWrites=*/true);
    LongCatalogue(h, kLongList);
    h.Open("FreePlayMode");
    EXPECT_EQ(h.counting.WritesTo("Song "), 2 * kLongList);
    const auto& updates = h.counting.updateWrites;
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(std::count(updates.begin(), updates.end(), 2 * kLongList + 1), 1)
        << "every price and lock, and the first-run mark, in one change";
    EXPECT_EQ(h.counting.writesOutsideUpdates, 0);
    EXPECT_EQ(h.store().GetInt("runForFirstTime"), 1);
    EXPECT_EQ(h.RowSet(kLongList - 1), "lock out-of-coins try");
}

}  // namespace
