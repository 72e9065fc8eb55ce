// The player's settings: kept in the store under "@" keys and surviving a
// restart, the settings panel's controls, rebinding a lane and playing with
// the new key, and the calibration screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LaneRig.h"
#include "SceneLookup.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/headless/MemoryStore.h"
#include "backends/sqlite/SqliteStore.h"
#include "data/PlayerSettings.h"
#include "data/SceneNames.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SettingsScene.h"
#include "settings/Calibration.h"
#include "settings/SettingsMenu.h"

namespace {

namespace fs = std::filesystem;
namespace settings = game::settings;
using engine::Key;
using lanetest::LaneRig;

void RegisterSettingsScenes() {
    engine::SceneManager::Register(game::kSettingsSceneName, game::BuildSettingsScene);
    engine::SceneManager::Register(game::kCalibrationSceneName, game::BuildCalibrationScene);
}

// Taps a control by name and runs until the tap (down and up) is over.
void Tap(headless::HeadlessRunner& run, const char* name) {
    ASSERT_TRUE(run.TapObject(name, 0, 0.02)) << name;
    run.RunSeconds(0.05);
}

std::string TextOf(const char* object) {
    auto* o = testing_scenes::FindInActiveScene(object);
    if (!o) return "(no " + std::string(object) + ")";
    if (auto* t = engine::Get<engine::UiText>(*o)) return t->text;
    if (auto* label = engine::FindChild(*o, "Text")) return engine::Get<engine::UiText>(*label)->text;
    return "";
}

class TempFile {
public:
    TempFile() : path_(fs::temp_directory_path() / ("arrowduel-settings-" + std::to_string(::getpid()) + ".db")) {
        Remove();
    }
    ~TempFile() { Remove(); }
    const fs::path& Path() const { return path_; }

private:
    void Remove() {
        std::error_code ec;
        for (const char* tail : {"", "-wal", "-shm", "-journal"}) fs::remove(path_.string() + tail, ec);
    }
    fs::path path_;
};

// ---- The settings panel and the store ------------------------------------------

TEST(SettingsPanel, ChangesAreKeptInTheStoreAndSurviveARestart) {
    TempFile file;
    {
        sqlite_store::SqliteStore store(file.Path());
        headless::HeadlessRunner run({.store = &store});
        RegisterSettingsScenes();
        run.LoadScene(game::kSettingsSceneName);
        run.RunFrames(2);
        EXPECT_EQ(TextOf("Offset_txt"), "0 ms");
        EXPECT_EQ(TextOf("Music_txt"), "100 %");
        EXPECT_EQ(TextOf("Key0Btn"), "Left");
        EXPECT_EQ(TextOf("Key4Btn"), "D");
        EXPECT_EQ(TextOf("HitMeterBtn"), "OFF");

        for (const char* control : {"OffsetUp10Btn", "OffsetUp10Btn", "OffsetUpBtn", "OffsetDownBtn", "OffsetUpBtn",
                                    "MusicDownBtn", "MusicDownBtn", "EffectsDownBtn", "HitMeterBtn"})
            Tap(run, control);
        for (int i = 0; i < 10; ++i) Tap(run, "VoicesDownBtn");  // down to silence
        Tap(run, "Key1Btn");
        EXPECT_EQ(TextOf("Key1Btn"), "...") << "waits for a key";
        run.PressKey(Key::S, run.Now() + 0.02);
        run.RunFrames(5);
        EXPECT_EQ(TextOf("Key1Btn"), "S");
        EXPECT_EQ(TextOf("Offset_txt"), "+21 ms");
    }
    {
        sqlite_store::SqliteStore store(file.Path());
        headless::HeadlessRunner run({.store = &store});
        RegisterSettingsScenes();
        run.LoadScene(game::kSettingsSceneName);
        run.RunFrames(2);
        EXPECT_EQ(settings::ReadOffsetMs(), 21);
        EXPECT_EQ(settings::VolumePercent(settings::Volume::Music), 80);
        EXPECT_EQ(settings::VolumePercent(settings::Volume::Voices), 0) << "silence is kept, not read as unset";
        EXPECT_EQ(settings::VolumePercent(settings::Volume::Effects), 90);
        EXPECT_TRUE(settings::HitMeterShown());
        EXPECT_EQ(settings::LaneKeys(1)[0], Key::S);
        EXPECT_EQ(TextOf("Offset_txt"), "+21 ms");
        EXPECT_EQ(TextOf("Voices_txt"), "0 %");
        EXPECT_EQ(TextOf("HitMeterBtn"), "ON");
        EXPECT_EQ(TextOf("Key1Btn"), "S");
        for (const auto& key : {std::string(settings::kOffsetMs), settings::KeyBindingKey(1)})
            EXPECT_EQ(key.rfind("@", 0), 0u) << key << ": a key no song name can take";
    }
}

TEST(SettingsPanel, RebindingTakesAKeyFromTheLaneThatHadItAndKeepsTheGamesKeys) {
    headless::HeadlessRunner run;
    RegisterSettingsScenes();
    run.LoadScene(game::kSettingsSceneName);
    run.RunFrames(2);
    struct Step {
        const char* control;
        Key pressed;
    };
    // Left lane's first key onto D (the left lane's second key): they swap.
    // Escape keeps a binding; P (pause) cannot be bound.
    Tap(run, "Key0Btn");
    run.PressKey(Key::D, run.Now() + 0.01);
    run.RunFrames(4);
    EXPECT_EQ(settings::LaneKeys(0)[0], Key::D);
    EXPECT_EQ(settings::LaneKeys(0)[1], Key::Left) << "the old key moves to the slot that had D";
    Tap(run, "Key3Btn");
    run.PressKey(Key::P, run.Now() + 0.01);
    run.RunFrames(4);
    EXPECT_EQ(TextOf("Key3Btn"), "...") << "P runs the game's pause";
    run.PressKey(Key::Escape, run.Now() + 0.01);
    run.RunFrames(4);
    EXPECT_EQ(settings::LaneKeys(3)[0], Key::Right);
    EXPECT_EQ(TextOf("Key3Btn"), "Right");
    // Every key plays one lane only.
    std::vector<Key> all;
    for (int lane = 0; lane < 4; ++lane)
        for (Key k : settings::LaneKeys(lane)) all.push_back(k);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

// The retry key is a binding of its own: rebound like a lane's, and a key
// taken from a lane gives the lane the retry's old key.
TEST(SettingsPanel, TheRetryKeyIsReboundAndSwapsWithALaneKey) {
    headless::HeadlessRunner run;
    RegisterSettingsScenes();
    run.LoadScene(game::kSettingsSceneName);
    run.RunFrames(2);
    EXPECT_EQ(TextOf("Key8Btn"), "`");
    Tap(run, "Key8Btn");
    EXPECT_EQ(TextOf("Hint_txt"), "PRESS A KEY FOR RETRY (ESC: KEEP)");
    run.PressKey(Key::R, run.Now() + 0.01);
    run.RunFrames(4);
    EXPECT_EQ(settings::RetryKey(), Key::R);
    EXPECT_EQ(run.store().GetString(settings::KeyBindingKey(8)), "R");
    Tap(run, "Key8Btn");
    run.PressKey(Key::F, run.Now() + 0.01);  // the down lane's second key
    run.RunFrames(4);
    EXPECT_EQ(settings::RetryKey(), Key::F);
    EXPECT_EQ(settings::LaneKeys(1)[1], Key::R);
    EXPECT_EQ(TextOf("Key5Btn"), "R");
}

// The control the keyboard's focus stands on ("" none).
std::string Focused() {
    std::string name;
    testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
        if (auto* b = engine::Get<engine::UiButton>(o); b && b->focused && engine::ActiveInHierarchy(o))
            name = engine::Name(o);
    });
    return name;
}

