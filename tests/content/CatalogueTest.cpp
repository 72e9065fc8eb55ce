// The catalogue as the game loads it: six weeks, eighteen free-play songs,
// lists that line up, names that are unique and clash with no saved key, and
// every path in them answered by the resource store.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "SongList.h"
#include "backends/headless/HeadlessRunner.h"
#include "content/MenuContent.h"
#include "content/ShippedContent.h"
#include "data/Catalogue.h"
#include "data/Chart.h"
#include "data/StoreKeys.h"
#include "engine/AudioClip.h"
#include "engine/Resources.h"

namespace {

using engine::Resources;

// Runs the registered content through the resource store and compares it with two other sources:
// the song descriptions found by id and the constants of the menu. Paths read from a loaded week
// or free-play list lead by way of SongOf to a description, whose name and length ExpectChart and
// ExpectClip then hold against the chart and the audio. The store's folders and registrations
// outlive a single test, so SetUp sets them again before each one.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops the folders an earlier test may have set. PlayersFilesWinOverShippedContent, for
        // one, points the store at a temporary folder that it deletes at its end.
        Resources::SetSearchFolders({});
        data::RegisterCatalogueLoaders();
        content::RegisterShippedContent();
    }

    // The description of the song a chart path belongs to ("Songs/<id>/normal").
    const songgen::Composition* SongOf(const std::string& path) {
        // "Songs/" is 6 characters long, so the id starts at index 6 and runs to the next slash.
        // In "Songs/sunny-loop/normal" that slash is at 16, and 16 - 6 = 10 characters give
        // "sunny-loop". A path shorter than 6 characters would make substr throw.
        auto id = path.substr(6, path.find('/', 6) - 6);
        return content_test::SongById(id);
    }

    // The ASSERT lines leave this helper but not the test that called it, so one unreadable chart
    // is reported and the remaining ones are still checked. The path in each message tells which
    // chart it was.
    void ExpectChart(const data::ChartRef& ref, const std::string& expectedName) {
        auto text = ref.Get();
        ASSERT_TRUE(text) << ref.Path();
        auto root = data::ReadChart(text->text);
        ASSERT_TRUE(root && root->song) << ref.Path();
        EXPECT_EQ(root->song->song, expectedName) << ref.Path();
    }

    // Lengths are in seconds and may differ by 0.05, that is 50 ms either way.
    void ExpectClip(const data::ClipRef& ref, double seconds) {
        auto clip = ref.Get();
        ASSERT_TRUE(clip) << ref.Path();
        EXPECT_NEAR(clip->Length(), seconds, 0.05) << ref.Path();
    }

    // As a member it is built before SetUp runs and destroyed after the test body, so the store is
    // used while a runner exists. Each test gets a new one.
    headless::HeadlessRunner runner;
};

TEST_F(Catalogue, WeeksHoldTheirSongs) {
    int totalSongs = 0;
    for (int w = 0; w < 6; ++w) {
        SCOPED_TRACE("week " + std::to_string(w));
        auto week = Resources::Load<data::Week>("Weeks/Week" + std::to_string(w));
        ASSERT_TRUE(week);
        size_t n = week->normal.size();
        // Week 0 holds a single song and weeks 1 to 5 hold three each. The five lists are
        // parallel: index k means the same song in all of them.
        EXPECT_EQ(n, w == 0 ? 1u : 3u);
        EXPECT_EQ(week->easy.size(), n);
        EXPECT_EQ(week->hard.size(), n);
        EXPECT_EQ(week->insts.size(), n);
        EXPECT_EQ(week->voices.size(), n);
        std::string songList;
        // Starting from 0 lets the first song of a week pass with any positive tempo. It is reset
        // for each week, so this test compares tempos within a week only.
        int lastTempo = 0;
        for (size_t k = 0; k < n; ++k) {
            const auto* song = SongOf(week->normal[k].Path());
            ASSERT_TRUE(song) << week->normal[k].Path();
            EXPECT_EQ(song->desc.week, w);
            EXPECT_GT(song->desc.tempo, lastTempo);  // each song of a week a little faster
            lastTempo = song->desc.tempo;
            for (const auto* list : {&week->normal, &week->easy, &week->hard}) ExpectChart((*list)[k], song->desc.name);
            ExpectClip(week->insts[k], song->LengthSeconds());
            ExpectClip(week->voices[k], song->LengthSeconds());
            // The separator is a backslash followed by the letter n, two characters and not a line
            // break, because the menu's list is compared in that form.
            songList += (k ? "\\n" : "") + song->desc.name;
        }
        EXPECT_EQ(songList, content::kWeekSongLists[w]);
        ++totalSongs;
    }
    EXPECT_EQ(totalSongs, 6);
}

