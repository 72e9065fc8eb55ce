#include "autochart/ChartJob.h"

#include <algorithm>
#include <cmath>

namespace autochart {

ChartJob::ChartJob(std::filesystem::path audio, std::filesystem::path dataFolder, bool inThisCall)
    : audio_(std::move(audio)), dataFolder_(std::move(dataFolder)), inThisCall_(inThisCall) {}

ChartJob::~ChartJob() { Wait(); }

void ChartJob::Start() {
    if (started_) return;
    started_ = true;
    if (inThisCall_) {
        Run();
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

void ChartJob::Wait() {
    if (worker_.joinable()) worker_.join();
}

void ChartJob::Run() {
    result_ = ChartAudio(audio_, {}, dataFolder_, [this](float done) {
        // Never backwards, never 100 % before the files are written.
        const float shown = std::min(0.99f, std::max(progress_.load(std::memory_order_relaxed), done));
        progress_.store(shown, std::memory_order_relaxed);
    });
    progress_.store(1.0f, std::memory_order_relaxed);
    done_.store(true, std::memory_order_release);
}

}  // namespace autochart
