#include "backends/sdl/PressStamps.h"

#include <algorithm>
#include <cmath>

namespace sdl {

double PressStamps::Unwrap(std::uint32_t serverMs) {
    // The server's milliseconds wrap at 2^32 (about 49 days).
    if (lastRaw_ && serverMs < *lastRaw_ && *lastRaw_ - serverMs > 0x80000000u) wraps_ += 4294967296.0;
    lastRaw_ = serverMs;
    return wraps_ + static_cast<double>(serverMs);
}

void PressStamps::ServerStamp(std::uint32_t serverMs, std::uint64_t readAt, bool isPress) {
    const double server = Unwrap(serverMs);
    gaps_.push_back(CounterMs(readAt) - server);
    if (gaps_.size() > kGaps) gaps_.pop_front();
    if (isPress) waitingMs_ = server;
}

std::uint64_t PressStamps::Stamp(std::uint64_t readAt) {
    double at = 0;
    if (waitingMs_ && !gaps_.empty()) {
        const double gap = *std::min_element(gaps_.begin(), gaps_.end());
        at = (*waitingMs_ + gap) * frequency_ / 1000.0;
    } else {
        at = lastPoll_ && lastPoll_ <= readAt ? (static_cast<double>(lastPoll_) + static_cast<double>(readAt)) / 2
                                              : static_cast<double>(readAt);
    }
    waitingMs_.reset();
    // Never after it was read, and never more than a second before.
    const double earliest = static_cast<double>(readAt) - frequency_;
    return static_cast<std::uint64_t>(std::clamp(at, std::max(0.0, earliest), static_cast<double>(readAt)));
}

namespace {
// Never after it was read, and never more than a second before.
std::uint64_t Bounded(double at, std::uint64_t readAt, double frequency) {
    const double earliest = static_cast<double>(readAt) - frequency;
    return static_cast<std::uint64_t>(std::clamp(at, std::max(0.0, earliest), static_cast<double>(readAt)));
}
}  // namespace

std::uint64_t FromTicks(std::uint32_t eventMs, std::uint32_t nowMs, std::uint64_t readAt, double frequency) {
    // SDL's milliseconds wrap too; an age past half their range is a stamp from after the read.
    const std::uint32_t ageMs = nowMs - eventMs;
    if (ageMs > 0x80000000u) return readAt;
    return AgedBy(ageMs / 1000.0, readAt, frequency);
}

std::uint64_t AgedBy(double ageSeconds, std::uint64_t readAt, double frequency) {
    if (!(ageSeconds > 0)) return readAt;
    return Bounded(static_cast<double>(readAt) - std::min(ageSeconds, 1.0) * frequency, readAt, frequency);
}

}  // namespace sdl
