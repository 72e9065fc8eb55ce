#pragma once
#include <string_view>

namespace platform {

// Where developer log lines go.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(std::string_view line) = 0;
};

}  // namespace platform
