/*
 * Turns the command line into an Options value and answers what follows from it: how many frames
 * to run, at what rate and which scene comes first. ParseFlags walks the words once, checks
 * numbers through ReadWhole and stops at the first problem, left as text in the result. The other
 * functions work on finished options, where zero or an empty string means the flag was not given.
 */
#include "app/Flags.h"

#include <limits>

#include "app/Numbers.h"

namespace app {
namespace {

// Beyond this a frame rate means nothing (and a run's frame count would
// overflow).
constexpr int kFastestFps = 1000;
// No display is larger than this on a side.
constexpr int kLargestWindowSide = 16384;

// Leaves `out` as it was on failure. ReadWhole gives 64 bits, so the range is checked before
// narrowing to int: with `most` 1000, "1000" passes, while "0", "1001" and "-5" fail.
bool ParseCount(const std::string& text, int& out, int most) {
    const auto value = ReadWhole(text);
    if (!value || *value <= 0 || *value > most) return false;
    out = static_cast<int>(*value);
    return true;
}

// "720x1280": two whole numbers from 1 to `most` around an 'x'.
bool ParseSize(const std::string& text, int& width, int& height, int most) {
    // In "720x1280" the 'x' is at 3, giving "720" and "1280". A second 'x' stays in the height's
    // text and fails there, as does the empty height of "720x".
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseCount(text.substr(0, x), w, most) || !ParseCount(text.substr(x + 1), h, most)) return false;
    // Both are written together, so a bad height cannot leave a new width behind.
    width = w, height = h;
    return true;
}

}  // namespace

ParseResult ParseFlags(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    // Word 0 is the program's name. The loop ends at the first error, so the message is about the
    // earliest bad word.
    for (int i = 1; i < argc && result.ok(); ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool inlineValue = false;
        // Only a word starting with -- is split, and at its first '=', so "--scene=a=b" gives the
        // value "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                result.error = name + " needs a value";
                return false;
            }
            // This moves the loop's own index, captured by reference, so the value is not read
            // again as a flag.
            value = argv[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (inlineValue) result.error = name + " takes no value";
            return !inlineValue;
        };

        if (name == "--help" || name == "-h") {
            if (noValue()) o.help = true;
        } else if (name == "--headless") {
            if (noValue()) o.headless = true;
        } else if (name == "--scene") {
            if (takeValue()) o.scene = value;
        } else if (name == "--content") {
            if (takeValue()) o.content = value;
        } else if (name == "--data") {
            if (takeValue()) o.data = value;
        } else if (name == "--screenshot") {
            if (takeValue()) o.screenshot = value;
        } else if (name == "--more-games-url") {
            if (takeValue()) o.moreGamesUrl = value;
        } else if (name == "--fps") {
            // takeValue has to come first: it fills `value`, and when it fails, && skips
            // ParseCount and its error is kept.
            if (takeValue() && !ParseCount(value, o.fps, kFastestFps))
                result.error = "--fps needs a whole number from 1 to " + std::to_string(kFastestFps) + ", not \"" +
                               value + "\"";
        } else if (name == "--show-ad") {
            if (takeValue() && value != "interstitial" && value != "rewarded" && value != "offerwall" &&
                value != "banner")
                result.error = "--show-ad needs interstitial, rewarded, offerwall or banner, not \"" + value + "\"";
            else o.showAd = value;
        } else if (name == "--ads") {
            if (takeValue() && value != "local" && value != "scripted" && value != "none")
                result.error = "--ads needs local, scripted or none, not \"" + value + "\"";
            else o.ads = value;
        } else if (name == "--window-size") {
            if (takeValue() && !ParseSize(value, o.windowWidth, o.windowHeight, kLargestWindowSide))
                result.error = "--window-size needs a width and a height in pixels such as 720x1280, not \"" + value +
                               "\"";
        } else if (name == "--frames") {
            if (takeValue() && !ParseCount(value, o.frames, std::numeric_limits<int>::max()))
                result.error = "--frames needs a whole number above 0, not \"" + value + "\"";
        } else {
            result.error = "unknown argument \"" + arg + "\"";
        }
        // These flags take free text, so nothing above has refused an empty value such as
        // "--data=", which would look like a flag not given.
        if (result.ok() && (name == "--scene" || name == "--content" || name == "--more-games-url" || name == "--data" || name == "--screenshot") &&
            value.empty())
            result.error = name + " needs a value";
    }
    // Checked after the loop because the two flags may come in either order.
    if (result.ok() && o.headless && !o.screenshot.empty())
        result.error = "--screenshot needs the window: it cannot be used with --headless";
    return result;
}

