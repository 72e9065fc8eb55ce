#pragma once
// The developer log kept as lines in memory, for tests to read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LogSink.h"

namespace headless {

// The developer log kept as lines, for tests to read.
class MemoryLog : public platform::LogSink {
public:
    explicit MemoryLog(bool echoToStderr = false) : echo_(echoToStderr) {}
    void Write(std::string_view line) override;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Whether some line contains the text.
    bool Contains(std::string_view text) const;
    // How many lines contain the text.
    int Count(std::string_view text) const;
    // Lines written since the given count of lines (Lines().size() earlier).
    std::vector<std::string> Since(std::size_t count) const;
    void Clear() { lines_.clear(); }
    // Another sink that also receives every line (null: none).
    void SetForward(platform::LogSink* forward) { forward_ = forward; }

private:
    std::vector<std::string> lines_;
    bool echo_;
    platform::LogSink* forward_ = nullptr;
};

}  // namespace headless
