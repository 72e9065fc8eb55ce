// `arrowduel simulate`: the real game scene, headless, playing a chart of
// the author's choice with scripted presses or the autoplay bot, reporting
// every hit and miss as one JSON object per line. The headless demo is the
// same run with the bot on the first song of week 1, told in plain lines.
//
// The chart (and, with --audio-seconds, the two tracks) are handed to the
// game through a temporary content folder searched before the shipped
// content: the game scene loads them under the week's own resource paths,
// exactly as it would load a player's own song.
#include "app/Simulate.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Flags.h"
#include "app/GameSetup.h"
#include "app/Numbers.h"
#include "app/PlayRunner.h"
#include "app/ScriptEvents.h"
#include "app/TempFolder.h"
#include "backends/headless/HeadlessRunner.h"
#include "data/Catalogue.h"
#include "data/Chart.h"
#include "data/Simfile.h"
#include "backends/media/MediaProbe.h"
#include "platform/FileLimits.h"
#include "data/SceneNames.h"
#include "data/StoreKeys.h"
#include "engine/Host.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/GameManager.h"
#include "gameplay/UiManager.h"
#include "platform/AudioDevice.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Times are in ms from the start of the music; Run turns them into clock times and schedules a key
// down and a key up for each press. A holdMs of 0 is accepted and puts both at the same moment.
struct ScriptedPress {
    int lane = 0;
    double ms = 0;
    double holdMs = 50;
};

// Filled by ParseArgs or by RunHeadlessDemo. Simulation keeps a reference to it, so it has to
// outlive the run. With chartFile empty and audioSeconds negative, no replacement files are
// written and the week plays as it is.
struct SimConfig {
    std::string chartFile;  // empty: the week's own chart
    std::string content;    // --content DIR: searched before the shipped content
    int week = 1;
    int diff = 0;
    double fps = 60;
    std::uint32_t seed = 1;
    double audioSeconds = -1;  // < 0: the week's own tracks
    bool autoplay = false;
    std::vector<ScriptedPress> presses;
    bool json = true;  // false: the demo's plain progress lines
    bool echoLog = true;
    platform::KeyValueStore* store = nullptr;  // null: a store in memory
};

// The frame rates the virtual clock runs at.
constexpr double kSlowestFps = 1, kFastestFps = 1000;
constexpr long kMostWeeks = 1000;

const char* kUsage =
    "usage: arrowduel simulate --chart FILE [--week N] [--diff N] [--fps F] [--seed N]\n"
    "                          [--audio-seconds S] [--content DIR] [--autoplay]\n"
    "                          [--press LANE@MS[:HOLDMS]]...\n"
    "  Plays FILE in place of the first song's chart of week N (default 1) at\n"
    "  difficulty N (0 normal, the default; 1 easy; 2 hard), headless, over the\n"
    "  week's own tracks, and writes one JSON object per line:\n"
    "  {\"event\":\"hit\",...} and {\"event\":\"miss\",...} as they happen, then\n"
    "  {\"event\":\"end\",...}. Times are ms since the instrumental started.\n"
    "  A simfile (FILE.sm, FILE.ssc) plays its chart of that difficulty whole over\n"
    "  its own music (#MUSIC beside it), and times are the music's position: when\n"
    "  the first note comes sooner than a note falls, the music starts that much\n"
    "  late.\n"
    "  --press 2@1500:80  presses lane 2 (0 left, 1 down, 2 up, 3 right) at 1500 ms\n"
    "                     and releases it 80 ms later (default 50)\n"
    "  --autoplay         presses every note when it reaches its receptor\n"
    "  --audio-seconds S  both tracks are silent clips of S seconds\n"
    "  --content DIR      your content folder, searched before the shipped content\n"
    "                     (a chart plays over the drop-in tracks of its song)\n"
    "  --fps F            frames per second of the virtual clock, 1 to 1000,\n"
    "                     decimals allowed (default 60); a\n"
    "                     scripted press ends a frame at its own time, so it is\n"
    "                     judged exactly where it was asked for\n"
    "  --seed N           the random seed (default 1)\n"
    "Exit status: 0 when the song was decided, 2 for a bad command line or a\n"
    "chart that cannot be read, 1 when the song did not end.\n";

