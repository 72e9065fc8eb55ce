#pragma once
// The command line of the two desktop executables, run: `arrowduel` (the
// game without a window, which starts without loading SDL) and
// `arrowduel-window` (the same game with the desktop window). Both read the
// same flags (Flags.h) and run `simulate`, `script`, --help, --headless and
// the no-display demo the same way; they differ only in what a run that
// wants a window does.
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Flags.h"
#include "data/Settings.h"
#include "platform/Ads.h"
#include "platform/LogSink.h"

namespace app {

// Runs a game that wants a window: the flags ask for no --headless and the
// machine has a display. Returns the process's exit status.
using WindowRun = std::function<int(int argc, char** argv, const Options& options)>;

// The whole command line: the sub-commands, the flags, and every run that
// needs no window; `window` for the rest. Returns the process's exit status.
int RunArrowDuel(int argc, char** argv, const WindowRun& window);

// The settings of a run of the game itself: the data folder's settings.json
// over the defaults, with the more-games list the flags name.
data::Settings GameSettings(const Options& options, const std::filesystem::path& dataFolder, platform::LogSink* log);

// The advert service the flags ask for; `duck` quietens the game's sound
// under a house advert.
std::unique_ptr<platform::Ads> MakeAds(const Options& options, const data::Settings& settings,
                                       std::function<void(bool)> duck = {});

// --show-ad: puts a house advert on screen at once, to look at it.
void PreviewAdvert(const Options& options, platform::Ads* service);

}  // namespace app