// By keys alone: tab reaches every control of the panel in turn, return
// presses, and a key being bound is the binding's (escape keeps the old
// key and leaves nothing); escape then goes back to the title.
TEST(SettingsPanel, TheKeyboardReachesEveryControlAndAKeyBeingBoundIsTheBindings) {
    headless::HeadlessRunner run;
    RegisterSettingsScenes();
    int titles = 0;
    engine::SceneManager::Register(game::kTitleSceneName, [&](engine::Scene&) { ++titles; });
    run.LoadScene(game::kSettingsSceneName);
    run.RunFrames(2);
    auto key = [&](Key k) {
        run.PressKey(k, run.Now() + 0.01);
        run.RunFrames(4);
    };
    std::vector<std::string> order;
    for (int i = 0; i < 40; ++i) {
        key(Key::Tab);
        if (!order.empty() && Focused() == order.front()) break;
        order.push_back(Focused());
    }
    EXPECT_EQ(order.front(), "OffsetDown10Btn");
    for (const char* control : {"CalibrateBtn", "MusicUpBtn", "EffectsDownBtn", "HitMeterBtn", "Key0Btn", "Key7Btn",
                                "BackBtn"})
        EXPECT_NE(std::find(order.begin(), order.end(), control), order.end()) << control;

    while (Focused() != "Key0Btn") key(Key::Tab);
    key(Key::Enter);
    EXPECT_EQ(TextOf("Key0Btn"), "...");
    key(Key::Tab);  // bound: tab is a key like any other
    EXPECT_EQ(settings::LaneKeys(0)[0], Key::Tab);
    EXPECT_EQ(Focused(), "Key0Btn") << "the key that was bound moved no focus";
    key(Key::Enter);
    key(Key::Escape);
    EXPECT_EQ(settings::LaneKeys(0)[0], Key::Tab) << "escape keeps the binding";
    EXPECT_EQ(TextOf("Key0Btn"), "Tab");
    run.RunFrames(4);
    EXPECT_EQ(titles, 0) << "the escape that kept the binding did not leave";
    key(Key::Enter);
    key(Key::Left);
    EXPECT_EQ(settings::LaneKeys(0)[0], Key::Left);
    key(Key::Escape);
    run.RunFrames(2);
    EXPECT_EQ(titles, 1);
}