bool ParseNumber(const std::string& text, double& out) {
    const auto value = ReadDecimal(text);
    if (value) out = *value;
    return value.has_value();
}

bool ParseInt(const std::string& text, long& out) {
    const auto value = ReadWhole(text);
    if (!value || *value > std::numeric_limits<long>::max()) return false;
    out = static_cast<long>(*value);
    return true;
}

// LANE@MS[:HOLDMS]
bool ParsePress(const std::string& text, ScriptedPress& press) {
    // 2@1500:80 splits into lane 2, 1500 ms and a hold of 80 ms. The text is cut at the first @
    // and then at the first colon; press is assigned only once all parts have been read, so a bad
    // argument leaves it as it was.
    auto at = text.find('@');
    if (at == std::string::npos) return false;
    long lane = 0;
    if (!ParseInt(text.substr(0, at), lane) || lane < 0 || lane > 3) return false;
    std::string rest = text.substr(at + 1);
    std::string hold;
    if (auto colon = rest.find(':'); colon != std::string::npos) {
        hold = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    double ms = 0, holdMs = 50;
    if (!ParseNumber(rest, ms) || ms < 0) return false;
    // An empty hold, as in 2@1500 or 2@1500:, keeps the 50 ms.
    if (!hold.empty() && (!ParseNumber(hold, holdMs) || holdMs < 0)) return false;
    press = {int(lane), ms, holdMs};
    return true;
}

// Returns "" when fine, else the fault.
std::string ParseArgs(int argc, char** argv, SimConfig& config, bool& help) {
    // The first fault ends the parse. A repeated option overrides the earlier one, except --press,
    // which adds to the list.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // --week=2 is cut at the first equals sign, so a value may contain more of them. A
            // single-dash argument such as -h is not cut.
            if (auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // Takes the part after the equals sign if there was one, else the next argument, moving i
        // past it. It fails only when the command line has no argument left.
        auto next = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--autoplay") {
            config.autoplay = true;
        } else if (arg == "--chart") {
            if (!next(v) || v.empty()) return "--chart needs a file";
            config.chartFile = v;
        } else if (arg == "--content") {
            if (!next(v) || v.empty()) return "--content needs a folder";
            std::error_code ec;
            if (!fs::is_directory(v, ec)) return "--content " + v + " is not a folder";
            config.content = v;
        } else if (arg == "--week" || arg == "--diff" || arg == "--seed") {
            long n = 0;
            if (!next(v) || !ParseInt(v, n)) return arg + " needs a whole number, not \"" + v + "\"";
            if (arg == "--week") {
                if (n < 0 || n > kMostWeeks) return "--week must be from 0 to " + std::to_string(kMostWeeks);
                config.week = int(n);
            } else if (arg == "--diff") {
                if (n < 0 || n > 2) return "--diff must be 0 (normal), 1 (easy) or 2 (hard)";
                config.diff = int(n);
            } else {
                if (n < 0 || n > long(UINT32_MAX)) return "--seed must be from 0 to " + std::to_string(UINT32_MAX);
                config.seed = std::uint32_t(n);
            }
        } else if (arg == "--fps") {
            double f = 0;
            if (!next(v) || !ParseNumber(v, f) || f < kSlowestFps || f > kFastestFps)
                return "--fps must be a number of frames per second from 1 to 1000, not \"" + v + "\"";
            config.fps = f;
        } else if (arg == "--audio-seconds") {
            double s = 0;
            if (!next(v) || !ParseNumber(v, s) || s <= 0 || s > platform::kMaxTrackSeconds)
                return "--audio-seconds needs a length above 0 and at most " +
                       std::to_string(int(platform::kMaxTrackSeconds)) + " seconds";
            config.audioSeconds = s;
        } else if (arg == "--press") {
            ScriptedPress p;
            if (!next(v) || !ParsePress(v, p)) return "--press needs LANE@MS[:HOLDMS] with LANE 0 to 3";
            config.presses.push_back(p);
        } else {
            return "unknown argument " + arg;
        }
    }
    if (!help && config.chartFile.empty() && config.json) return "--chart FILE is required";
    return "";
}

