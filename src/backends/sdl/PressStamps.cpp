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

}  // namespace sdl
