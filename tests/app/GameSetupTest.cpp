// The game's set-up: the player's content folder comes before the shipped content, and
// the first scene is the asked-for one, or the best one registered.
#include "app/GameSetup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backends/headless/HeadlessRunner.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "library/SongLibrary.h"

namespace {

// Sets the game up in-process and reads the outcome from the state that set-up fills: the
// registered scenes, the resource search folders, the song catalogue's settings and the run's log.
// SetUpGame returns the name of the first scene, or an empty string when it refuses the one asked
// for. The tests that call it make a HeadlessRunner first, whose log they then search for
// warnings.
TEST(GameSetup, PlayerContentIsSearchedFirstAndTheShippedContentStays) {
    headless::HeadlessRunner run;
    app::Options options;
    options.content = std::filesystem::temp_directory_path().string();
    std::string scene = app::SetUpGame(options);
    EXPECT_FALSE(scene.empty());
    EXPECT_TRUE(engine::SceneManager::IsRegistered(scene));
    EXPECT_TRUE(engine::SceneManager::IsRegistered("Demo"));
    const auto& folders = engine::Resources::SearchFolders();
    // Two at least: the player's folder in front and other content still behind it.
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders.front(), std::filesystem::path(options.content));
    EXPECT_FALSE(run.log().Contains("does not exist"));
}

TEST(GameSetup, SongFoldersAreLookedForInTheContentFolderThenBesideTheProgressStore) {
    app::Options options;
    options.content = "/my/content";
    app::ConfigureSongFolders(options, "/my/data", library::SongCatalogue::Mode::Inline);
    const auto& config = library::SongCatalogue::Get().Settings();
    EXPECT_EQ(config.roots, (std::vector<std::filesystem::path>{"/my/content/Songs", "/my/data/Songs"}));
    EXPECT_EQ(config.cacheFile, std::filesystem::path("/my/data/songfolders.cache"));
    // The shipped songs' folders hold their replacement files, not songs of their own.
    EXPECT_TRUE(config.shippedIds.count("sunny-loop"));
    EXPECT_TRUE(config.shippedIds.count("first-steps"));
    EXPECT_FALSE(config.shippedIds.count("my-song"));

    // Without a content folder the list shrinks to one root, so configuring again replaces the
    // earlier roots and does not add to them.
    app::ConfigureSongFolders(app::Options{}, "/my/data", library::SongCatalogue::Mode::Inline);
    EXPECT_EQ(library::SongCatalogue::Get().Settings().roots,
              (std::vector<std::filesystem::path>{"/my/data/Songs"}));
    // The catalogue is reached through Get() and outlives the test, so the made-up /my paths are
    // cleared for whatever runs next.
    library::SongCatalogue::Get().Configure({});
}

TEST(GameSetup, AMissingContentFolderIsSaidOnceAndAnUnknownSceneIsRefused) {
    headless::HeadlessRunner run;
    app::Options options;
    options.content = "/no/such/songs/folder";
    options.scene = "NoSuchScene";
    EXPECT_EQ(app::SetUpGame(options), "");
    // Counted before the second set-up below, so it is one warning for one call.
    EXPECT_EQ(run.log().Count("/no/such/songs/folder"), 1);

    options.scene = "Demo";
    EXPECT_EQ(app::SetUpGame(options), "Demo");
}

}  // namespace