// A silent mono 8-bit WAV file of the given length.
bool WriteSilentWav(const fs::path& file, double seconds) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    // At 1000 samples a second and one byte each, a clip takes one byte per ms: 2.5 s makes 2500
    // samples. The length is rounded to the nearest ms.
    const std::uint32_t rate = 1000;
    const std::uint32_t samples = std::uint32_t(std::llround(seconds * rate));
    auto u32 = [&](std::uint32_t v) {
        char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: of the 44-byte header 36 count, then the samples.
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(rate);  // sample rate
    u32(rate);  // bytes per second
    u16(1);     // block align
    u16(8);     // bits per sample
    out.write("data", 4);
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 128; zeros would be the lowest
    // level.
    std::string silence(samples, char(128));
    out.write(silence.data(), std::streamsize(silence.size()));
    return bool(out);
}

// Writes `text` to `file`, making its folders; "" once written, else why not.
std::string WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return ec.message();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::strerror(errno);
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    // Saved before fclose, which can set errno itself. The file is closed even after a failed
    // write. The message uses the write's code first, then the one from fclose, then EIO if
    // neither left any.
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return "";
    return std::strerror(writeError ? writeError : errno ? errno : EIO);
}

// SIGINT and SIGTERM end a run between two frames, so that what the run
// made (its temporary folder) is removed as on a normal exit; the signal is
// then raised again with its default action.
volatile std::sig_atomic_t interruptedBy = 0;

// Does no more than set the flag, since little else is allowed in a signal handler; the loops in
// Run look at it between frames.
void NoteInterrupt(int signal) { interruptedBy = signal; }

// Holds the two handlers for the length of a run and puts back the earlier actions when it goes.
// The flag is shared by all runs in the process, so it is cleared before the handlers are
// installed; otherwise a signal from an earlier run would end this one at once.
class InterruptGuard {
public:
    InterruptGuard() {
        interruptedBy = 0;
        struct sigaction action {};
        action.sa_handler = NoteInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &savedInt_);
        sigaction(SIGTERM, &action, &savedTerm_);
    }
    ~InterruptGuard() {
        sigaction(SIGINT, &savedInt_, nullptr);
        sigaction(SIGTERM, &savedTerm_, nullptr);
    }
    static bool Interrupted() { return interruptedBy != 0; }

private:
    struct sigaction savedInt_ {}, savedTerm_ {};
};

// What the run returns when a signal ended it.
constexpr int kInterrupted = -1;

// Four decimals, then trailing zeros and a bare point are cut: 0.5000 gives 0.5 and 2.0000 gives
// 2. The point stops the cutting, so 100.0000 gives 100. A tiny negative rounds to -0.0000, is cut
// to -0 and becomes 0.
std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

long Ms(double seconds) { return std::lround(seconds * 1000); }

// The run: frames of 1/fps on a virtual clock; a scripted key event ends a
// frame at its own time, so a press lands exactly where it was asked for.
class Simulation {
public:
    explicit Simulation(const SimConfig& config) : config_(config) {}

