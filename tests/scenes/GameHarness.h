#pragma once
// A game scene on a virtual clock, with small stand-ins for the platform
// services and a fixture catalogue of short silent songs, for scenario tests
// of the game scene. Everything here is test data made by the test itself.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessRunner.h"
#include "data/SceneNames.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "gameplay/GameManager.h"
#include "scenes/ConsentScene.h"
#include "services/SdkInitializer.h"
#include "scenes/Scenes.h"

namespace testing_game {

inline std::string ChartText(const std::string& name, const std::string& sections) {
    return R"({"song": {"song": ")" + name + R"(", "bpm": 120, "notes": [)" + sections + "]}}";
}
// One opponent section with a cue at 0.5 s: a song the player cannot win by playing.
inline std::string OpponentOnlyChart(const std::string& name) {
    return ChartText(name, R"({"mustHitSection": false, "sectionNotes": [[500, 1, 0]]})");
}

// The host on the headless backend, the fixture catalogue and the game scene.
class GameHarness {
public:
    std::unique_ptr<headless::HeadlessRunner> runner;
    std::filesystem::path folder;
    static constexpr double kFrame = 1.0 / 60.0;

    explicit GameHarness(int width = 540, int height = 960, platform::RatingPrompt* rating = nullptr) {
        headless::HeadlessOptions options;
        options.rating = rating;
        options.fps = 60;
        options.settings.randomSeed = 7;
        options.settings.screenWidth = width;
        options.settings.screenHeight = height;
        runner = std::make_unique<headless::HeadlessRunner>(options);
        game::GameManager::actualSong = 0;
        game::SdkInitializer::sdkInitDone = false;  // a run of the app of its own
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("arrowduel-scene-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
        engine::Resources::SetSearchFolders({folder});
        game::RegisterGameScenes();
    }
    ~GameHarness() {
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    platform::KeyValueStore& store() { return runner->store(); }
    headless::HeadlessAudio& audio() { return runner->audio(); }
    headless::ScriptedAds& ads() { return runner->ads(); }
    // Lines exactly equal to `line`.
    int LogCount(const std::string& line) const {
        const auto& lines = runner->log().Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Lines that contain `piece`.
    int LogContaining(const std::string& piece) const { return runner->log().Count(piece); }

    // ---- Fixture content -------------------------------------------------
    void Record(const std::string& path, const std::string& json) {
        std::filesystem::path file = folder / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    void Chart(const std::string& path, const std::string& text) {
        engine::Resources::RegisterProvider<engine::TextAsset>(path, [path, text] {
            return std::make_shared<engine::TextAsset>(engine::TextAsset{path, text});
        });
    }
    // A silent clip of the given length.
    void Clip(const std::string& path, double seconds) {
        engine::Resources::RegisterProvider<engine::AudioClip>(path, [path, seconds] {
            platform::PcmData pcm;
            pcm.sampleRate = 1000;
            pcm.samples.assign(static_cast<size_t>(seconds * 1000), 0.0f);
            return engine::AudioClip::FromSamples(path, pcm);
        });
    }
    static std::shared_ptr<const engine::AnimatorController> Controller(std::vector<std::string> states) {
        auto c = std::make_shared<engine::AnimatorController>();
        c->defaultState = states.front();
        for (auto& s : states) c->states.push_back(engine::AnimationState{s, {engine::AnimationFrame{}}, true, "", ""});
        return c;
    }
    void Character(const std::string& path, std::vector<std::string> states) {
        auto controller = Controller(std::move(states));
        engine::Resources::RegisterPrefab(path, [controller](engine::GameObject& root) {
            root.Add<engine::Animator>().controller = controller;
        });
    }
    // Stage pieces for weeks 0 to 5 and the player characters.
    void StagePieces() {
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
    // The standard catalogue:
    //   week 0: two songs, instrumental 2 s; song 0 has no voices, song 1 has 4 s of voices
    //   week 1: three songs, instrumental 4 s, voices 2 s
    //   week 2: one song without a voice clip
    //   free play: 18 songs of 2 s; song i belongs to week i % 3
    void StandardCatalogue() {
        StagePieces();
        Clip("Clips/inst2", 2);
        Clip("Clips/inst4", 4);
        Clip("Clips/voice2", 2);
        Clip("Clips/voice4", 4);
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

    // ---- Running -----------------------------------------------------------
    void StoryMode(int week, int diff = 0) {
        store().SetString("gamemode", "storymode");
        store().SetInt("Week", week);
        store().SetInt("diff", diff);
    }
    void FreePlay(int song, int week) {
        store().SetString("gamemode", "freeplay");
        store().SetInt("Week", week);
        store().SetInt("diff", 0);
        store().SetInt("freeplaysong", song);
    }
    // As a run started in the game scene does: the advert start-up first.
    void OpenGameScene() {
        if (!game::SdkInitializer::Instance)
            game::BuildStartupServices(engine::SceneManager::GetActiveScene(), data::Settings{});
        runner->LoadScene(game::kGameSceneName);
    }
    void Frame() { runner->RunFrame(); }
    void RunFor(double seconds) { runner->RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // Runs frames until `done` holds (true) or `limit` seconds have passed (false).
    bool RunUntil(const std::function<bool()>& done, double limit) { return runner->RunUntil(done, limit); }
    game::GameManager* gm() const { return game::GameManager::instance.get(); }
    bool Started() const { return gm() && gm()->gameStarted; }
    bool Ended() const { return gm() && gm()->stopGame; }
    // Opens the scene and runs to the start of the song.
    bool StartSong() {
        OpenGameScene();
        return RunUntil([this] { return Started(); }, 3);
    }
    // Runs until the current game scene has been replaced and the new one's
    // song has started.
    bool RunToTheNextSong(double limit = 4) {
        engine::Ref<game::GameManager> old = game::GameManager::instance;
        return RunUntil([this, old] { return !old && Started(); }, limit);
    }
    // Taps the active control bound to `operation` where a player would, and
    // runs the frames of the tap. False when no such control is on screen.
    bool TapControl(const std::string& operation) {
        engine::UiButton* found = nullptr;
        engine::SceneManager::GetActiveScene().ForEachObject([&](engine::GameObject& o) {
            if (found || !o.ActiveInHierarchy()) return;
            if (auto* b = o.Get<engine::UiButton>(); b && b->operation == operation) found = b;
        });
        if (!found) return false;
        engine::Rect r = found->gameObject().Get<engine::UiRect>()->ScreenRect();
        runner->Tap(0, engine::Vec2{r.x + r.w / 2, r.y + r.h / 2}, runner->Now() + kFrame / 2);
        runner->RunFrames(5);
        return true;
    }
    engine::GameObject* Find(const std::string& name) const {
        return engine::SceneManager::GetActiveScene().Find(name);
    }
};

}  // namespace testing_game