TEST_F(Catalogue, WeeksHaveTheirOwnTempoRange) {
    // Carries the fastest tempo of one week into the next. The comparison is strict: after a week
    // that tops out at 120, the slowest song of the next must be above 120.
    int lastMax = 0;
    for (int w = 0; w < 6; ++w) {
        auto week = Resources::Load<data::Week>("Weeks/Week" + std::to_string(w));
        ASSERT_TRUE(week);
        int lo = 1000, hi = 0;
        for (auto& chart : week->normal) {
            int t = SongOf(chart.Path())->desc.tempo;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        EXPECT_GT(lo, lastMax) << "week " << w << " overlaps the week before";
        lastMax = hi;
    }
}

TEST_F(Catalogue, FreePlayListsLineUp) {
    auto all = Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    ASSERT_TRUE(all);
    // These sizes are asserted rather than expected because the loop below indexes all three lists
    // up to the same count.
    ASSERT_EQ(all->listSongData.size(), size_t(data::kFreePlaySongCount));
    ASSERT_EQ(all->listInst.size(), size_t(data::kFreePlaySongCount));
    ASSERT_EQ(all->listVoices.size(), size_t(data::kFreePlaySongCount));
    std::set<std::string> names;
    for (int i = 0; i < data::kFreePlaySongCount; ++i) {
        SCOPED_TRACE("free-play index " + std::to_string(i));
        // Records are numbered from 1 while the lists start at 0, so list index 0 belongs to
        // "Freeplay/1".
        auto record = Resources::Load<data::FreePlaySong>("Freeplay/" + std::to_string(i + 1));
        ASSERT_TRUE(record);
        const auto* song = SongOf(all->listSongData[i].Path());
        ASSERT_TRUE(song);
        EXPECT_EQ(record->songNames, song->desc.name);
        EXPECT_EQ(record->songNames, content::kFreePlaySongNames[i]);
        EXPECT_EQ(record->week, song->desc.week);
        EXPECT_GT(record->price, 0);
        EXPECT_TRUE(record->playerLogos.Get()) << record->playerLogos.Path();
        ExpectChart(all->listSongData[i], song->desc.name);
        // The two audio paths are compared as text with the ones built from the song's id, so a
        // list that slipped by one entry fails here even if its clips exist.
        EXPECT_EQ(all->listInst[i].Path(), "Songs/" + song->desc.id + "/Inst");
        EXPECT_EQ(all->listVoices[i].Path(), "Songs/" + song->desc.id + "/Voices");
        ExpectClip(all->listVoices[i], song->LengthSeconds());
        names.insert(record->songNames);
    }
    EXPECT_EQ(names.size(), size_t(data::kFreePlaySongCount));
    // The numbers just outside the range, one before the first record and one after the last, must
    // load nothing.
    EXPECT_FALSE(Resources::Load<data::FreePlaySong>("Freeplay/0"));
    EXPECT_FALSE(Resources::Load<data::FreePlaySong>("Freeplay/19"));
}

TEST_F(Catalogue, SongNamesClashWithNoSavedKey) {
    std::set<std::string> songKeys;
    for (const char* name : content::kFreePlaySongNames) {
        EXPECT_EQ(data::SongNameClash(name), "") << name;
        songKeys.insert(data::keys::SongUnlocked(name));
        songKeys.insert(data::keys::SongPrice(name));
    }
    // Two keys go in per name, so the full size shows that no two songs share a key and that no
    // unlock key equals a price key. Eighteen names must give 36.
    EXPECT_EQ(songKeys.size(), 2 * content::kFreePlaySongNames.size());
}

TEST_F(Catalogue, MenuTexts) {
    EXPECT_EQ(content::kWeekNames.size(), 6u);
    std::set<std::string> weekNames(content::kWeekNames.begin(), content::kWeekNames.end());
    EXPECT_EQ(weekNames.size(), 6u);
    // The order is part of the check: index 0 is normal, not easy.
    EXPECT_STREQ(content::kDifficultyNames[0], "NORMAL");
    EXPECT_STREQ(content::kDifficultyNames[1], "EASY");
    EXPECT_STREQ(content::kDifficultyNames[2], "HARD");
    for (int w = 0; w < 6; ++w) {
        EXPECT_TRUE(Resources::Load<engine::Sprite>("Pictures/Weeks/Week" + std::to_string(w)));
        EXPECT_TRUE(Resources::Load<engine::Sprite>("Pictures/Weeks/Emblem" + std::to_string(w)));
    }
}

TEST_F(Catalogue, PlayersFilesWinOverShippedContent) {
    // A player's folder first: its chart and its WAV replace the shipped ones.
    auto user = std::filesystem::temp_directory_path() / ("arrowduel-dropin-" + std::to_string(::getpid()));
    // Only the chart for normal and the instrumental are put here, so the checks below can tell
    // replaced files from shipped ones within a single song.
    std::filesystem::create_directories(user / "Songs" / "sunny-loop");
    {
        // The stream is a temporary that closes at the end of this statement, so the chart is
        // fully on disk before the store looks for it.
        std::ofstream(user / "Songs" / "sunny-loop" / "normal.json")
            << R"({"song":{"song":"my-remix","notes":[{"mustHitSection":true,"sectionNotes":[[2500,1,0]]}]}})";
        songgen::Pcm pcm;
        // 2.5 times the sample rate makes a clip of 2.5 s, the length expected from the replaced
        // instrumental further down.
        pcm.samples.assign(size_t(2.5 * pcm.sampleRate), 0.1f);
        ASSERT_TRUE(songgen::WriteWav(pcm, user / "Songs" / "sunny-loop" / "Inst.wav"));
    }
    // The order decides who wins: the player's folder is listed before the shipped one.
    Resources::SetSearchFolders({user, content::ShippedContentFolder()});
    auto week = Resources::Load<data::Week>("Weeks/Week1");
    ASSERT_TRUE(week);
    ExpectChart(week->normal[0], "my-remix");
    ExpectClip(week->insts[0], 2.5);
    // What the player did not replace still comes from the shipped content.
    ExpectClip(week->voices[0], content_test::SongById("sunny-loop")->LengthSeconds());
    ExpectChart(week->hard[0], "Sunny Loop");
    std::filesystem::remove_all(user);
}

// Covers an id that no song has, a known song with a part it does not have, and ".." in the place
// of an id. Each must give an empty result rather than a clip.
TEST_F(Catalogue, UnknownSongAudioIsNothing) {
    EXPECT_FALSE(Resources::Load<engine::AudioClip>("Songs/no-such-song/Inst"));
    EXPECT_FALSE(Resources::Load<engine::AudioClip>("Songs/sunny-loop/Drums"));
    EXPECT_FALSE(Resources::Load<engine::AudioClip>("Songs/../Inst"));
}

}  // namespace