// The hit-error meter's toggle says its state in word and colour.
TEST(SettingsPanel, TheHitMeterToggleIsAGreenOnOrAGreyOff) {
    headless::HeadlessRunner run;
    RegisterSettingsScenes();
    run.LoadScene(game::kSettingsSceneName);
    run.RunFrames(2);
    auto face = [] {
        auto* image = engine::Get<engine::UiImage>(*testing_scenes::FindInActiveScene("HitMeterBtn"));
        return image->sprite->shapes.back().color;  // the face, inside the white edge
    };
    EXPECT_EQ(TextOf("HitMeterBtn"), "OFF");
    EXPECT_EQ(face(), game::look::panel::kGrey);
    Tap(run, "HitMeterBtn");
    EXPECT_EQ(TextOf("HitMeterBtn"), "ON");
    EXPECT_EQ(face(), game::look::panel::kGreen);
    Tap(run, "HitMeterBtn");
    EXPECT_EQ(face(), game::look::panel::kGrey);
}

// Scroll speed: 0.5x to 3x in tenths, 1x unset, kept in the store.
TEST(SettingsPanel, ScrollSpeedStepsByATenthWithinHalfToThreeTimes) {
    headless::HeadlessRunner run;
    RegisterSettingsScenes();
    run.LoadScene(game::kSettingsSceneName);
    run.RunFrames(2);
    EXPECT_EQ(TextOf("ScrollSpeed_txt"), "1.0x");
    Tap(run, "ScrollSpeedUpBtn");
    EXPECT_EQ(TextOf("ScrollSpeed_txt"), "1.1x");
    EXPECT_EQ(run.store().GetInt(settings::kScrollSpeed), 11);
    for (int i = 0; i < 8; ++i) Tap(run, "ScrollSpeedDownBtn");
    EXPECT_EQ(TextOf("ScrollSpeed_txt"), "0.5x") << "stops at half speed";
    EXPECT_EQ(run.store().GetInt(settings::kScrollSpeed), 5);
    settings::WriteScrollSpeedTenths(29);
    run.LoadScene(game::kSettingsSceneName);
    run.RunFrames(2);
    Tap(run, "ScrollSpeedUpBtn");
    Tap(run, "ScrollSpeedUpBtn");
    EXPECT_EQ(TextOf("ScrollSpeed_txt"), "3.0x") << "stops at three times";
    EXPECT_FLOAT_EQ(settings::ScrollSpeed(), 3.0f);
    run.store().SetInt(settings::kScrollSpeed, 99);  // written by hand
    EXPECT_EQ(settings::ScrollSpeedTenths(), 30);
}

