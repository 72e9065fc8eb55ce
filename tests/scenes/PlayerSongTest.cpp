// A player's own song in the game scene: played by its key on week 0's
// stage, its music late by the lead-in its first note needs, ended by its
// track, and followed by the next song folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "GameHarness.h"
#include "SongFolders.h"
#include "engine/Animator.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/Player2.h"
#include "gameplay/SongClock.h"
#include "gameplay/UiManager.h"
#include "library/SongLibrary.h"

namespace {

namespace fs = std::filesystem;
using library::SongCatalogue;

class PlayerSong : public testing::Test {
protected:
    testing_game::GameHarness h;
    fs::path songs;
    void SetUp() override {
        h.StandardCatalogue();
        songs = h.folder / "Songs";
        testsongs::SimpleSong(songs / "Early", "Early", 2, 6);  // notes from the music's first beat on
        testsongs::SimpleSong(songs / "Second", "Second", 1, 3);
        SongCatalogue::Config config;
        config.roots = {songs};
        SongCatalogue::Get().Configure(config);
        library::RegisterLibraryResources();
    }
    void TearDown() override { SongCatalogue::Get().Configure({}); }
    void Play(const std::string& key, int diff) {
        h.store().SetString("gamemode", "freeplay");
        h.store().SetInt("Week", 3);  // what a shipped row left: a player's song plays on week 0's stage
        h.store().SetInt("diff", diff);
        h.store().SetInt("freeplaysong", library::kPlayerSongIndex);
        h.store().SetString("@freeplay/songKey", key);
    }
};

TEST_F(PlayerSong, PlaysByItsKeyOnWeekZerosStageWithItsMusicLateUntilItsTrackEnds) {
    Play("@song/EARLY", 1);  // keys compare case-blind; EASY plays the chart whole
    ASSERT_TRUE(h.StartSong());
    game::GameManager* gm = h.gm();
    EXPECT_TRUE(gm->PlayingPlayerSong());
    EXPECT_EQ(gm->actualWeekIndex, 0);
    EXPECT_TRUE(h.Find("Background _ Week0"));
    EXPECT_EQ(gm->arrowSpawner->diff, 0) << "no easy thinning for a player's song";
    EXPECT_EQ(gm->uiManager->songName->text, "SONG NAME : EARLY");
    // The first note is due at the music's start: the music comes 1.96 s late.
    EXPECT_DOUBLE_EQ(gm->MusicLeadIn(), 1.96);
    EXPECT_FALSE(gm->instMusic->IsPlaying());
    EXPECT_FALSE(gm->voices->clip) << "a simfile has no voices";
    h.RunFor(1.9);
    EXPECT_FALSE(gm->instMusic->IsPlaying());
    EXPECT_FALSE(h.Ended()) << "the song waits for its music";
    h.RunFor(0.2);
    EXPECT_TRUE(gm->instMusic->IsPlaying());
    // The notes keep to the music: note time is its position plus the lead-in.
    EXPECT_NEAR(gm->songClock->Now(), gm->instMusic->Time() + 1.96, 0.02);
    // The opponent dances a pose a beat in turn: beat k at 1.96 + 0.5 k s
    // of the song (k = 0 at its music's start).
    ASSERT_TRUE(gm->player2 && gm->player2->animC);
    const std::string poses[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    h.RunFor(0.1);  // 2.16 s: beat 0 danced
    EXPECT_EQ(gm->player2->animC->CurrentState(), "LEFT");
    for (int k = 1; k <= 4; ++k) {
        h.RunFor(0.5);
        EXPECT_EQ(gm->player2->animC->CurrentState(), poses[k % 4]) << "beat " << k;
    }
    // It ends when its 6 s track ends.
    EXPECT_TRUE(h.RunUntil([this] { return h.Ended(); }, 6.5));
    EXPECT_NEAR(gm->instMusic->Time(), 6, 0.1);
}

TEST_F(PlayerSong, NextPlaysTheNextFolderAndAfterTheLastTheFirstShippedSongAtNormal) {
    Play("@song/Early", 2);
    ASSERT_TRUE(h.StartSong());
    // The next-song panel names what NEXT plays.
    h.gm()->uiManager->LoadNextSongData();
    EXPECT_EQ(h.gm()->uiManager->nextSongName->text, "NEXT SONG : SECOND");
    h.gm()->NextLevelForFreePlayCallBack(true);
    EXPECT_EQ(h.store().GetString("@freeplay/songKey"), "@song/Second");
    EXPECT_EQ(h.store().GetInt("freeplaysong"), library::kPlayerSongIndex);
    EXPECT_EQ(h.store().GetInt("diff"), 2) << "the player's songs keep the difficulty chosen";
    ASSERT_TRUE(h.RunToTheNextSong());
    EXPECT_TRUE(h.gm()->PlayingPlayerSong());
    h.gm()->uiManager->LoadNextSongData();
    EXPECT_EQ(h.gm()->uiManager->nextSongName->text, "NEXT SONG : SONG 1") << "the first shipped song";
    h.gm()->NextLevelForFreePlayCallBack(true);
    EXPECT_EQ(h.store().GetInt("freeplaysong"), 0);
    EXPECT_EQ(h.store().GetInt("Week"), 0);
    EXPECT_EQ(h.store().GetInt("diff"), 0);
    ASSERT_TRUE(h.RunToTheNextSong());
    EXPECT_FALSE(h.gm()->PlayingPlayerSong());
}

TEST_F(PlayerSong, ASongThatIsNoLongerThereSaysSoAndPlaysNothing) {
    Play("@song/Gone", 0);
    h.OpenGameScene();
    h.RunFor(1.5);
    ASSERT_TRUE(h.gm());
    EXPECT_TRUE(h.gm()->SetupFailed());
    EXPECT_EQ(h.LogContaining("the song @song/Gone is not in the song folders"), 1);
    EXPECT_NE(h.gm()->uiManager->cannotStartTxt->text.find("@song/Gone"), std::string::npos);
}

}  // namespace
