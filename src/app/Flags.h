#pragma once
// The command line of the arrowduel executable.
#include <functional>
#include <string>
#include <string_view>

#include "data/SceneNames.h"

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scene;       // --scene NAME ("" = the default start scene)
    std::string content;     // --content DIR: the player's own content, searched first
    std::string data;        // --data DIR: where the progress store lives
    std::string screenshot;  // --screenshot FILE
    int fps = 0;             // --fps N (0 = the display's rate)
    int frames = 0;          // --frames N (0 = not given)
    std::string ads = "local";  // --ads local|scripted|none
    std::string moreGamesUrl;   // --more-games-url ADDRESS: the more-games list
    std::string showAd;         // --show-ad interstitial|rewarded|offerwall|banner
    // --window-size WxH: the window's first size in screen pixels (0: the
    // game's own 540x960); the game's picture is scaled to fit it.
    int windowWidth = 0, windowHeight = 0;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is fine
    bool ok() const { return error.empty(); }
};

// Flags take their value as the next word or after '=' (--fps=30).
ParseResult ParseFlags(int argc, const char* const* argv);

// The text of --help.
std::string Usage();

// Frames a run lasts: --frames when given, else for --screenshot a second,
// for --headless a few seconds, and 0 (until the window closes) otherwise.
int FramesToRun(const Options& options);
// The frame rate of fixed-step runs (--headless and --screenshot): --fps, else 60.
int FixedFps(const Options& options);

// The scene to start in: the asked-for one, else the consent scene, else the
// title scene "Main", else the game scene, else the demo. Empty when the asked-for scene is unknown.
std::string ChooseStartScene(const std::string& requested, const std::function<bool(std::string_view)>& isRegistered);

using game::kDemoSceneName;

}  // namespace app
