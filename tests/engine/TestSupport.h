#pragma once
// Helpers shared by the engine tests: a runner with a fixed seed and a
// component that records the calls it gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Physics.h"

namespace enginetest {

using Strings = std::vector<std::string>;

// Every call a Recorder receives, as "<name>.<Call>" lines, in order.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Recorder : public engine::Component {
public:
    explicit Recorder(std::string l = "?") : label(std::move(l)) {}
    std::string label;
    void Awake() override { Calls().push_back(label + ".Awake"); }
    void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
    void Start() override { Calls().push_back(label + ".Start"); }
    void Update() override { Calls().push_back(label + ".Update"); }
    void FixedUpdate() override { ++fixedSteps; }
    void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
    void OnTriggerEnter(engine::Collider& other) override {
        Calls().push_back(label + ".Enter:" + other.gameObject().Name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        Calls().push_back(label + ".Exit:" + other.gameObject().Name());
    }
    void OnPointerDown(const engine::PointerEvent& e) override {
        Calls().push_back(label + ".Down" + std::to_string(e.pointerId));
    }
    void OnPointerUp(const engine::PointerEvent& e) override {
        Calls().push_back(label + ".Up" + std::to_string(e.pointerId));
    }
    void OnApplicationPause(bool paused) override { Calls().push_back(label + (paused ? ".Pause" : ".Resume")); }
    int fixedSteps = 0;
};

// Calls of one label only, without the label ("Awake", "Start", ...), or with
// it when the filter is empty. Updates are left out unless asked for.
inline std::vector<std::string> CallsOf(const std::string& label, bool withUpdates = false) {
    std::vector<std::string> out;
    for (auto& c : Calls()) {
        if (c.rfind(label + ".", 0) != 0) continue;
        std::string what = c.substr(label.size() + 1);
        if (!withUpdates && what == "Update") continue;
        out.push_back(what);
    }
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : run(Options()) { Calls().clear(); }
    static headless::HeadlessOptions Options() {
        headless::HeadlessOptions o;
        o.fps = 60;
        o.settings.randomSeed = 1234;
        return o;
    }
    engine::Scene& scene();  // the active one
    // A new object in the active scene.
    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr);
    Recorder& Rec(engine::GameObject& o, const std::string& label) { return o.Add<Recorder>(label); }
    // A clip of that length with no samples, on the headless audio.
    std::shared_ptr<engine::AudioClip> SilentClip(double seconds) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->data = run.audio().MakeClip(seconds);
        return clip;
    }
    headless::HeadlessRunner run;
};

}  // namespace enginetest
