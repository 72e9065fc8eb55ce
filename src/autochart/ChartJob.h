#pragma once
// A song's charts made while the game runs on: ChartAudio on a worker
// thread, its progress read from the game's thread at any time. Under a
// script (`Run::InThisCall`), the charts are made within Start itself, so
// that a scripted run repeats exactly, frame for frame. The charts are the
// same either way: nothing in them depends on the thread or its timing.
//
// A job can be stopped at any time (the game closing, the list left, the
// song gone from its folder): the worker hears it within moments, writes
// nothing more and ends, so that nobody waits for a long file.
//
// `Run::Stepped` is the worker held by hand: it goes only as far as StepTo
// lets it, so that a test sees each share of progress exactly, frame after
// frame, whatever the machine's pace.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "autochart/AutoChart.h"

namespace autochart {

class ChartJob {
public:
    enum class Run { Worker, InThisCall, Stepped };

    ChartJob(std::filesystem::path audio, std::filesystem::path dataFolder, Run run = Run::Worker);
    ~ChartJob();  // stops the work and waits for the worker to end
    ChartJob(const ChartJob&) = delete;
    ChartJob& operator=(const ChartJob&) = delete;

    void Start();
    bool Started() const { return started_; }
    // The share done, 0..1; 1 once Done() with charts made.
    float Progress() const { return progress_.load(std::memory_order_relaxed); }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // Asks the work to stop; returns at once. The job is Done() soon after,
    // with Result().stopped, unless it had already finished.
    void Stop();
    bool StopAsked() const { return stop_.load(std::memory_order_relaxed); }
    // Blocks until Done() (for the end of a run; a frame polls Done()).
    void Wait();
    // Stepped: lets the work go on until its progress would pass `share`,
    // and returns once it stands there (or is done: with `share` 1 it runs
    // to its end). The progress then is the last share reported up to
    // `share`. Elsewhere it does nothing.
    float StepTo(float share);
    // What was made; read it once Done().
    const Outcome& Result() const { return result_; }

private:
    void Work();
    // The worker's gate in Stepped mode: waits while `shown` is beyond what
    // StepTo allows. False once a stop is asked.
    bool Pass(float shown);

    std::filesystem::path audio_, dataFolder_;
    Run run_;
    bool started_ = false;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    Outcome result_;
    std::thread worker_;
    // Stepped mode: how far the worker may go, and whether it stands at the gate.
    std::mutex gateLock_;
    std::condition_variable gate_;
    float allowed_ = 0;
    bool waiting_ = false;
};

}  // namespace autochart
