#pragma once
// A game scene on a virtual clock, with small stand-ins for the platform
// services and a fixture catalogue of short silent songs, for scenario tests
// of the game scene. Everything here is test data made by the test itself.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessRunner.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "gameplay/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/RatingPrompt.h"

namespace engine {
struct AnimatorController;
}

namespace testing_game {

std::string ChartText(const std::string& name, const std::string& sections);
// One opponent section with a cue at 0.5 s: a song the player cannot win by playing.
std::string OpponentOnlyChart(const std::string& name);

// The host on the headless backend, the fixture catalogue and the game scene.
class GameHarness {
public:
    std::unique_ptr<headless::HeadlessRunner> runner;
    std::filesystem::path folder;
    static constexpr double kFrame = 1.0 / 60.0;

    explicit GameHarness(int width = 540, int height = 960, platform::RatingPrompt* rating = nullptr);
    ~GameHarness();

    platform::KeyValueStore& store() { return runner->store(); }
    headless::HeadlessAudio& audio() { return runner->audio(); }
    headless::ScriptedAds& ads() { return runner->ads(); }
    // Lines exactly equal to `line`.
    int LogCount(const std::string& line) const;
    // Lines that contain `piece`.
    int LogContaining(const std::string& piece) const { return runner->log().Count(piece); }

    // ---- Fixture content -------------------------------------------------
    void Record(const std::string& path, const std::string& json);
    void Chart(const std::string& path, const std::string& text);
    // A silent clip of the given length.
    void Clip(const std::string& path, double seconds);
    static std::shared_ptr<const engine::AnimatorController> Controller(std::vector<std::string> states);
    void Character(const std::string& path, std::vector<std::string> states);
    // Stage pieces for weeks 0 to 5 and the player characters.
    void StagePieces();
    // The standard catalogue:
    //   week 0: two songs, instrumental 2 s; song 0 has no voices, song 1 has 4 s of voices
    //   week 1: three songs, instrumental 4 s, voices 2 s
    //   week 2: one song without a voice clip
    //   free play: 18 songs of 2 s; song i belongs to week i % 3
    void StandardCatalogue();

    // ---- Running -----------------------------------------------------------
    void StoryMode(int week, int diff = 0);
    void FreePlay(int song, int week);
    // As a run started in the game scene does: the advert start-up first.
    void OpenGameScene();
    void Frame() { runner->RunFrame(); }
    void RunFor(double seconds) { runner->RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // Runs frames until `done` holds (true) or `limit` seconds have passed (false).
    bool RunUntil(const std::function<bool()>& done, double limit) { return runner->RunUntil(done, limit); }
    game::GameManager* gm() const { return game::GameManager::instance.get(); }
    bool Started() const { return gm() && gm()->gameStarted; }
    bool Ended() const { return gm() && gm()->stopGame; }
    // Opens the scene and runs to the start of the song.
    bool StartSong();
    // Runs until the current game scene has been replaced and the new one's
    // song has started.
    bool RunToTheNextSong(double limit = 4);
    // Taps the active control bound to `operation` where a player would, and
    // runs the frames of the tap. False when no such control is on screen.
    bool TapControl(const std::string& operation);
    engine::GameObject* Find(const std::string& name) const;
};

}  // namespace testing_game