// The defaults named here are repeated by hand: the 60 frames and 5 seconds of FramesToRun, and
// the 60 of FixedFps. Change them together.
std::string Usage() {
    return "Usage: arrowduel [flags]\n"
           "       arrowduel simulate [simulate flags]   (plays a chart headless, see: arrowduel simulate --help)\n"
           "       arrowduel script FILE [script flags]  (a scripted play-through, see: arrowduel script --help)\n"
           "       arrowduel autochart AUDIO [--out DIR] (charts made from an audio file, see: arrowduel autochart --help)\n"
           "\n"
           "  --scene NAME        start in this scene (default: the consent scene \"Consent\")\n"
           "  --ads SERVICE       the advert service: local (house adverts, the default), scripted\n"
           "                      (every advert available and rewarded after 1 s) or none\n"
           "  --show-ad FORMAT    put a house advert on screen at once: interstitial, rewarded,\n"
           "                      offerwall or banner (to look at it)\n"
           "  --content DIR       your own content folder, searched before the shipped content\n"
           "  --more-games-url ADDRESS   the more-games list (http, https or file; default: the\n"
           "                      list shipped with the game)\n"
           "  --data DIR          where the progress store lives (default: $ARROWDUEL_DATA_DIR,\n"
           "                      else $XDG_DATA_HOME/arrowduel, else ~/.local/share/arrowduel)\n"
           "  --fps N             frame rate cap in a window; frame rate of --headless and --screenshot (60)\n"
           "  --headless          no window and no sound card: run the scene on a virtual clock\n"
           "  --frames N          how many frames --headless (default: 5 seconds) or --screenshot (60) runs\n"
           "  --screenshot FILE   run --frames N frames in the window, save the last as a PNG, quit\n"
           "  --window-size WxH   the window's first size in pixels, such as 720x1280 (default 540x960);\n"
           "                      the game's picture is scaled to fit it\n"
           "  --help              this text\n"
           "\n"
           "Keys: the arrow keys and D F J K play the lanes (SETTINGS on the title changes them),\n"
           "Escape pauses a song, F11 toggles full screen. On every screen, panel and advert the\n"
           "arrow keys or Tab move the focus, Return presses, Escape goes back.\n";
}

// The order decides: --frames wins over both defaults. A screenshot run is 60 frames whatever the
// rate, while a headless run scales with it: 300 frames at the default rate, 150 with --fps 30.
int FramesToRun(const Options& options) {
    if (options.frames > 0) return options.frames;
    if (!options.screenshot.empty()) return 60;
    if (options.headless) return 5 * FixedFps(options);
    return 0;
}

// The result is at least 1, so a frame's length can be computed by dividing by it.
int FixedFps(const Options& options) { return options.fps > 0 ? options.fps : 60; }

std::string ChooseStartScene(const std::string& requested, const std::function<bool(std::string_view)>& isRegistered) {
    // An unknown requested scene gives an empty name instead of falling back, so that the caller
    // can report it.
    if (!requested.empty()) return isRegistered(requested) ? requested : std::string();
    for (const char* name : {"Consent", "Main", "Prototype_Protrait"})
        if (isRegistered(name)) return name;
    // Returned without asking isRegistered, so the caller must have registered the demo scene;
    // SetUpGame does so first.
    return kDemoSceneName;
}

}  // namespace app
