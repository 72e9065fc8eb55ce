#pragma once
// What every way of running the game does once its host exists: register the
// shipped content, the game's scenes and the demo, set the content folders,
// and pick the first scene.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Flags.h"
#include "platform/LogSink.h"

namespace app {

// Developer log lines on standard error.
class StderrLog : public platform::LogSink {
public:
    void Write(std::string_view line) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

// Needs a current host. Returns the scene to start in, or "" (with a line on
// standard error) when --scene names an unknown scene.
std::string SetUpGame(const Options& options);

}  // namespace app
