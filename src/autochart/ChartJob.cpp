#include "autochart/ChartJob.h"

#include <algorithm>
#include <cmath>

namespace autochart {

ChartJob::ChartJob(std::filesystem::path audio, std::filesystem::path dataFolder, Run run)
    : audio_(std::move(audio)), dataFolder_(std::move(dataFolder)), run_(run) {}

ChartJob::~ChartJob() {
    Stop();
    Wait();
}

void ChartJob::Start() {
    if (started_) return;
    started_ = true;
    if (run_ == Run::InThisCall) {
        Work();
        return;
    }
    worker_ = std::thread([this] { Work(); });
}

void ChartJob::Stop() {
    stop_.store(true, std::memory_order_relaxed);
    if (run_ == Run::Stepped) {
        std::lock_guard<std::mutex> lock(gateLock_);
        gate_.notify_all();
    }
}

void ChartJob::Wait() {
    if (worker_.joinable()) worker_.join();
}

bool ChartJob::Pass(float shown) {
    if (run_ == Run::Stepped) {
        std::unique_lock<std::mutex> lock(gateLock_);
        while (shown > allowed_ && !StopAsked()) {
            waiting_ = true;
            gate_.notify_all();
            gate_.wait(lock);
        }
        waiting_ = false;
    }
    return !StopAsked();
}

float ChartJob::StepTo(float share) {
    if (run_ != Run::Stepped || !started_) return Progress();
    std::unique_lock<std::mutex> lock(gateLock_);
    allowed_ = std::max(allowed_, share);
    waiting_ = false;
    gate_.notify_all();
    // The worker goes on until it waits at the gate again, or ends.
    gate_.wait(lock, [this] { return waiting_ || Done(); });
    return Progress();
}

void ChartJob::Work() {
    result_ = ChartAudio(audio_, {}, dataFolder_, [this](float done) {
        // Never backwards, never 100 % before the files are written.
        const float shown = std::min(0.99f, std::max(progress_.load(std::memory_order_relaxed), done));
        if (!Pass(shown)) return false;
        progress_.store(shown, std::memory_order_relaxed);
        return true;
    });
    // Stepped, the end too waits for its step: a test sees it done only
    // when it has let it finish.
    Pass(1.0f);
    if (result_.ok) progress_.store(1.0f, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(gateLock_);
    done_.store(true, std::memory_order_release);
    gate_.notify_all();
}

}  // namespace autochart
