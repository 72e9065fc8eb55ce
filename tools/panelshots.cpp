// Pictures of the game's screens as a player sees them: the real game
// driven headless to each moment, drawn by the window's renderer into PNG
// files. The game scene's panels (a pause, a win mid count-up, a loss, the
// next free-play song, a song that cannot start) and the menus' moments a
// click under a virtual display cannot reach (the title, the coin shop
// before and after its video, the free-play list scrolled), and the modes,
// the week selector and the settings at any screen size; and the player's
// own songs: the list with them, one mid-play and its win panel.
//
//     panelshots OUT_DIR [WIDTH HEIGHT]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "SimfileGen.h"
#include "app/Flags.h"
#include "app/GameSetup.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/sdl/SdlRenderer.h"
#include "data/SceneNames.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/GameManager.h"
#include "gameplay/UiManager.h"
#include "library/SongLibrary.h"
#include "menus/FreePlayMenuManager.h"
#include "menus/ScrollList.h"
#include "menus/MenuProgress.h"
#include "scenes/ConsentScene.h"
#include "services/SdkInitializer.h"

namespace {

bool Save(headless::HeadlessRunner& run, const std::filesystem::path& file) {
    platform::DrawList list = run.host().BuildDrawList();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(target);
    bool ok = false;
    {
        sdl::SdlRenderer renderer(sdlRenderer);
        renderer.Draw(list);
        SDL_Surface* read = renderer.ReadPixels();
        ok = read && IMG_SavePNG(read, file.c_str()) == 0;
        if (read) SDL_FreeSurface(read);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(target);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", file.c_str());
    return ok;
}

struct Shot {
    const char* name;
    bool freePlay;
    bool autoplay;
    // Runs the song to the moment of the picture.
    std::function<void(headless::HeadlessRunner&)> drive;
};

// Every picture's run: 60 frames a second, the same seed, the screen asked for.
headless::HeadlessOptions ShotOptions(int width, int height) {
    headless::HeadlessOptions options;
    options.fps = 60;
    options.settings.randomSeed = 5;
    options.settings.screenWidth = width;
    options.settings.screenHeight = height;
    return options;
}

game::GameManager* Gm() { return game::GameManager::instance.get(); }

void ToTheEnd(headless::HeadlessRunner& run) {
    run.RunUntil([] { return Gm() && Gm()->Ended(); }, 240);
}

// A menu scene's moment: the scene, then what the player does in it.
struct MenuShot {
    const char* name;
    const char* scene;
    std::function<void(headless::HeadlessRunner&)> drive;
};

// Taps a control by name once the scene shows it, then lets it settle.
void TapThenWait(headless::HeadlessRunner& run, const char* control, double seconds) {
    if (!run.TapObject(control)) std::fprintf(stderr, "panelshots: nothing to tap called %s\n", control);
    run.RunSeconds(seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: panelshots OUT_DIR [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int width = argc == 4 ? std::atoi(argv[2]) : 540;
    const int height = argc == 4 ? std::atoi(argv[3]) : 960;
    std::filesystem::create_directories(out);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);

    const Shot shots[] = {
        {"playing", false, true, [](headless::HeadlessRunner& run) { run.RunSeconds(8); }},
        {"pause", false, true, [](headless::HeadlessRunner& run) {
             run.RunSeconds(12);
             Gm()->uiManager->PauseGame();
             run.RunSeconds(0.5);
         }},
        {"win-countup", false, true, [](headless::HeadlessRunner& run) {
             ToTheEnd(run);
             run.RunFrames(12);  // the reward's count-up under way
         }},
        {"lose", false, false, [](headless::HeadlessRunner& run) {
             ToTheEnd(run);
             run.RunSeconds(1);
         }},
        {"nextsong", true, true, [](headless::HeadlessRunner& run) {
             ToTheEnd(run);
             run.RunSeconds(1);
         }},
        {"cannotstart", false, false, [](headless::HeadlessRunner& run) { run.RunSeconds(2); }},
    };
    int failures = 0;
    for (const Shot& shot : shots) {
        headless::HeadlessRunner run(ShotOptions(width, height));
        game::GameManager::actualSong = 0;
        app::SetUpGame(app::Options{});
        const bool cannotStart = std::string(shot.name) == "cannotstart";
        if (shot.freePlay) {
            run.store().SetString("gamemode", "freeplay");
            run.store().SetInt("freeplaysong", 3);
            run.store().SetInt("Week", 1);
            run.store().SetInt("diff", 0);
        } else {
            run.store().SetString("gamemode", "storymode");
            run.store().SetInt("Week", cannotStart ? 9 : 1);
            run.store().SetInt("diff", 0);
        }
        if (shot.autoplay) {
            game::ArrowSpawner::onNoteSpawned = [&run](int lane, float holdMs, double arrival) {
                constexpr engine::Key keys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up,
                                                 engine::Key::Right};
                run.PressKey(keys[lane & 3], arrival, holdMs > 0 ? holdMs * 0.001 : 0.05);
            };
        }
        run.LoadScene(game::kGameSceneName);
        shot.drive(run);
        game::ArrowSpawner::onNoteSpawned = nullptr;
        if (!Save(run, out / (std::string(shot.name) + "-" + size + ".png"))) ++failures;
    }

    const MenuShot menuShots[] = {
        {"title", "Main", [](headless::HeadlessRunner& run) { run.RunSeconds(2); }},
        {"coinshop-offer", "Main", [](headless::HeadlessRunner& run) {
             run.RunSeconds(1);
             TapThenWait(run, "CoinShop", 1);
         }},
        {"coinshop-rewarded", "Main", [](headless::HeadlessRunner& run) {
             run.RunSeconds(1);
             TapThenWait(run, "CoinShop", 1);
             run.ads().QueueOutcome(true);
             TapThenWait(run, "GetRewardCoin", 2);
         }},
        {"freeplay-scrolled", "FreePlayMode", [&](headless::HeadlessRunner& run) {
             run.RunSeconds(1);
             const engine::Vec2 from(width * 0.5f, height * 0.3f), to(width * 0.5f, height * 0.75f);
             run.Drag(0, from, to, run.Now(), 0.4);
             run.RunSeconds(2);
         }},
        {"modes", "GameModes", [](headless::HeadlessRunner& run) { run.RunSeconds(1); }},
        {"story", "StoryMode", [](headless::HeadlessRunner& run) { run.RunSeconds(1); }},
        {"settings", "Settings", [](headless::HeadlessRunner& run) { run.RunSeconds(1); }},
    };
    for (const MenuShot& shot : menuShots) {
        headless::HeadlessRunner run(ShotOptions(width, height));
        app::SetUpGame(app::Options{});
        // A returning player with adverts at hand: the first visit's card is
        // closed, and the advert start-up runs first, as in a run started in
        // the scene.
        run.store().SetInt(game::menus::kHowToPlaySeen, 1);
        run.ads().SetAvailable(true);
        game::SdkInitializer::sdkInitDone = false;
        game::BuildStartupServices(engine::SceneManager::GetActiveScene(), data::Settings{});
        run.LoadScene(shot.scene);
        shot.drive(run);
        if (!Save(run, out / (std::string(shot.name) + "-" + size + ".png"))) ++failures;
    }

    // The player's own songs: six generated simfile songs and one with a
    // title the font lacks, in a content folder of their own.
    const std::filesystem::path own = std::filesystem::temp_directory_path() / "arrowduel-panelshots-songs";
    std::filesystem::remove_all(own);
    simfilegen::Options generated;
    generated.count = 6;
    std::string error;
    if (!simfilegen::WriteSongs(own / "Songs", generated, error)) {
        std::fprintf(stderr, "panelshots: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(own / "Songs" / "yoake");
    std::filesystem::copy_file(own / "Songs" / "gen-0001" / "music.wav", own / "Songs" / "yoake" / "music.wav");
    {
        std::string text = simfilegen::SimfileText(1);
        const std::string title = "#TITLE:Generated Song 1;";
        text.replace(text.find(title), title.size(),
                     "#TITLE:\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91;\n#TITLETRANSLIT:Yoake;");
        std::FILE* f = std::fopen((own / "Songs" / "yoake" / "song.sm").c_str(), "wb");
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    app::Options ownOptions;
    ownOptions.content = own.string();
    const struct {
        const char* name;
        bool list;
        std::function<void(headless::HeadlessRunner&)> drive;
    } ownShots[] = {
        {"own-songs-list", true, [](headless::HeadlessRunner& run) {
             run.RunSeconds(1);
             if (auto* list = engine::FindObjectOfType<game::FreePlayMenuManager>(); list && list->list)
                 list->list->SetOffset(list->list->MaxOffset());
             run.RunSeconds(0.5);
         }},
        {"own-songs-sorted", true, [](headless::HeadlessRunner& run) {
             run.RunSeconds(1);
             TapThenWait(run, "SortButton", 0.5);  // by title: the player's songs among the shipped ones
         }},
        {"own-songs-filtered", true, [](headless::HeadlessRunner& run) {
             run.RunSeconds(1);
             for (engine::Key key : {engine::Key::G, engine::Key::E, engine::Key::N})
                 run.PressKey(key, run.Now() + 0.01, 0.02), run.RunSeconds(0.1);
             run.RunSeconds(0.5);
         }},
        {"own-song-playing", false, [](headless::HeadlessRunner& run) { run.RunSeconds(20); }},
        {"own-song-win", false, [](headless::HeadlessRunner& run) {
             ToTheEnd(run);
             run.RunSeconds(1);
         }},
    };
    for (const auto& shot : ownShots) {
        headless::HeadlessRunner run(ShotOptions(width, height));
        game::GameManager::actualSong = 0;
        app::SetUpGame(ownOptions);
        app::ConfigureSongFolders(ownOptions, {}, library::SongCatalogue::Mode::Inline);
        run.store().SetInt(game::menus::kHowToPlaySeen, 1);
        run.store().SetInt("runForFirstTime", 1);
        if (shot.list) {
            game::SdkInitializer::sdkInitDone = false;
            game::BuildStartupServices(engine::SceneManager::GetActiveScene(), data::Settings{});
            run.LoadScene("FreePlayMode");
        } else {
            run.store().SetString("gamemode", "freeplay");
            run.store().SetInt("freeplaysong", library::kPlayerSongIndex);
            run.store().SetString("@freeplay/songKey", "@song/gen-0002");
            run.store().SetInt("Week", 0);
            run.store().SetInt("diff", 2);
            game::ArrowSpawner::onNoteSpawned = [&run](int lane, float holdMs, double arrival) {
                constexpr engine::Key keys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up,
                                                 engine::Key::Right};
                run.PressKey(keys[lane & 3], arrival, holdMs > 0 ? holdMs * 0.001 : 0.05);
            };
            run.LoadScene(game::kGameSceneName);
        }
        shot.drive(run);
        game::ArrowSpawner::onNoteSpawned = nullptr;
        if (!Save(run, out / (std::string(shot.name) + "-" + size + ".png"))) ++failures;
        library::SongCatalogue::Get().Configure({});
    }
    std::filesystem::remove_all(own);
    return failures == 0 ? 0 : 1;
}