    // Reads and checks the chart, sets up the game, lays the replacement files over the week's
    // own, waits for the song to start, schedules the presses and steps until the song is decided.
    // Returns 0 when decided, 1 when the time limit passed, 2 when something could not be prepared
    // and kInterrupted after a signal. The order matters: the files must be in place and the
    // search folders set before StartIn loads the scene, and presses can be timed only once the
    // start is known.
    int Run() {
        std::string chartText;
        if (!config_.chartFile.empty() && data::SimfileKindOf(config_.chartFile)) {
            std::string error;
            if (!LoadSimfile(chartText, error)) {
                std::fprintf(stderr, "simulate: simfile %s cannot be played: %s\n", config_.chartFile.c_str(),
                             error.c_str());
                return 2;
            }
        } else if (!config_.chartFile.empty()) {
            std::string error;
            if (!engine::ReadTextFile(config_.chartFile, engine::kChartFile, chartText, error)) {
                std::fprintf(stderr, "simulate: cannot read chart %s: %s\n", config_.chartFile.c_str(), error.c_str());
                return 2;
            }
            // Parsed here only to find faults early, with a reason to print; the result is
            // dropped, and the text itself is written out for the game to load.
            if (!data::ReadChart(chartText, &error)) {
                std::fprintf(stderr, "simulate: chart %s cannot be read: %s\n", config_.chartFile.c_str(),
                             error.empty() ? "not a chart" : error.c_str());
                return 2;
            }
        }

        game::GameManager::actualSong = 0;  // a run of its own: the week's first song
        PlayOptions options;
        options.fps = config_.fps;
        options.seed = config_.seed == 0 ? 1 : config_.seed;
        options.echoLog = config_.echoLog;
        options.store = config_.store;
        PlayRunner play(options);
        play_ = &play;
        Options game;
        game.content = config_.content;
        if (SetUpGame(game).empty()) {
            std::fprintf(stderr, "simulate: the game could not be set up\n");
            return 2;
        }
        auto& store = play.headless().store();
        store.SetString(data::keys::gamemode.name, std::string(data::gamemodes::storyMode));
        store.SetInt(data::keys::week.name, config_.week);
        // A simfile's chart is the one chosen above, played whole: the game
        // loads it in the NORMAL slot, which it plays as written.
        const int gameDiff = simfile_ ? 0 : config_.diff;
        store.SetInt(data::keys::diff.name, gameDiff);

        TempFolder temp("arrowduel-simulate");
        if (!config_.chartFile.empty() || config_.audioSeconds > 0) {
            if (!temp.Ok()) {
                std::fprintf(stderr, "simulate: no temporary folder for the chart (%s)\n", temp.Error().c_str());
                return 2;
            }
            const std::string weekPath = "Weeks/Week" + std::to_string(config_.week);
            auto week = engine::Resources::Load<data::Week>(weekPath);
            if (!week) {
                std::fprintf(stderr, "simulate: there is no week %d\n", config_.week);
                return 2;
            }
            const size_t song = size_t(std::max(0, game::GameManager::actualSong));
            // The list follows gameDiff, not config_.diff: a simfile goes into the normal list
            // even when its hard chart was picked.
            const std::vector<data::ChartRef>* list = gameDiff == 1 ? &week->easy
                                                      : gameDiff == 2 ? &week->hard
                                                                      : &week->normal;
            std::string chartPath;
            if (song < list->size()) chartPath = (*list)[song].Path();
            if (!config_.chartFile.empty()) {
                if (chartPath.empty()) {
                    std::fprintf(stderr, "simulate: week %d has no chart to replace\n", config_.week);
                    return 2;
                }
                // Named by the resource path of the chart it stands in for, so a lookup of that
                // path meets this file first once the folder leads the search list.
                const std::string why = WriteText(temp.Path() / (chartPath + ".json"), chartText);
                if (!why.empty()) {
                    std::fprintf(stderr, "simulate: the temporary folder %s cannot be written (%s)\n",
                                 temp.Path().c_str(), why.c_str());
                    return 2;
                }
            }
            if (simfile_) {
                // The headless player needs only a track's length: the music
                // as a silent clip of its own length after the lead-in. A
                // simfile has no voices; the week's voices track, which ends
                // the song on a week's stage, is silent and as long.
                const double seconds = leadInMs_ / 1000 + musicSeconds_;
                // written covers the instrumental alone, since a week may lack a voices track but
                // not the one being replaced. A 1500 ms lead-in and 90 s of music make a clip of
                // 91.5 s.
                const bool written = song < week->insts.size() && !week->insts[song].Empty() &&
                                     WriteSilentWav(temp.Path() / (week->insts[song].Path() + ".wav"), seconds);
                if (song < week->voices.size() && !week->voices[song].Empty())
                    WriteSilentWav(temp.Path() / (week->voices[song].Path() + ".wav"), seconds);
                if (!written) {
                    std::fprintf(stderr, "simulate: week %d has no track to replace\n", config_.week);
                    return 2;
                }
            } else if (config_.audioSeconds > 0) {
                for (const auto* clips : {&week->insts, &week->voices})
                    if (song < clips->size() && !(*clips)[song].Empty())
                        WriteSilentWav(temp.Path() / ((*clips)[song].Path() + ".wav"), config_.audioSeconds);
            }
            std::vector<fs::path> folders = {temp.Path()};
            // The folders already in use keep their order behind the temporary one, so whatever
            // was not replaced is still found.
            for (auto& f : engine::Resources::SearchFolders()) folders.push_back(f);
            engine::Resources::SetSearchFolders(folders);
        }

        play.OnJudged([this](int lane, bool hit, const std::string& judgement, double realTime) {
            OnJudged(lane, hit, judgement, realTime);
        });
        play.SetAutoplay(config_.autoplay);

        StartIn(game::kGameSceneName, data::Settings{});
        play.Frame();

        // Up to the start of the song (the game waits a second first).
        while (!Started()) {
            if (InterruptGuard::Interrupted()) return kInterrupted;
            if (play.Now() > 30) {
                std::fprintf(stderr, "simulate: the song did not start (see the log above)\n");
                return 2;
            }
            play.Step();
        }
        // Started has just set spawner_. With the song starting at 4.0 s and a lead-in of 1500 ms,
        // start_ is 5.5, and a press asked for at 200 ms falls at 5.7. Without a simfile the
        // lead-in is 0.
        start_ = spawner_->songStartRealTime + leadInMs_ / 1000;  // times count from the music's start

        // The longer of the two clips; 0 if neither is loaded, and then any press after 0 ms is
        // refused.
        double songSeconds = 0;
        if (auto* gm = game::GameManager::instance.get()) {
            for (auto* src : {gm->instMusic.get(), gm->voices.get()})
                if (src && src->clip) songSeconds = std::max(songSeconds, src->clip->Length());
        }
        for (const ScriptedPress& p : config_.presses) {
            // The clip includes the lead-in while press times do not, so it is taken off: 91.5 s
            // less 1500 ms allows presses up to 90000 ms.
            if (p.ms > songSeconds * 1000 - leadInMs_) {
                std::fprintf(stderr, "simulate: --press %d@%g comes after the end of the song (%ld ms)\n", p.lane, p.ms,
                             Ms(songSeconds - leadInMs_ / 1000));
                return 2;
            }
            play.ScheduleKey(start_ + p.ms * 0.001, KeyOf(p.lane), true);
            play.ScheduleKey(start_ + (p.ms + p.holdMs) * 0.001, KeyOf(p.lane), false);
        }

        // Leaves 10 s after the end of the longer clip, and at least 60 s in all: a 91.5 s clip
        // gives 101.5 s, a 20 s one 60 s. Without it a song that is never decided would keep the
        // loop going for ever.
        const double limit = start_ + std::max(60.0, songSeconds + 10);
        double nextReport = start_ + 10;
        while (!Ended()) {
            if (InterruptGuard::Interrupted()) return kInterrupted;
            if (play.Now() > limit) {
                End("unfinished");
                return 1;
            }
            play.Step();
            if (!config_.json && play.Now() >= nextReport) {
                Report();
                // Moved on by a fixed 10 s instead of from the present time, so late frames don't
                // make the reports drift.
                nextReport += 10;
            }
        }
        End(nullptr);
        return 0;
    }

private:
    const SimConfig& config_;
    PlayRunner* play_ = nullptr;
    game::ArrowSpawner* spawner_ = nullptr;
    // The clock time at which the music starts, in seconds; 0 until Run has seen the song start.
    // Reported times are counted from it.
    double start_ = 0;
    bool simfile_ = false;
    double leadInMs_ = 0;      // how late a simfile's music starts
    double musicSeconds_ = 0;  // the length of a simfile's music

