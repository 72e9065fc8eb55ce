// One frame's routine work with many routines waiting: a frame pays for what
// falls due, not for what waits. And the cost of a frame of physics with the
// colliders of a busy song.
#include <benchmark/benchmark.h>

#include "backends/headless/HeadlessRunner.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {

using namespace engine;

class Waiters : public Component {
public:
    long ticks = 0;
    Routine WaitGame(double s) { co_await wait_seconds(s); }
    Routine WaitReal(double s) { co_await wait_seconds_realtime(s); }
    // Falls due in every frame.
    Routine Ticker() {
        for (;;) {
            co_await wait_seconds_realtime(1.0 / 120);
            ++ticks;
        }
    }
};

// range(0): routines waiting (half on game time, half on real time), all due
// far later; one more routine falls due in every frame.
void BM_RoutineFrame(benchmark::State& state) {
    const int waiting = static_cast<int>(state.range(0));
    headless::HeadlessRunner run;
    auto& w = SceneManager::GetActiveScene().Create("waiters").Add<Waiters>();
    for (int i = 0; i < waiting; ++i) {
        double due = 1e6 + i;  // spread out, never reached in the run
        if (i % 2 == 0) w.StartRoutine(w.WaitGame(due));
        else w.StartRoutine(w.WaitReal(due));
    }
    w.StartRoutine(w.Ticker());
    run.RunFrame();
    for (auto _ : state) run.host().Frame(1.0 / 60);
    benchmark::DoNotOptimize(w.ticks);
    state.counters["resumed/frame"] = static_cast<double>(w.ticks) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_RoutineFrame)->Arg(10)->Arg(1000)->Arg(10000);

class Fall : public Component {
public:
    void FixedUpdate() override {
        Vec3 p = gameObject().LocalPosition();
        p.y -= 700 * Time::FixedUnscaledDeltaTime();
        if (p.y < -800) p.y += 1600;
        gameObject().SetLocalPosition(p);
    }
};

// range(0): falling notes with a collider each (600: a long chart's worth),
// through 4 receptors and 20 judgement zones; one frame at 60 frames per
// second (about 8 steps).
void BM_PhysicsFrame(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    headless::HeadlessRunner run;
    Scene& scene = SceneManager::GetActiveScene();
    for (int lane = 0; lane < 4; ++lane) {
        float x = -300.0f + 200.0f * lane;
        GameObject& receptor = scene.Create("receptor");
        receptor.SetLocalPosition({x, 0, 0});
        auto& rc = receptor.Add<Collider>();
        rc.size = {100, 280};
        rc.isTrigger = true;
        for (int z = 0; z < 5; ++z) {
            GameObject& zone = scene.Create("zone");
            zone.SetLayer(8);
            zone.SetLocalPosition({x, -100.0f + 50.0f * z, 0});
            auto& zc = zone.Add<Collider>();
            zc.size = {100, 50};
            zc.isTrigger = true;
        }
    }
    for (int i = 0; i < notes; ++i) {
        GameObject& note = scene.Create("note");
        note.SetLocalPosition({-300.0f + 200.0f * (i % 4), -800.0f + 1600.0f * i / notes, 0});
        note.Add<Collider>().size = {100, 100};
        note.Add<Fall>();
    }
    run.RunFrame();
    for (auto _ : state) run.host().Frame(1.0 / 60);
}
BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(600);

}  // namespace

BENCHMARK_MAIN();
