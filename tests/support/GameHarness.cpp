/*
 * Sets up a run of the game on the headless runner and drives it for scenario tests. The
 * constructor builds the runner and a temporary folder, the content methods fill that folder and
 * the resource registry, and StoryMode or FreePlay writes the choice of song to the store.
 * OpenGameScene then loads the scene, and the Run methods step the virtual clock until a condition
 * on the current GameManager holds. Register content and choose the mode before opening the scene.
 * Song index and SDK state are statics that outlive a harness, so each new one resets them.
 */
#include "GameHarness.h"

#include <algorithm>
#include <fstream>

#include <unistd.h>

#include "SceneLookup.h"
#include "data/SceneNames.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "scenes/ConsentScene.h"
#include "scenes/Scenes.h"
#include "services/SdkInitializer.h"

namespace testing_game {

// Both arguments go into the JSON unescaped, so a quote or backslash in the name breaks it. The
// sections are a comma-separated run of objects; an empty string gives a song with no notes.
std::string ChartText(const std::string& name, const std::string& sections) {
    return R"({"song": {"song": ")" + name + R"(", "bpm": 120, "notes": [)" + sections + "]}}";
}

std::string OpponentOnlyChart(const std::string& name) {
    return ChartText(name, R"({"mustHitSection": false, "sectionNotes": [[500, 1, 0]]})");
}

GameHarness::GameHarness(int width, int height, platform::RatingPrompt* rating) {
    headless::HeadlessOptions options;
    options.rating = rating;
    options.fps = 60;
    options.settings.randomSeed = 7;
    options.settings.screenWidth = width;
    options.settings.screenHeight = height;
    runner = std::make_unique<headless::HeadlessRunner>(options);
    // A static, so without this reset a test would begin at the song index where an earlier
    // harness in the process stopped.
    game::GameManager::actualSong = 0;
    game::SdkInitializer::sdkInitDone = false;  // a run of the app of its own
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for harnesses within one process.
    folder = std::filesystem::temp_directory_path() /
             ("arrowduel-scene-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    engine::Resources::SetSearchFolders({folder});
    game::RegisterGameScenes();
}

GameHarness::~GameHarness() {
    // The game shuts down while its folder still exists. The error_code form of remove_all then
    // reports a failed delete in ec instead of throwing out of a destructor, and a leftover folder
    // does not fail the test.
    runner.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

int GameHarness::LogCount(const std::string& line) const {
    const auto& lines = runner->log().Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The path has no extension and may name subfolders: "Weeks/Week0" becomes Weeks/Week0.json in the
// folder. The parents are created first because ofstream does not make directories. A second call
// with the same path replaces the record.
void GameHarness::Record(const std::string& path, const std::string& json) {
    std::filesystem::path file = folder / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
}

void GameHarness::Chart(const std::string& path, const std::string& text) {
    // The provider captures copies, since it can run after the caller's strings are gone.
    engine::Resources::RegisterProvider<engine::TextAsset>(path, [path, text] {
        return std::make_shared<engine::TextAsset>(engine::TextAsset{path, text});
    });
}

void GameHarness::Clip(const std::string& path, double seconds) {
    engine::Resources::RegisterProvider<engine::AudioClip>(path, [path, seconds] {
        platform::PcmData pcm;
        pcm.sampleRate = 1000;
        // At 1000 samples a second the count equals the length in milliseconds, so 2 s gives 2000
        // zeros; any fraction of a millisecond is dropped.
        pcm.samples.assign(static_cast<size_t>(seconds * 1000), 0.0f);
        return engine::AudioClip::FromSamples(path, pcm);
    });
}

// The list must not be empty, because its first entry becomes the default state. One blank frame
// per state is enough for the name to exist.
std::shared_ptr<const engine::AnimatorController> GameHarness::Controller(std::vector<std::string> states) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = states.front();
    for (auto& s : states) c->states.push_back(engine::AnimationState{s, {engine::AnimationFrame{}}, true, "", ""});
    return c;
}

void GameHarness::Character(const std::string& path, std::vector<std::string> states) {
    auto controller = Controller(std::move(states));
    // Instances of the prefab share this one controller, which the captured pointer keeps alive.
    engine::Resources::RegisterPrefab(path, [controller](engine::GameObject& root) {
        root.Add<engine::Animator>().controller = controller;
    });
}

void GameHarness::StagePieces() {
    for (int w = 0; w <= 5; ++w) {
        engine::Resources::RegisterPrefab("Backgrounds/Background _ Week" + std::to_string(w),
                                          [](engine::GameObject&) {});
        Character("Players/" + std::to_string(w), {"IDLE", "LEFT", "DOWN", "UP", "RIGHT"});
    }
    const std::vector<std::string> bf = {"BF IDLE", "BF NOTE LEFT", "BF NOTE DOWN", "BF NOTE UP",
                                         "BF NOTE RIGHT", "BF NOTE LEFT MISS", "BF NOTE DOWN MISS",
                                         "BF NOTE UP MISS", "BF NOTE RIGHT MISS", "BF SCARED"};
    Character("Bf/PlayerBf", bf);
    Character("Bf/PlayerBox", bf);
    Character("Stage/Walker", {"IDLE"});
}

void GameHarness::StandardCatalogue() {
    StagePieces();
    Clip("Clips/inst2", 2);
    Clip("Clips/inst4", 4);
    Clip("Clips/voice2", 2);
    Clip("Clips/voice4", 4);
    // Writes one chart per song and difficulty, then the week's record listing them. For week 0
    // with two songs, "normal" lists Charts/w0s0-normal and Charts/w0s1-normal. The voices list
    // needs at least as many entries as there are songs.
    auto week = [&](int w, int songs, const std::string& inst, const std::vector<std::string>& voices) {
        std::string lists[4];
        const char* diffs[3] = {"normal", "easy", "hard"};
        std::string json = "{";
        for (int d = 0; d < 3; ++d) {
            json += std::string("\"") + diffs[d] + "\": [";
            for (int s = 0; s < songs; ++s) {
                std::string path = "Charts/w" + std::to_string(w) + "s" + std::to_string(s) + "-" + diffs[d];
                Chart(path, OpponentOnlyChart(path));
                json += (s ? ", \"" : "\"") + path + "\"";
            }
            // The trailing comma is valid after the last difficulty too, because "insts" follows.
            json += "], ";
        }
        json += "\"insts\": [";
        for (int s = 0; s < songs; ++s) json += (s ? ", \"" : "\"") + inst + "\"";
        json += "], \"voices\": [";
        for (int s = 0; s < songs; ++s) json += (s ? ", \"" : "\"") + voices[static_cast<size_t>(s)] + "\"";
        json += "]}";
        Record("Weeks/Week" + std::to_string(w), json);
    };
    week(0, 2, "Clips/inst2", {"", "Clips/voice4"});
    week(1, 3, "Clips/inst4", {"Clips/voice2", "Clips/voice2", "Clips/voice2"});
    week(2, 1, "Clips/inst2", {""});
    std::string charts, insts, voices;
    // Charts count from 0 but records from 1: i = 4 gives Charts/fp4, record Freeplay/5, the title
    // "Song 5" and week 1. The three lists grow together, so one index means the same song in
    // each.
    for (int i = 0; i < 18; ++i) {
        std::string path = "Charts/fp" + std::to_string(i);
        Chart(path, OpponentOnlyChart(path));
        const char* sep = i ? ", " : "";
        charts += sep + ("\"" + path + "\"");
        insts += sep + std::string("\"Clips/inst2\"");
        voices += sep + std::string("\"Clips/voice2\"");
        Record("Freeplay/" + std::to_string(i + 1),
               R"({"songNames": "Song )" + std::to_string(i + 1) + R"(", "price": 100, "week": )" +
                   std::to_string(i % 3) + R"(, "playerLogos": ""})");
    }
    Record("Freeplay/AllFreePlaySongs", "{\"listSongData\": [" + charts + "], \"listInst\": [" + insts +
                                            "], \"listVoices\": [" + voices + "]}");
}

void GameHarness::StoryMode(int week, int diff) {
    store().SetString("gamemode", "storymode");
    store().SetInt("Week", week);
    store().SetInt("diff", diff);
}

void GameHarness::FreePlay(int song, int week) {
    store().SetString("gamemode", "freeplay");
    store().SetInt("Week", week);
    // Written here too, so that a difficulty left by an earlier StoryMode call does not carry
    // over.
    store().SetInt("diff", 0);
    store().SetInt("freeplaysong", song);
}

void GameHarness::OpenGameScene() {
    // Skipped while an initializer exists, so reopening the scene does not build the services
    // twice.
    if (!game::SdkInitializer::Instance)
        game::BuildStartupServices(engine::SceneManager::GetActiveScene(), data::Settings{});
    runner->LoadScene(game::kGameSceneName);
}

bool GameHarness::StartSong() {
    OpenGameScene();
    return RunUntil([this] { return Started(); }, 3);
}

bool GameHarness::RunToTheNextSong(double limit) {
    engine::Ref<game::GameManager> old = game::GameManager::instance;
    // The current song may already count as started, so Started() alone could return at once. The
    // old reference must first turn empty, which shows that its manager is gone.
    return RunUntil([this, old] { return !old && Started(); }, limit);
}

bool GameHarness::TapControl(const std::string& operation) {
    engine::UiButton* found = nullptr;
    testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
        // The walk cannot be stopped early, so later matches are ignored and the first one wins.
        if (found || !o.ActiveInHierarchy()) return;
        if (auto* b = o.Get<engine::UiButton>(); b && b->operation == operation) found = b;
    });
    if (!found) return false;
    engine::Rect r = found->gameObject().Get<engine::UiRect>()->ScreenRect();
    // Half a frame ahead, about 8.3 ms, puts the tap inside the next frame rather than on its
    // edge.
    runner->Tap(0, engine::Vec2{r.x + r.w / 2, r.y + r.h / 2}, runner->Now() + kFrame / 2);
    runner->RunFrames(5);
    return true;
}

engine::GameObject* GameHarness::Find(const std::string& name) const {
    return testing_scenes::FindInActiveScene(name);
}

}  // namespace testing_game
