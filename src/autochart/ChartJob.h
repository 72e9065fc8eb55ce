#pragma once
// A song's charts made while the game runs on: ChartAudio on a worker
// thread, its progress read from the game's thread at any time. Under a
// script (`inThisCall`), the charts are made within Start itself, so that a
// scripted run repeats exactly, frame for frame. The charts are the same
// either way: nothing in them depends on the thread or its timing.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "autochart/AutoChart.h"

namespace autochart {

class ChartJob {
public:
    ChartJob(std::filesystem::path audio, std::filesystem::path dataFolder, bool inThisCall = false);
    ~ChartJob();  // waits for the worker
    ChartJob(const ChartJob&) = delete;
    ChartJob& operator=(const ChartJob&) = delete;

    void Start();
    bool Started() const { return started_; }
    // The share done, 0..1; 1 once Done().
    float Progress() const { return progress_.load(std::memory_order_relaxed); }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // Blocks until Done() (for the end of a run; a frame polls Done()).
    void Wait();
    // What was made; read it once Done().
    const Outcome& Result() const { return result_; }

private:
    void Run();

    std::filesystem::path audio_, dataFolder_;
    bool inThisCall_;
    bool started_ = false;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    Outcome result_;
    std::thread worker_;
};

}  // namespace autochart