TEST(SettingsPanel, OffsetIsKeptWithinHalfASecond) {
    headless::HeadlessRunner run;
    settings::WriteOffsetMs(900);
    EXPECT_EQ(settings::ReadOffsetMs(), 500);
    run.store().SetInt(settings::kOffsetMs, -4000);  // a store edited by hand
    EXPECT_EQ(settings::ReadOffsetMs(), -500);
}

// ---- Playing with the bindings ----------------------------------------------------

TEST(Bindings, ARelaneboundKeyPlaysItsLaneAndTheOldKeyNoLonger) {
    LaneRig rig;
    settings::BindKey(0, Key::A);  // left lane: A and D
    rig.lanes.buttons->ReadBindings();
    rig.PlayNotes({{3000, 0, 0}, {4000, 0, 0}, {5000, 0, 0}, {6000, 2, 0}});
    auto press = [&](Key key, double t) {
        rig.At(t, [&rig, key] { rig.host->KeyDown(key); });
        rig.At(t + 0.03, [&rig, key] { rig.host->KeyUp(key); });
    };
    press(Key::A, 3.0);
    press(Key::Left, 4.0);  // no longer a lane key: nothing at all
    press(Key::D, 5.0);
    press(Key::J, 6.0);  // the up lane's second key
    rig.RunTo(6.5);
    ASSERT_EQ(rig.judged.size(), 3u);
    EXPECT_EQ(rig.judged[0].lane, 0);
    EXPECT_NEAR(rig.judged[0].t, 3.0, 1e-9);
    EXPECT_EQ(rig.judged[1].lane, 0);
    EXPECT_NEAR(rig.judged[1].t, 5.0, 1e-9);
    EXPECT_EQ(rig.judged[2].lane, 2);
    for (auto& j : rig.judged) EXPECT_EQ(j.judgement, "perfect");
    EXPECT_EQ(rig.gm->totalMissed, 0);
}

// ---- Calibration --------------------------------------------------------------------

struct CalibrationRun {
    headless::HeadlessRunner run{{.fps = 200}};
    game::Calibration* calibration = nullptr;
    double clicksStart = 0;  // real time of the click track's start

    CalibrationRun() {
        RegisterSettingsScenes();
        run.LoadScene(game::kCalibrationSceneName);
        run.RunFrames(2);
        calibration = engine::FindObjectOfType<game::Calibration>();
        Tap(run, "StartBtn");
        clicksStart = run.audio().Voices().back().startedAt;
    }
    // Taps beat i (0-15) `ms` after its click.
    void TapBeat(int i, int ms) {
        run.PressKey(Key::Space, clicksStart + game::Calibration::BeatTime(i) + ms / 1000.0, 0.04);
    }
    void RunOut() { run.RunUntil([&] { return !calibration->Running(); }, 20); }
};