    // Reads the simfile, picks its chart of the difficulty and finds its
    // music; the chart goes to the game as a chart text whose times are on
    // the game's clock (the lead-in added).
    bool LoadSimfile(std::string& chartText, std::string& error) {
        const fs::path file = config_.chartFile;
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        std::string bytes;
        if (!platform::ReadBoundedFile(file, {"a simfile", engine::kChartFile.maxBytes}, bytes, error)) return false;
        // Run calls this only for a file that has a simfile kind, so the dereference needs no test
        // here.
        auto sim = data::ReadSimfile(bytes, *data::SimfileKindOf(config_.chartFile), &error);
        if (!sim) return false;
        const data::SimfileChart* chart = sim->ChartFor(config_.diff);
        if (!chart) {
            error = "it has no chart of that difficulty";
            return false;
        }
        const fs::path music = data::FindSimfileMusic(folder, sim->music, error);
        if (music.empty()) return false;
        std::string track;
        constexpr platform::FileCap kTrack{"a track", std::uintmax_t(256) << 20};
        if (!platform::ReadBoundedFile(music, kTrack, track, error, folder)) {
            error = "its music " + music.string() + " cannot be read: " + error;
            return false;
        }
        auto info = media::ProbeTrackBytes(track.data(), track.size(), error);
        if (!info) {
            error = "its music " + music.string() + " cannot be read: " + error;
            return false;
        }
        // These fields are set only once the chart and its music have been read, and Run relies on
        // them for the slot, the clip length and the start of the times.
        simfile_ = true;
        musicSeconds_ = info->seconds;
        // A negative lead-in counts as 0; otherwise start_ would fall before the song's own start
        // and the silent clip would be shorter than the music.
        leadInMs_ = std::max(0.0, data::SimfileLeadInMs(chart->song));
        chartText = ChartText(chart->song, leadInMs_);
        // The text just made goes through the reader once more, so a chart that can't be read back
        // is reported here and not in the game.
        if (!data::ReadChart(chartText, &error)) return false;
        return true;
    }

