// The many-songs content folder made from the shipped free-play songs: every
// record reads as the game reads it, the first round keeps the shipped
// songs as they are, and every name is its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FreePlayFixture.h"
#include "data/Catalogue.h"

namespace {

namespace fs = std::filesystem;

// Writes a content folder of a chosen number of songs from the shipped records, then reads both
// folders back with the game's own readers and compares them record by record. This helper
// supplies the text for those readers, byte for byte. A file that cannot be opened gives an empty
// string, so a missing file shows up where the parsed result is checked.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FreePlayFixture : public testing::Test {
protected:
    // The folder is named but not created, so the writer under test has to make it. TearDown may
    // run when nothing was written, as removing a missing folder is no error.
    fs::path folder = fs::temp_directory_path() / ("arrowduel-fixture-test-" + std::to_string(::getpid()));
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(FreePlayFixture, EverySongReadsAsTheGameReadsItAndTheNamesAreAllDifferent) {
    const fs::path shipped = fs::path(ARROWDUEL_CONTENT_DIR) / "Freeplay";
    auto all = data::ReadAllFreePlaySongs(ReadFile(shipped / "AllFreePlaySongs.json"), "shipped");
    ASSERT_TRUE(all);
    const size_t shippedSongs = all->listSongData.size();
    // With 18 shipped songs this makes 41, enough to repeat the list in full and then stop partway
    // through a round.
    const int songs = static_cast<int>(2 * shippedSongs + 5);  // two rounds and a bit
    ASSERT_EQ(tools::WriteFreePlayFixture(ARROWDUEL_CONTENT_DIR, folder.string(), songs), "");

    auto made = data::ReadAllFreePlaySongs(ReadFile(folder / "Freeplay/AllFreePlaySongs.json"), "made");
    ASSERT_TRUE(made);
    ASSERT_EQ(made->listSongData.size(), static_cast<size_t>(songs));
    ASSERT_EQ(made->listInst.size(), static_cast<size_t>(songs));
    ASSERT_EQ(made->listVoices.size(), static_cast<size_t>(songs));
    std::set<std::string> names;
    for (int i = 0; i < songs; ++i) {
        // The made songs walk through the shipped ones again and again. With 18 shipped, index 18
        // comes from record 1 again and belongs to round 2, so its name gets " 2" at the end,
        // while index 17 is still in round 1 and keeps its name.
        const size_t k = static_cast<size_t>(i) % shippedSongs;
        const std::string record = std::to_string(i + 1) + ".json";
        auto song = data::ReadFreePlaySong(ReadFile(folder / "Freeplay" / record), record);
        auto from = data::ReadFreePlaySong(ReadFile(shipped / (std::to_string(k + 1) + ".json")), "shipped");
        ASSERT_TRUE(song) << record;
        ASSERT_TRUE(from);
        EXPECT_EQ(song->price, from->price) << record;
        EXPECT_EQ(song->week, from->week) << record;
        EXPECT_EQ(song->playerLogos.Path(), from->playerLogos.Path()) << record;
        EXPECT_EQ(made->listSongData[static_cast<size_t>(i)].Path(), all->listSongData[k].Path()) << record;
        const size_t round = static_cast<size_t>(i) / shippedSongs + 1;
        EXPECT_EQ(song->songNames, round == 1 ? from->songNames : from->songNames + " " + std::to_string(round));
        names.insert(song->songNames);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(songs));
}

TEST_F(FreePlayFixture, SaysWhatIsWrongInsteadOfWritingAHalfFolder) {
    EXPECT_NE(tools::WriteFreePlayFixture((folder / "nowhere").string(), folder.string(), 10).find("cannot read"),
              std::string::npos);
    // This has to be checked before the call with 0 songs below, which does create the folder.
    EXPECT_FALSE(fs::exists(folder / "Freeplay"));
    EXPECT_NE(tools::WriteFreePlayFixture(ARROWDUEL_CONTENT_DIR, folder.string(), -1), "");
    // Zero is a valid count, unlike -1: it succeeds and leaves a list that can be read and is
    // empty.
    ASSERT_EQ(tools::WriteFreePlayFixture(ARROWDUEL_CONTENT_DIR, folder.string(), 0), "");
    auto none = data::ReadAllFreePlaySongs(ReadFile(folder / "Freeplay/AllFreePlaySongs.json"), "none");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->listSongData.empty());
}

}  // namespace