TEST(CalibrationScreen, TapsThirtyMillisecondsLateGiveAnOffsetOfThirtyAndThenLatePressesArePerfect) {
    CalibrationRun c;
    for (int i = 0; i < game::Calibration::kBeats; ++i) c.TapBeat(i, 30);
    c.RunOut();
    ASSERT_TRUE(c.calibration->Done());
    EXPECT_EQ(c.calibration->Taps(), 16);
    EXPECT_EQ(c.calibration->MedianMs(), 30);
    EXPECT_EQ(c.calibration->SpreadMs(), 0);
    EXPECT_EQ(TextOf("Result_txt"), "OFFSET +30 ms   SPREAD +-0 ms");
    Tap(c.run, "AcceptBtn");
    EXPECT_EQ(c.run.store().GetInt(settings::kOffsetMs), 30);
    EXPECT_EQ(testing_scenes::ActiveSceneName(), game::kSettingsSceneName);

    // The game with that offset: a press 30 ms after the beat is on the note.
    LaneRig rig;
    rig.store.SetInt(settings::kOffsetMs, c.run.store().GetInt(settings::kOffsetMs));
    rig.PlayNotes({{3000, 2, 0}, {4000, 1, 0}});
    rig.Press(2, 3.030);
    rig.Press(1, 4.0 + 0.030 + 0.046);  // and 46 ms past that is good, as without an offset
    rig.RunTo(4.5);
    ASSERT_EQ(rig.judged.size(), 2u);
    EXPECT_EQ(rig.judged[0].judgement, "perfect");
    EXPECT_EQ(rig.judged[1].judgement, "good");
}

// Taps the window reads late (10 ms after they were made) count at their own moment.
// By keys alone: return on START starts the clicks; while they run every
// key is a tap and escape stops and goes back to the settings.
TEST(CalibrationScreen, StartsAndStopsByTheKeyboard) {
    headless::HeadlessRunner run;
    RegisterSettingsScenes();
    run.LoadScene(game::kCalibrationSceneName);
    run.RunFrames(2);
    auto* calibration = engine::FindObjectOfType<game::Calibration>();
    auto key = [&](Key k) {
        run.PressKey(k, run.Now() + 0.01);
        run.RunFrames(4);
    };
    key(Key::Enter);
    EXPECT_EQ(Focused(), "StartBtn");
    EXPECT_FALSE(calibration->Running());
    key(Key::Enter);
    ASSERT_TRUE(calibration->Running());
    key(Key::Right);
    key(Key::Enter);
    EXPECT_TRUE(calibration->Running()) << "keys are taps now, not the focus's";
    EXPECT_EQ(Focused(), "StartBtn");
    key(Key::Escape);
    run.RunFrames(2);
    EXPECT_EQ(testing_scenes::ActiveSceneName(), game::kSettingsSceneName);
}

TEST(CalibrationScreen, TapsReadLateCountWhenTheyWereMade) {
    CalibrationRun c;
    for (int i = 0; i < game::Calibration::kBeats; ++i) {
        const double tap = c.clicksStart + game::Calibration::BeatTime(i) + 0.030;
        c.run.At(tap + 0.010, [&c] { c.run.host().KeyDown(Key::Space, 0.010); });
        c.run.KeyUpAt(Key::Space, tap + 0.04);
    }
    c.RunOut();
    ASSERT_TRUE(c.calibration->Done());
    EXPECT_EQ(c.calibration->Taps(), 16);
    EXPECT_EQ(c.calibration->MedianMs(), 30);
    EXPECT_EQ(c.calibration->SpreadMs(), 0);
}

TEST(CalibrationScreen, MedianAndSpreadOfUnevenTapsAndTooFewTaps) {
    {
        CalibrationRun c;
        // Two strays, four beats untapped (taps land on the 5 ms frames).
        const int taps[] = {20, 40, 30, 25, 35, 30, 250, 25, 35, 30, -200, 30};
        for (int i = 0; i < 12; ++i) c.TapBeat(i, taps[i]);
        c.RunOut();
        ASSERT_TRUE(c.calibration->Done());
        EXPECT_EQ(c.calibration->Taps(), 12);
        EXPECT_EQ(c.calibration->MedianMs(), 30);
        EXPECT_EQ(c.calibration->SpreadMs(), 5) << "the strays do not widen it";
    }
    {
        CalibrationRun c;
        for (int i = 0; i < 5; ++i) c.TapBeat(i, 10);
        c.RunOut();
        EXPECT_FALSE(c.calibration->Done());
        EXPECT_EQ(TextOf("Status_txt"), "ONLY 5 TAPS: TRY AGAIN");
        c.calibration->Accept();
        EXPECT_EQ(c.run.store().GetInt(settings::kOffsetMs), 0) << "nothing to accept";
    }
}

}  // namespace