    // Adds shiftMs to each note's time and leaves its other two values alone: with a shift of 1500
    // a note of 250, 2, 0 is written as 1750, 2, 0. Texts go through JsonString, so a quote in a
    // title can't break the JSON. Each section gets the same mustHitSection and lengthInSteps,
    // whatever it held before.
    static std::string ChartText(const data::Song& song, double shiftMs) {
        std::string out = "{\"song\": {\"song\": " + JsonString(song.song) + ", \"bpm\": " + std::to_string(song.bpm) +
                          ", \"speed\": " + Number(song.speed) + ", \"needsVoices\": false, \"player1\": " +
                          JsonString(song.player1) + ", \"player2\": " + JsonString(song.player2) +
                          ", \"validScore\": true, \"notes\": [";
        char buf[96];
        for (std::size_t i = 0; i < song.notes.size(); ++i) {
            const data::Note& section = song.notes[i];
            out += i ? ",\n" : "\n";
            out += "{\"mustHitSection\": true, \"lengthInSteps\": 16, \"sectionNotes\": [";
            for (std::size_t k = 0; k < section.sectionNotes.size(); ++k) {
                const auto& e = section.sectionNotes[k];
                // Nine significant digits keep a time such as 123456.789 ms to the last digit;
                // three such numbers and the brackets fit well within buf.
                std::snprintf(buf, sizeof buf, "%s[%.9g, %d, %.9g]", k ? ", " : "", double(e[0]) + shiftMs, int(e[1]),
                              double(e[2]));
                out += buf;
            }
            out += "]}";
        }
        out += "]}}\n";
        return out;
    }

    static engine::Key KeyOf(int lane) {
        constexpr engine::Key keys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right};
        return keys[lane & 3];
    }

    // Also stores spawner_, which Run reads once this is true. A negative songStartRealTime means
    // that the song has no start time yet.
    bool Started() {
        auto* gm = game::GameManager::instance.get();
        if (!gm || !gm->gameStarted) return false;
        spawner_ = gm->arrowSpawner.get();
        return spawner_ && spawner_->songStartRealTime >= 0;
    }

    bool Ended() {
        auto* gm = game::GameManager::instance.get();
        // A GameManager that is gone counts as the end too, so the loop in Run doesn't step on to
        // the time limit without one.
        return !gm || gm->stopGame;
    }

    double Bar() {
        auto* gm = game::GameManager::instance.get();
        if (!gm) return 0;
        if (gm->uiManager && gm->uiManager->slider) return gm->uiManager->slider->Value();
        return gm->score;
    }

    // Called by the PlayRunner for judgements. The demo prints nothing here and sums up in Report
    // instead. With start_ at 5.5 a judgement at 7.25 is written as t 1750.
    void OnJudged(int lane, bool hit, const std::string& judgement, double realTime) {
        if (!config_.json) return;
        const long t = Ms(realTime - start_);
        if (hit)
            std::printf("{\"event\":\"hit\",\"lane\":%d,\"t\":%ld,\"judgement\":\"%s\"}\n", lane, t, judgement.c_str());
        else
            std::printf("{\"event\":\"miss\",\"lane\":%d,\"t\":%ld}\n", lane, t);
        std::fflush(stdout);
    }

    void Report() {
        auto* gm = game::GameManager::instance.get();
        if (!gm) return;
        std::printf("%6.1f s  bar %.3f  hits %d (perfect %d, good %d, bad %d)  misses %d\n", play_->Now() - start_, Bar(),
                    gm->totalClicked, gm->perfectShot, gm->goodShot, gm->badShot, gm->totalMissed);
        std::fflush(stdout);
    }

    // forced replaces the result, as for a run that hit the time limit. Otherwise a bar below 0.5
    // wins: 0.49 is a win, 0.5 a loss. The counts are 0 if there is no GameManager.
    void End(const char* forced) {
        auto* gm = game::GameManager::instance.get();
        const double bar = Bar();
        const char* result = forced ? forced : (bar < 0.5 ? "win" : "lose");
        const long t = Ms(play_->Now() - start_);
        int clicked = gm ? gm->totalClicked : 0, missed = gm ? gm->totalMissed : 0;
        int perfect = gm ? gm->perfectShot : 0, good = gm ? gm->goodShot : 0, bad = gm ? gm->badShot : 0;
        if (config_.json) {
            std::printf(
                "{\"event\":\"end\",\"result\":\"%s\",\"bar\":%s,\"t\":%ld,\"totalClicked\":%d,\"totalMissed\":%d,"
                "\"perfectShot\":%d,\"goodShot\":%d,\"badShot\":%d}\n",
                result, Number(bar).c_str(), t, clicked, missed, perfect, good, bad);
        } else {
            Report();
            std::printf("Result: %s with the bar at %.3f after %.1f s: %d hits (perfect %d, good %d, bad %d), %d misses\n",
                        forced ? forced : (bar < 0.5 ? "won" : "lost"), bar, t / 1000.0, clicked, perfect, good, bad,
                        missed);
        }
        std::fflush(stdout);
    }
};

