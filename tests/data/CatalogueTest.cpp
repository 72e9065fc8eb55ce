// Loading the content records by resource path from their JSON files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "backends/headless/HeadlessRunner.h"
#include "data/Catalogue.h"
#include "engine/Resources.h"

namespace {

class Catalogue : public testing::Test {
protected:
    // Keeps the log in which the refusal test looks for the line about a bad record.
    headless::HeadlessRunner run;
    std::filesystem::path folder;

    void SetUp() override {
        // The process id and the test's name give each test a folder of its own, so records
        // written by one are not found by another, even when they run at the same time.
        folder = std::filesystem::temp_directory_path() /
                 ("arrowduel-catalogue-test-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Only this folder is searched, so a path such as "Weeks/Week0" cannot find the shipped
        // record instead.
        engine::Resources::SetSearchFolders({folder});
        data::RegisterCatalogueLoaders();
    }
    void TearDown() override {
        std::error_code ec;
        // With the error code passed in, a failed removal is ignored and does not throw out of the
        // teardown.
        std::filesystem::remove_all(folder, ec);
    }
    // Takes the path a load would use, without its ending: "Weeks/Week0" is written to
    // Weeks/Week0.json under the folder, with the folders between made as needed.
    void Write(const std::string& path, const std::string& text) {
        auto file = folder / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(Catalogue, WeekListsKeepTheirOrderAndAnEmptyVoiceIsNoClip) {
    // The key "title" is not one the record knows, and it must not stop the rest from loading.
    Write("Weeks/Week0", R"({"normal": ["Charts/a", "Charts/b"], "easy": ["Charts/a-easy", "Charts/b-easy"],
        "hard": ["Charts/a-hard", "Charts/b-hard"], "insts": ["Songs/a/Inst", "Songs/b/Inst"],
        "voices": ["", "Songs/b/Voices"], "title": "ignored"})");
    auto week = engine::Resources::Load<data::Week>("Weeks/Week0");
    ASSERT_TRUE(week);
    // Asserted, not expected, because the next line reads the second entry and a shorter list
    // would be read past its end.
    ASSERT_EQ(week->normal.size(), 2u);
    EXPECT_EQ(week->normal[1].Path(), "Charts/b");
    EXPECT_EQ(week->easy[0].Path(), "Charts/a-easy");
    EXPECT_EQ(week->hard[1].Path(), "Charts/b-hard");
    EXPECT_EQ(week->insts[0].Path(), "Songs/a/Inst");
    EXPECT_TRUE(week->voices[0].Empty());
    EXPECT_EQ(week->voices[0].Get(), nullptr);
    EXPECT_EQ(week->voices[1].Path(), "Songs/b/Voices");
    // Shared: a second load gives the same record.
    EXPECT_EQ(engine::Resources::Load<data::Week>("Weeks/Week0"), week);
}

TEST_F(Catalogue, FreePlayRecordsAndTheirCatalogue) {
    // The keys "SongNames" and "Week" begin with a capital here, and they still have to fill
    // songNames and week.
    Write("Freeplay/1", R"({"SongNames": "Lemon Drop", "price": 1500, "Week": 2, "playerLogos": "Pictures/Freeplay/1"})");
    Write("Freeplay/AllFreePlaySongs", R"({"listSongData": ["Charts/f0"], "listInst": ["Songs/f0/Inst"],
        "listVoices": ["Songs/f0/Voices"]})");
    auto song = engine::Resources::Load<data::FreePlaySong>("Freeplay/1");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->songNames, "Lemon Drop");
    EXPECT_EQ(song->price, 1500);
    EXPECT_EQ(song->week, 2);
    EXPECT_EQ(song->playerLogos.Path(), "Pictures/Freeplay/1");
    auto all = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    ASSERT_TRUE(all);
    // at() throws on an empty list, which fails the test instead of reading past the end.
    EXPECT_EQ(all->listSongData.at(0).Path(), "Charts/f0");
    EXPECT_EQ(all->listInst.at(0).Path(), "Songs/f0/Inst");
    EXPECT_EQ(all->listVoices.at(0).Path(), "Songs/f0/Voices");
}

// The free-play index is the record's place in the catalogue: "Freeplay/<n>"
// is index n - 1, and a record read under any other path has none (-1).
TEST_F(Catalogue, AFreePlayRecordCarriesTheIndexItsPathGivesIt) {
    // The number has to be written plainly: 12 gives 11, while a leading zero, a letter after the
    // digits, no digits or another folder all give -1. Zero gives -1 as well, since numbering
    // starts at 1.
    const struct {
        const char* path;
        int index;
    } cases[] = {
        {"Freeplay/1", 0}, {"Freeplay/12", 11}, {"Freeplay/5000", 4999}, {"Freeplay/0", -1},
        {"Freeplay/07", -1}, {"Freeplay/3b", -1}, {"Freeplay/", -1}, {"Records/3", -1},
    };
    for (const auto& c : cases) {
        // The text is handed over directly and no file is written; the path serves here to work
        // out the index. A record without an index is still a good record.
        auto song = data::ReadFreePlaySong(R"({"songNames": "Lemon Drop", "price": 1, "week": 0})", c.path);
        ASSERT_TRUE(song) << c.path;
        EXPECT_EQ(song->index, c.index) << c.path;
    }
}

TEST_F(Catalogue, UnreadableRecordGivesNothingAndOneLineNamingIt) {
    // The four texts fail at different depths: no JSON at all, a string where a list belongs,
    // numbers inside a list, and a list in place of the record. Each has its own path, because
    // loaded records are shared by path.
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"Weeks/Week7", "not json at all"},
        {"Weeks/Week8", R"({"normal": "Charts/a"})"},
        {"Weeks/Week9", R"({"insts": [1, 2]})"},
        {"Weeks/Week10", R"(["Charts/a"])"},
    };
    for (const Case& c : cases) {
        Write(c.path, c.text);
        // Marks the end of the log before the load, so the line looked at belongs to this case and
        // not to an earlier one.
        const auto before = run.log().Lines().size();
        EXPECT_EQ(engine::Resources::Load<data::Week>(c.path), nullptr) << c.path;
        auto lines = run.log().Since(before);
        ASSERT_GE(lines.size(), 1u) << c.path;
        EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
    }
    // A price given as text makes the whole record unreadable; it is not taken as zero, which
    // would put the song up for nothing.
    Write("Freeplay/2", R"({"price": "cheap"})");
    EXPECT_EQ(engine::Resources::Load<data::FreePlaySong>("Freeplay/2"), nullptr);
}

}  // namespace
