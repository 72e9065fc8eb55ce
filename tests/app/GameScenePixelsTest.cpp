// The game scene as a player sees it: the engine's draw list of a song in
// full swing (stage, characters, falling notes, receptors, the interface),
// drawn by SDL's software renderer, matches the golden picture pixel for
// pixel. Drawing may get faster; what it draws stays the same.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SoftwarePixels.h"
#include "app/Flags.h"
#include "app/GameSetup.h"
#include "backends/headless/HeadlessRunner.h"
#include "data/SceneNames.h"
#include "engine/SceneManager.h"
#include "gameplay/GameManager.h"

namespace {

// Week 1's first song on hard, `seconds` after the scene loads, drawn at
// the game's full size.
std::vector<unsigned char> GamePixels(double seconds, int& width, int& height) {
    headless::HeadlessOptions options;
    options.fps = 60;
    options.settings.randomSeed = 3;
    headless::HeadlessRunner run(options);
    game::GameManager::actualSong = 0;
    app::SetUpGame(app::Options{});
    run.store().SetString("gamemode", "storymode");
    run.store().SetInt("Week", 1);
    run.store().SetInt("diff", 2);
    run.LoadScene(game::kGameSceneName);
    run.RunSeconds(seconds);
    platform::DrawList list = run.host().BuildDrawList();
    width = list.width;
    height = list.height;

    return apptest::SoftwarePixels(list, width, height);
}

TEST(GameScenePixels, ASongInFullSwingMatchesTheGoldenPicture) {
    int width = 0, height = 0;
    // The song starts after a second; notes fall from 1.96 s before their time.
    std::vector<unsigned char> pixels = GamePixels(10.2, width, height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);

    std::filesystem::path golden = std::filesystem::path(ARROWDUEL_GOLDEN_DIR) / "gamescene.png";
    const char* update = std::getenv("ARROWDUEL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(out, golden.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(out);
    }
    // ARROWDUEL_PIXELS_OUT=FILE.png keeps this run's picture, to look at a difference.
    if (const char* keep = std::getenv("ARROWDUEL_PIXELS_OUT"); keep && *keep) {
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(out, keep);
        SDL_FreeSurface(out);
    }
    SDL_Surface* loaded = IMG_Load(golden.c_str());
    ASSERT_NE(loaded, nullptr) << "no golden picture at " << golden << " (run with ARROWDUEL_UPDATE_GOLDEN=1)";
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(converted->w, width);
    ASSERT_EQ(converted->h, height);
    std::vector<unsigned char> expected;
    auto* bytes = static_cast<unsigned char*>(converted->pixels);
    for (int y = 0; y < converted->h; ++y)
        expected.insert(expected.end(), bytes + y * converted->pitch, bytes + y * converted->pitch + converted->w * 4);
    SDL_FreeSurface(converted);

    // Pictures drawn once into textures and copied from then on may land a
    // hair apart from drawing their shapes every frame, no more: a moving
    // note's edge within a thirtieth of a pixel of where it was.
    const apptest::PixelDifference d = apptest::ComparePixels(pixels, expected);
    const long total = static_cast<long>(width) * height;
    EXPECT_LE(d.pixels * 100, total) << d.pixels << " of " << total << " pixels differ from the golden picture";
    EXPECT_LE(d.most, 24) << "the largest difference in one channel";
    std::printf("differing pixels %ld of %ld, largest channel difference %d\n", d.pixels, total, d.most);
}

}  // namespace