// Runs the simulation; after a SIGINT or SIGTERM, once everything it made is
// cleaned up, the signal ends the process as it would have.
int RunInterruptible(const SimConfig& config) {
    int status = 0;
    int signal = 0;
    {
        // The order here matters. Run has returned and its locals, the temporary folder among
        // them, are gone before the flag is read; then the block ends and the guard puts the
        // earlier signal actions back. Only then is the signal raised, so it meets those actions
        // and not NoteInterrupt.
        InterruptGuard guard;
        status = Simulation(config).Run();
        signal = interruptedBy;
    }
    if (status == kInterrupted && signal != 0) {
        // A process ended by a signal does not flush stdio, so lines still in the buffer would be
        // lost.
        std::fflush(stdout);
        std::raise(signal);
        // Reached only if the earlier action does not end the process, as when the signal was
        // ignored; SIGINT, number 2, then gives 130.
        return 128 + signal;
    }
    return status;
}

}  // namespace

int RunSimulate(int argc, char** argv) {
    SimConfig config;
    bool help = false;
    std::string error = ParseArgs(argc, argv, config, help);
    // Looked at before the error, so --help followed by a bad argument still prints the usage and
    // returns 0. A bad argument ahead of --help ends the parse before help is set.
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "simulate: %s (see arrowduel simulate --help)\n", error.c_str());
        return 2;
    }
    return RunInterruptible(config);
}

// Runs the same Simulation with plain text output and the caller's store. No chart file and no
// silent clips are asked for, so the song plays from the content folders as they stand.
int RunHeadlessDemo(const Options& options, platform::KeyValueStore& store) {
    SimConfig config;
    config.week = 1;
    config.autoplay = true;
    config.json = false;
    config.echoLog = false;
    config.content = options.content;
    config.store = &store;
    // An fps of 0 or less keeps the default of 60; 5000 is brought down to 1000.
    if (options.fps > 0) config.fps = std::clamp(double(options.fps), kSlowestFps, kFastestFps);
    std::printf("Headless demo: the first song of week 1, played by the autoplay bot.\n");
    std::vector<std::string> unused;
    if (!options.scene.empty()) unused.push_back("--scene");
    if (options.frames > 0) unused.push_back("--frames");
    if (!unused.empty()) {
        std::string names;
        for (const auto& name : unused) names += (names.empty() ? "" : " and ") + name;
        std::printf("The headless demo plays that song whole: %s %s not used.\n", names.c_str(),
                    unused.size() > 1 ? "are" : "is");
    }
    std::fflush(stdout);
    return RunInterruptible(config);
}

}  // namespace app
