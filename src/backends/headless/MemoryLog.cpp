/*
 * Keeps log lines in arrival order, passing them on to the forward sink and stderr when those are
 * set, and answers text searches by scanning them.
 */
#include "backends/headless/MemoryLog.h"

#include <cstdio>

namespace headless {

void MemoryLog::Write(std::string_view line) {
    lines_.emplace_back(line);
    if (forward_) forward_->Write(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool MemoryLog::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

int MemoryLog::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

// With 5 lines held, a count of 3 copies the last 2; 5 or more gives none.
std::vector<std::string> MemoryLog::Since(std::size_t count) const {
    if (count >= lines_.size()) return {};
    return {lines_.begin() + static_cast<long>(count), lines_.end()};
}

}  // namespace headless
