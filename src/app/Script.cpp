// `arrowduel script`: the real game, headless on a virtual clock, driven by
// a file of commands a tester would give (tap this control, wait, press a
// key, wait for a scene), reporting what a tester would watch as JSON lines.
// It runs on the same runner as `simulate`.
#include "app/Script.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/Flags.h"
#include "app/GameSetup.h"
#include "app/KeyNames.h"
#include "app/Numbers.h"
#include "app/PlayRunner.h"
#include "app/ScriptEvents.h"
#include "app/TempFolder.h"
#include "backends/ads/AdNotifier.h"
#include "backends/ads/ScriptedAds.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/services/CheckedUrlOpener.h"
#include "backends/services/RatingDialog.h"
#include "backends/sqlite/DataFolder.h"
#include "backends/sqlite/SqliteAttribution.h"
#include "backends/sqlite/SqliteStore.h"
#include "backends/web/CurlWeb.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/RowList.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "gameplay/GameManager.h"
#include "gameplay/SongClock.h"
#include "gameplay/UiManager.h"
#include "menus/SongPreview.h"
#include "services/SdkInitializer.h"
#ifdef ARROWDUEL_HAS_CONTENT
#include "content/ShippedContent.h"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

const char* kScriptUsage =
    "usage: arrowduel script FILE [--data DIR] [--content DIR] [--fps F] [--seed N]\n"
    "                        [--ads scripted|local|none] [--scene NAME]\n"
    "                        [--more-games-url ADDRESS]\n"
    "  Runs the game headless on a virtual clock from its first scene (or NAME),\n"
    "  one command per line of FILE ('-': standard input; '#' starts a comment),\n"
    "  and writes one JSON object per line, each with \"t\" (virtual ms):\n"
    "  scene, store, ad, attribution, rating, url, log, quit, and in the game\n"
    "  scene hit, miss and end (one for each song decided; their songTime is\n"
    "  the song's own position in ms, pauses left out). Calls into the advert service come as\n"
    "  {\"event\":\"ad\",\"call\":...} with their arguments, the notifications it\n"
    "  delivers as {\"event\":\"ad\",\"notification\":...,\"token\":...}.\n"
    "  The free-play list's song preview comes as {\"event\":\"audio\",\"call\":\"preview\",\n"
    "  \"song\":KEY,\"fromMs\":N} and {\"event\":\"audio\",\"call\":\"previewStop\"}.\n"
    "  Without --data a fresh temporary data folder is used and removed at exit.\n"
    "  --ads scripted (the default): every format available, every show rewarded\n"
    "  after 1 s; interstitials open and close within a frame.\n"
    "Commands:\n"
    "  wait S                      run S seconds of frames\n"
    "  real S                      run S seconds of frames paced by the wall clock, for\n"
    "                              work that waits on real sockets (the more-games list)\n"
    "  tap NAME[#K]                press and release the K-th pressable control bound\n"
    "                              to the operation NAME, or whose path ends in NAME;\n"
    "                              a list's row is named by its index (4000/Play) and\n"
    "                              is scrolled into view when it is not on screen\n"
    "  key KEY [MS]                press a key by its SDL name, release it MS ms later\n"
    "  type TEXT                   type letters and digits, a key a frame (the free-play\n"
    "                              list narrows to what is typed), or into the open\n"
    "                              search field as its text input would\n"
    "  until-scene NAME [S]        run until scene NAME is active (at most S s, 10)\n"
    "  set KEY INT | set-text KEY TEXT   write the store\n"
    "  ad rewarded|offerwall|interstitial|banner yes|no\n"
    "  ad next reward|fail|close [DELAY_S] [CREDITS TOTAL]\n"
    "  ad credit CREDITS TOTAL | ad startup hang\n"
    "  background | foreground     the app is paused / resumed\n"
    "  autoplay on|off             the bot plays the lanes\n"
    "  store | controls | text NAME[#K]   print the store, the controls, a text\n"
    "                              (controls: those on screen, \"focus\" the one the\n"
    "                              keyboard's focus is on, and \"rows\" when a list\n"
    "                              builds only the rows in view; text: a row named by\n"
    "                              its index is scrolled into view first)\n"
    "  stats                       print the last frame's size: objects, active objects,\n"
    "                              draw items and vertices of its draw list (540x960),\n"
    "                              and its work in wall-clock ms\n"
    "Exit status: 0 at the end or when the game quits; 2 for a bad line, file,\n"
    "flag or scene; 3 when tap or text finds nothing or until-scene runs out.\n";

volatile std::sig_atomic_t gSignal = 0;
extern "C" void OnSignal(int sig) { gSignal = sig; }

struct ScriptFlags {
    std::string file;
    std::string data, content, scene;
    double fps = 60;
    std::uint32_t seed = 1;
    std::string ads = "scripted";
    std::string moreGamesUrl;
    bool help = false;
};

bool ParseDouble(const std::string& text, double& out, Sign sign = Sign::NonNegative) {
    const auto value = ReadDecimal(text, sign);
    if (value) out = *value;
    return value.has_value();
}

bool ParseLong(const std::string& text, long long& out, Sign sign = Sign::NonNegative) {
    const auto value = ReadWhole(text, sign);
    if (value) out = *value;
    return value.has_value();
}

// Credits and other counts the advert service takes: 0 up to 32 bits.
bool ParseCount32(const std::string& text, long long& out) {
    const auto value = ReadWhole32(text);
    if (value) out = *value;
    return value.has_value();
}

// Whether a word is meant as a number (it starts like one), right or wrong.
bool LooksNumeric(const std::string& word) {
    return !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '+' ||
                             word[0] == '.');
}

std::string ParseFlags(int argc, char** argv, ScriptFlags& f) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0)
            if (auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        auto next = [&]() {
            if (inlineValue) return !value.empty();
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return !value.empty();
        };
        if (arg == "--help" || arg == "-h") {
            f.help = true;
        } else if (arg == "--data" || arg == "--content" || arg == "--scene") {
            if (!next()) return arg + " needs a value";
            (arg == "--data" ? f.data : arg == "--content" ? f.content : f.scene) = value;
        } else if (arg == "--fps") {
            if (!next() || !ParseDouble(value, f.fps) || f.fps < 1 || f.fps > 1000)
                return "--fps needs a frame rate from 1 to 1000";
        } else if (arg == "--seed") {
            long long n = 0;
            if (!next() || !ParseLong(value, n) || n < 0 || n > 0xffffffffLL) return "--seed needs a whole number";
            f.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--more-games-url") {
            if (!next()) return arg + " needs a value";
            f.moreGamesUrl = value;
        } else if (arg == "--ads") {
            if (!next() || (value != "scripted" && value != "local" && value != "none"))
                return "--ads needs scripted, local or none";
            f.ads = value;
        } else if (arg != "-" && arg.rfind("-", 0) == 0) {
            return "unknown argument " + arg;
        } else if (f.file.empty()) {
            f.file = arg;
        } else {
            return "one script file only (and \"" + arg + "\" is a second)";
        }
    }
    if (!f.help && f.file.empty()) return "the script FILE is missing";
    return "";
}

// ---- Commands ---------------------------------------------------------------------------

struct Command {
    int line = 0;
    std::string verb;
    std::string name;   // tap, text, until-scene, set, set-text, key: the name
    std::string text;   // set-text: the value
    int index = 1;      // NAME#K
    double seconds = 0; // wait, until-scene, key (the hold), ad next (the delay)
    long long number = 0;
    long long credits = -1, total = -1;
    bool flag = false;
    platform::AdUnit unit = platform::AdUnit::RewardedVideo;
    headless::ScriptedAds::Outcome outcome = headless::ScriptedAds::Outcome::Reward;
    engine::Key key = engine::Key::Count;
    bool gameKey = false;  // the game listens to this key
};

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string Trim(const std::string& s) {
    const char* blank = " \t\r\n";
    auto b = s.find_first_not_of(blank);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(blank) - b + 1);
}

// "NAME#K" -> NAME and K.
bool SplitIndex(std::string& name, int& index) {
    index = 1;
    auto hash = name.rfind('#');
    if (hash == std::string::npos || hash + 1 == name.size()) return !name.empty();
    long long k = 0;
    if (!ParseLong(name.substr(hash + 1), k)) return !name.empty();  // a '#' inside a name
    if (k < 1 || k > 100000) return false;
    index = static_cast<int>(k);
    name = name.substr(0, hash);
    return !name.empty();
}

// Splits off the last word of `rest` when it is a number (negatives too, so
// that they can be refused by name) and something is left before it.
bool TakeTrailingNumber(std::string& rest, double& out) {
    auto space = rest.find_last_of(" \t");
    if (space == std::string::npos) return false;
    double v = 0;
    if (!ParseDouble(rest.substr(space + 1), v, Sign::MayBeNegative)) return false;
    out = v;
    rest = Trim(rest.substr(0, space));
    return true;
}

std::optional<platform::AdUnit> UnitNamed(const std::string& word) {
    if (word == "rewarded") return platform::AdUnit::RewardedVideo;
    if (word == "offerwall") return platform::AdUnit::Offerwall;
    if (word == "interstitial") return platform::AdUnit::Interstitial;
    if (word == "banner") return platform::AdUnit::Banner;
    return std::nullopt;
}

// Reads one line; "" when fine, else what is wrong with it.
std::string ParseCommand(const std::string& raw, Command& c) {
    // The longest a script waits in one line (a day of game time): wait and
    // until-scene alike.
    constexpr double kLongestWait = 86400;
    std::string line = Trim(raw);
    auto space = line.find_first_of(" \t");
    c.verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
    std::vector<std::string> words = Words(rest);
    const std::string& v = c.verb;
    if (v == "wait" || v == "real") {
        if (v == "real" && (words.size() != 1 || !ParseDouble(words[0], c.seconds) || c.seconds < 0 || c.seconds > 600))
            return "real needs a number of seconds, at most 600";
        if (v == "real") return "";
        if (words.size() != 1 || !ParseDouble(words[0], c.seconds) || c.seconds < 0 || c.seconds > kLongestWait)
            return "wait needs a number of seconds";
    } else if (v == "tap" || v == "text") {
        c.name = rest;
        if (!SplitIndex(c.name, c.index)) return v + " needs a control's name (NAME or NAME#K)";
    } else if (v == "key") {
        double ms = -1;
        std::string name = rest;
        if (TakeTrailingNumber(name, ms) && ms < 0) return "key: the hold must not be negative";
        if (name.empty()) return "key needs a key name";
        NamedKey named = KeyNamed(name);
        if (!named.exists) {
            // A lone number is the digit key of that name, not a hold.
            named = KeyNamed(rest);
            if (!named.exists) return "key: there is no key called \"" + name + "\"";
            ms = -1;
        }
        c.seconds = ms < 0 ? -1 : ms / 1000.0;
        if (named.key) {
            c.key = *named.key;
            c.gameKey = true;
        }
        c.name = name;
    } else if (v == "until-scene") {
        c.seconds = 10;
        std::string name = rest;
        double limit = 0;
        if (TakeTrailingNumber(name, limit)) {
            if (limit < 0) return "until-scene: the limit must not be negative";
            if (!(limit <= kLongestWait))
                return "until-scene: the limit must be at most " + std::to_string(int(kLongestWait)) + " seconds, as for wait";
            c.seconds = limit;
        } else if (words.size() > 1 && LooksNumeric(words.back())) {
            return "until-scene: the limit \"" + words.back() + "\" is not a number of seconds";
        }
        if (name.empty()) return "until-scene needs a scene name";
        c.name = name;
    } else if (v == "set") {
        auto last = rest.find_last_of(" \t");
        if (last == std::string::npos) return "set needs KEY INT";
        c.name = Trim(rest.substr(0, last));
        const auto value = ReadWhole32(rest.substr(last + 1), Sign::MayBeNegative);
        if (!value) return "set needs a whole number that fits 32 bits, not \"" + rest.substr(last + 1) + "\"";
        c.number = *value;
        // A key may hold blanks ("@best/First Steps/0"), but "set k 1 2" is a
        // line with two numbers, not the key "k 1".
        if (words.size() > 2 && ReadDecimal(words[words.size() - 2], Sign::MayBeNegative))
            return "set takes one whole number after its key";
    } else if (v == "type") {
        c.text = rest;
        if (c.text.empty()) return "type needs the text to type";
        for (char ch : c.text)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                return std::string("type: only letters and digits can be typed, not \"") + ch + "\"";
    } else if (v == "set-text") {
        auto first = rest.find_first_of(" \t");
        c.name = rest.substr(0, first);
        c.text = first == std::string::npos ? "" : Trim(rest.substr(first));
        if (c.name.empty()) return "set-text needs KEY TEXT";
    } else if (v == "ad") {
        if (words.empty()) return "ad needs a format, next, credit or startup";
        if (auto unit = UnitNamed(words[0])) {
            if (words.size() != 2 || (words[1] != "yes" && words[1] != "no")) return "ad " + words[0] + " needs yes or no";
            c.name = "availability";
            c.unit = *unit;
            c.flag = words[1] == "yes";
        } else if (words[0] == "next") {
            using O = headless::ScriptedAds::Outcome;
            if (words.size() < 2) return "ad next needs reward, fail or close";
            if (words[1] == "reward") c.outcome = O::Reward;
            else if (words[1] == "fail") c.outcome = O::Fail;
            else if (words[1] == "close") c.outcome = O::Close;
            else return "ad next needs reward, fail or close";
            c.seconds = 1;
            if (words.size() >= 3 && (!ParseDouble(words[2], c.seconds) || c.seconds < 0))
                return "ad next: the delay is a number of seconds";
            if (words.size() == 4 || words.size() > 5) return "ad next: credits come as CREDITS TOTAL";
            if (words.size() == 5 && (!ParseCount32(words[3], c.credits) || !ParseCount32(words[4], c.total)))
                return "ad next: CREDITS and TOTAL are whole numbers from 0 that fit 32 bits";
            c.name = "next";
        } else if (words[0] == "credit") {
            if (words.size() != 3 || !ParseCount32(words[1], c.credits) || !ParseCount32(words[2], c.total))
                return "ad credit needs CREDITS TOTAL, whole numbers from 0 that fit 32 bits";
            c.name = "credit";
        } else if (words[0] == "startup" && words.size() == 2 && words[1] == "hang") {
            c.name = "hang";
        } else {
            return "ad: unknown \"" + rest + "\"";
        }
    } else if (v == "autoplay") {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) return "autoplay needs on or off";
        c.flag = words[0] == "on";
    } else if (v == "background" || v == "foreground" || v == "store" || v == "controls" || v == "stats") {
        if (!words.empty()) return v + " takes nothing more";
    } else {
        return "unknown command \"" + v + "\"";
    }
    return "";
}

// ---- The run ------------------------------------------------------------------------------

constexpr int kExitBadInput = 2;
constexpr int kExitNotFound = 3;

class ScriptRun {
public:
    ScriptRun(const ScriptFlags& flags, std::vector<Command> commands)
        : flags_(flags), commands_(std::move(commands)) {}

    int Run() {
        std::optional<TempFolder> temp;
        fs::path folder;
        if (flags_.data.empty()) {
            temp.emplace("arrowduel-script");
            if (!temp->Ok()) {
                std::fprintf(stderr, "script: no temporary data folder can be made (%s)\n", temp->Error().c_str());
                return kExitBadInput;
            }
            folder = temp->Path();
        } else {
            folder = flags_.data;
        }

        EventOutput out(stdout, [this] { return play_ ? play_->Now() : 0.0; });
        out_ = &out;
        LogEvents log(out);
        sqlite_store::SqliteStore sqlite(sqlite_store::ProgressFile(folder), &log);
        RecordingStore store(sqlite, out);

        headless::ScriptedAds scripted;
        scripted.SetDefaultDelay(1);
        ads::NoAds none;
        std::optional<ads::LocalAds> local;
        platform::Ads* service = &scripted;
        if (flags_.ads == "none") service = &none;
        data::Settings settings = LoadSettings(folder, &log);
        FillMoreGames(settings.moreGames, flags_.moreGamesUrl);
        if (flags_.ads == "local") {
            service = &local.emplace(HousePromos(), LocalAdsSettingsOf(settings));
            ConnectPromoLinks(*local);
        }
        scripted_ = flags_.ads == "scripted" ? &scripted : nullptr;
        RecordingAds ads(*service, out);
        sqlite_store::SqliteAttribution attributionService(sqlite_store::ProgressFile(folder), &log);
        RecordingAttribution attribution(attributionService, out);
        std::vector<fs::path> shipped;
#ifdef ARROWDUEL_HAS_CONTENT
        shipped.push_back(content::ShippedContentFolder());
#endif
        // Recorded, never handed to the system.
        services::CheckedUrlOpener urls(
            nullptr, shipped, &log,
            [&out](const std::string& url, bool opened) {
                out.Write(out.Line("url").Text("url", url).Bool("opened", opened));
            },
            FollowGameLink);

        services::RatingDialog ratingService(&urls, RatingRulesOf(settings),
                                             [&out](const std::string& what, const std::string& choice) {
                                                 EventLine line = out.Line("rating");
                                                 line.Text("call", what);
                                                 if (!choice.empty()) line.Text("choice", choice);
                                                 out.Write(line);
                                             });
        RecordingRating rating(ratingService, out);

        PlayOptions options;
        options.fps = flags_.fps;
        options.seed = flags_.seed;
        options.store = &store;
        options.ads = &ads;
        options.attribution = &attribution;
        options.rating = &rating;
        headless::HeadlessRenderer pictures;
        web::CurlWeb web(&pictures);
        options.urlOpener = &urls;
        options.web = &web;
        options.log = &log;
        PlayRunner play(options);
        play_ = &play;
        // The services made before the runner outlive it and may still log
        // as they close (the attribution's last write): the clock of those
        // lines must not read the runner once it is gone.
        struct ForgetRunner {
            PlayRunner*& play;
            ~ForgetRunner() { play = nullptr; }
        } forgetRunner{play_};
        sqlite_ = &sqlite;
        // What the game does while it is taken down after the last command is not reported.
        struct CloseOutput {
            EventOutput& out;
            ~CloseOutput() { out.Close(); }
        } closeOutput{out};
        // The free-play list's song preview starting and stopping.
        game::SongPreview::SetReport([this](std::string_view call, const std::string& song, long fromMs) {
            EventLine line = out_->Line("audio");
            line.Text("call", call);
            if (call == "preview") line.Text("song", song).Int("fromMs", fromMs);
            out_->Write(line);
        });
        struct ForgetReport {
            ~ForgetReport() { game::SongPreview::SetReport({}); }
        } forgetReport;
        play.OnJudged([this](int lane, bool hit, const std::string& judgement, double) {
            EventLine line = out_->Line(hit ? "hit" : "miss");
            line.Int("lane", lane);
            if (hit) line.Text("judgement", judgement);
            line.Int("songTime", SongMs());
            out_->Write(line);
        });

        game::GameManager::actualSong = 0;
        game::SdkInitializer::sdkInitDone = false;  // a run of the app of its own
        Options gameOptions;
        gameOptions.content = flags_.content;
        gameOptions.scene = flags_.scene;
        const std::string first = SetUpGame(gameOptions, settings);
        if (first.empty()) return kExitBadInput;  // SetUpGame said which
        // The song folders are read within the frames, so runs repeat exactly.
        ConfigureSongFolders(gameOptions, folder, library::SongCatalogue::Mode::Inline);
        StartIn(first, settings);

        // Lines that only write the store or set up the scripted services
        // act first, before anything of the first scene is built, so that
        // its objects read them from the start. Then the frame that builds
        // the first scene runs: line by line, the script finds the scene's
        // controls in place, and none of the scene's own frames has run yet.
        std::size_t next = 0;
        for (; next < commands_.size() && SetsUp(commands_[next]); ++next)
            if (int status = Execute(commands_[next]); status >= 0) return status;
        Step();
        while (h().LoadPending() && !quitReported_ && !gSignal && play_->Now() < 1) Step();
        if (gSignal) return 128 + gSignal;
        for (; next < commands_.size() && !quitReported_; ++next) {
            int status = Execute(commands_[next]);
            if (status >= 0) return status;
            if (gSignal) return 128 + gSignal;
        }
        return 0;
    }

private:
    const ScriptFlags& flags_;
    std::vector<Command> commands_;
    EventOutput* out_ = nullptr;
    PlayRunner* play_ = nullptr;
    sqlite_store::SqliteStore* sqlite_ = nullptr;
    headless::ScriptedAds* scripted_ = nullptr;
    long scenesSeen_ = 0;
    bool quitReported_ = false;
    long endedLoad_ = -1;  // the scene load whose song's end was written
    double lastFrameMs_ = 0;  // wall-clock ms of the last frame's work
    platform::DrawList drawList_;  // built by stats, kept from one to the next
    std::multimap<double, std::pair<engine::Key, bool>> keys_;

    headless::HeadlessRunner& h() { return play_->headless(); }

    // Whether a line only writes the store or sets up a service (it needs
    // no scene and runs no frame).
    static bool SetsUp(const Command& c) {
        return c.verb == "set" || c.verb == "set-text" || c.verb == "ad" || c.verb == "autoplay";
    }

    // The song's own position in ms: where the music is (a pause stops it
    // with the game clock); 0 before the song starts.
    static long SongMs() {
        const game::SongClock* clock = game::SongClock::Current();
        if (!clock || !clock->Running()) return 0;
        // The music's own position: a song whose music starts late (a
        // player's simfile song) reads below 0 before it.
        return std::lround((clock->Now() + clock->Offset() - clock->musicStartsAt) * 1000);
    }

    // One frame, with the script's keys that are due fed first; then what
    // the frame changed is reported.
    void Step() {
        const double start = play_->Now();
        while (!keys_.empty() && keys_.begin()->first <= start + 1e-9) {
            auto [key, down] = keys_.begin()->second;
            keys_.erase(keys_.begin());
            if (down) play_->host().KeyDown(key);
            else play_->host().KeyUp(key);
        }
        const auto began = std::chrono::steady_clock::now();
        play_->Frame();
        lastFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        AfterFrame();
    }

    void AfterFrame() {
        headless::HeadlessRunner& h = play_->headless();
        if (!quitReported_ && h.host().QuitRequested()) {
            quitReported_ = true;
            out_->Write(out_->Line("quit"));
        }
        if (h.SceneLoads() != scenesSeen_) {
            scenesSeen_ = h.SceneLoads();
            out_->Write(out_->Line("scene").Text("name", engine::SceneManager::GetActiveScene().Name()));
        }
        // One end per song, when it is decided: each song is a load of the
        // game scene of its own (a replay or the next song loads it anew).
        auto* gm = game::GameManager::instance.get();
        if (gm && gm->Ended() && endedLoad_ != h.SceneLoads()) {
            endedLoad_ = h.SceneLoads();
            float bar = gm->score;
            if (gm->uiManager && gm->uiManager->slider) bar = gm->uiManager->slider->Value();
            char barText[32];
            std::snprintf(barText, sizeof barText, "%.4f", bar);
            out_->Write(out_->Line("end")
                            .Text("result", bar < 0.5f ? "win" : "lose")
                            .Raw("bar", barText)
                            .Int("songTime", SongMs())
                            .Int("totalClicked", gm->totalClicked)
                            .Int("totalMissed", gm->totalMissed)
                            .Int("perfectShot", gm->perfectShot)
                            .Int("goodShot", gm->goodShot)
                            .Int("badShot", gm->badShot));
        }
    }

    bool RunFor(double seconds) {
        const double end = play_->Now() + seconds;
        while (play_->Now() < end - 1e-9) {
            Step();
            if (gSignal) return false;
        }
        return true;
    }

    // The lists of the scenes in play that build only the rows in view.
    std::vector<engine::RowList*> RowLists() {
        std::vector<engine::RowList*> out;
        for (engine::Scene* scene : play_->host().Scenes())
            if (scene)
                scene->ForEachObject([&](engine::GameObject& o) {
                    if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return;
                    for (size_t i = 0; i < o.ComponentCount(); ++i)
                        if (auto* rows = dynamic_cast<engine::RowList*>(&o.GetComponentAt(i))) out.push_back(rows);
                });
        return out;
    }

    // Scrolls into view the row that `name` addresses ("4000/Play",
    // "Content/4000/Name_txt": a whole number after the path of the list's
    // rows, or first), built or not; false when it addresses none.
    bool ShowRow(const std::string& name) {
        std::vector<std::string> parts;
        for (size_t from = 0;;) {
            const size_t slash = name.find('/', from);
            parts.push_back(name.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        for (engine::RowList* rows : RowLists()) {
            const engine::GameObject* parent = rows->RowParent();
            if (!parent) continue;
            const std::string parentPath = h().PathOf(*parent);
            std::string before;
            for (size_t k = 0; k < parts.size(); ++k) {
                const std::string& part = parts[k];
                const bool number = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
                if (number && (before.empty() || headless::PathEndsWith(parentPath, before)) && rows->ShowRow(part))
                    return true;
                before += (before.empty() ? "" : "/") + part;
            }
        }
        return false;
    }

    int Fail(const Command& c, const std::string& what) {
        std::fprintf(stderr, "script: line %d: %s\n", c.line, what.c_str());
        return kExitNotFound;
    }

    // -1 to go on, else the exit status.
    int Execute(const Command& c) {
        headless::HeadlessRunner& h = play_->headless();
        const std::string& v = c.verb;
        if (v == "wait") {
            if (!RunFor(c.seconds)) return 128 + gSignal;
        } else if (v == "real") {
            // One frame per frame length of the wall clock.
            const auto start = std::chrono::steady_clock::now();
            const long frames = std::lround(c.seconds * play_->Fps());
            for (long n = 1; n <= frames; ++n) {
                Step();
                if (gSignal) return 128 + gSignal;
                std::this_thread::sleep_until(start + std::chrono::duration<double>(n * play_->FrameLength()));
            }
        } else if (v == "tap") {
            std::vector<headless::Control> matches;
            auto controls = h.PressableControls();
            for (auto& ctl : controls)
                if (ctl.operation == c.name) matches.push_back(ctl);
            if (matches.empty())
                for (auto& ctl : controls)
                    if (headless::PathEndsWith(ctl.path, c.name)) matches.push_back(ctl);
            // A row of a list off the screen (built or not): into view, and look again.
            if (static_cast<int>(matches.size()) < c.index && ShowRow(c.name)) {
                matches.clear();
                for (auto& ctl : h.PressableControls())
                    if (headless::PathEndsWith(ctl.path, c.name)) matches.push_back(ctl);
            }
            if (static_cast<int>(matches.size()) < c.index)
                return Fail(c, "tap " + c.name + (c.index > 1 ? "#" + std::to_string(c.index) : "") +
                                   ": no such pressable control in " + engine::SceneManager::GetActiveScene().Name());
            const engine::Vec2 at = matches[static_cast<size_t>(c.index - 1)].centre;
            play_->host().PointerDown(0, at);
            play_->host().PointerUp(0, at);
            Step();
        } else if (v == "key") {
            if (c.gameKey) {
                const double hold = c.seconds < 0 ? play_->FrameLength() : c.seconds;
                keys_.emplace(play_->Now(), std::make_pair(c.key, true));
                keys_.emplace(play_->Now() + hold, std::make_pair(c.key, false));
            }
        } else if (v == "until-scene") {
            auto there = [&] { return engine::SceneManager::GetActiveScene().Name() == c.name && !h.LoadPending(); };
            const double limit = play_->Now() + c.seconds;
            while (!there()) {
                if (play_->Now() >= limit - 1e-9)
                    return Fail(c, "until-scene " + c.name + ": still in " +
                                       engine::SceneManager::GetActiveScene().Name() + " after " + Seconds(c.seconds));
                Step();
                if (gSignal) return 128 + gSignal;
            }
        } else if (v == "set") {
            h.store().SetInt(c.name, static_cast<std::int32_t>(c.number));
        } else if (v == "type") {
            // Into a field that takes typed text (the song list's search
            // field), as the platform's text input types: a character a frame.
            const bool field = play_->host().TextInputWanted();
            // Else one key a frame, each let go within its frame.
            for (char ch : c.text) {
                if (field) {
                    play_->host().TypeText(std::string(1, ch));
                    Step();
                    continue;
                }
                const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                const engine::Key key =
                    lower >= '0' && lower <= '9'
                        ? static_cast<engine::Key>(static_cast<int>(engine::Key::Num0) + (lower - '0'))
                        : engine::KeyFromName(std::string(1, static_cast<char>(std::toupper(lower))))
                              .value_or(engine::Key::Count);
                if (key == engine::Key::Count) continue;
                keys_.emplace(play_->Now(), std::make_pair(key, true));
                keys_.emplace(play_->Now() + play_->FrameLength() / 2, std::make_pair(key, false));
                Step();
            }
        } else if (v == "set-text") {
            h.store().SetString(c.name, c.text);
        } else if (v == "ad") {
            Ad(c);
        } else if (v == "background" || v == "foreground") {
            play_->host().ApplicationPause(v == "background");
        } else if (v == "autoplay") {
            play_->SetAutoplay(c.flag);
        } else if (v == "store") {
            std::string values = "{";
            for (const auto& e : sqlite_->Entries()) {
                if (values.size() > 1) values += ",";
                values += JsonString(e.key) + ":" + (e.isText ? JsonString(e.textValue) : std::to_string(e.intValue));
            }
            out_->Write(out_->Line("store").Raw("values", values + "}"));
        } else if (v == "controls") {
            std::string names = "[", ops = "[", focus;
            for (auto& ctl : h.PressableControls()) {
                if (names.size() > 1) {
                    names += ",";
                    ops += ",";
                }
                names += JsonString(ctl.path);
                ops += JsonString(ctl.operation);
                if (ctl.focused) focus = ctl.path;
            }
            EventLine line = out_->Line("controls");
            line.Raw("names", names + "]").Raw("operations", ops + "]");
            if (!focus.empty()) line.Text("focus", focus);  // where the keyboard's focus stands
            // A list that builds only its rows in view: how many it has in all.
            const std::vector<engine::RowList*> lists = RowLists();
            if (!lists.empty()) {
                long rows = 0;
                for (engine::RowList* list : lists) rows += list->RowCount();
                line.Int("rows", rows);
            }
            out_->Write(line);
        } else if (v == "stats") {
            Stats();
        } else if (v == "text") {
            ShowRow(c.name);  // a row of a list: into view first, built or not
            std::vector<engine::UiText*> texts;
            for (engine::GameObject* o : h.FindByPath(c.name))
                if (auto* t = o->Get<engine::UiText>()) texts.push_back(t);
            if (static_cast<int>(texts.size()) < c.index) return Fail(c, "text " + c.name + ": no such text widget");
            out_->Write(out_->Line("text").Text("name", c.name).Text("text", texts[static_cast<size_t>(c.index - 1)]->text));
        }
        return -1;
    }

    // The size of the last frame: the objects in play, and the draw list the
    // window's renderer would be handed for it (built here: headless runs
    // build none), with the frame's own work in wall-clock ms.
    void Stats() {
        const headless::HeadlessRunner::ObjectCounts counts = h().CountObjects();
        play_->host().BuildDrawList(drawList_);
        long vertices = 0;
        for (const auto& item : drawList_.items)
            if (const auto* geometry = std::get_if<platform::DrawGeometry>(&item))
                vertices += static_cast<long>(geometry->vertices.size());
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.4f", lastFrameMs_);
        out_->Write(out_->Line("stats")
                        .Int("objects", counts.objects)
                        .Int("activeObjects", counts.active)
                        .Int("drawItems", static_cast<long long>(drawList_.items.size()))
                        .Int("vertices", vertices)
                        .Raw("frameMs", ms));
    }

    static std::string Seconds(double s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g s", s);
        return buf;
    }

    void Ad(const Command& c) {
        headless::ScriptedAds& ads = *scripted_;
        if (c.name == "availability") {
            ads.SetAvailable(c.unit, c.flag);
        } else if (c.name == "next") {
            headless::ScriptedAds::Next next;
            next.outcome = c.outcome;
            next.delay = c.seconds;
            next.credits = static_cast<int>(c.credits);
            next.totalCredits = static_cast<int>(c.total);
            ads.QueueOutcome(next);
        } else if (c.name == "credit") {
            ads.Credit(static_cast<int>(c.credits), static_cast<int>(c.total));
        } else if (c.name == "hang") {
            ads.SetStartupHangs(true);
        }
    }
};

// The commands of a script's lines; "" when every line is one, else the
// first fault with its line ("line 3: wait needs a number of seconds").
std::string ReadCommands(std::istream& in, std::vector<Command>& commands, bool scriptedAds) {
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        if (gSignal) return "interrupted";
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        Command c;
        c.line = number;
        std::string error = ParseCommand(line, c);
        if (error.empty() && c.verb == "ad" && !scriptedAds)
            error = "ad commands need the scripted advert service (--ads scripted)";
        if (!error.empty()) return "line " + std::to_string(number) + ": " + error;
        commands.push_back(std::move(c));
    }
    return "";
}

// A script is some hundreds of lines: one far larger, or a device such as
// /dev/zero, is refused before it is read.
constexpr engine::FileKind kScriptFile{"a script", std::uintmax_t(1) << 20};

// Standard input, up to the cap; false when it holds more.
bool ReadCapped(std::istream& in, std::string& text) {
    char chunk[64 * 1024];
    while (!gSignal) {
        in.read(chunk, sizeof chunk);
        if (in.gcount() <= 0) break;
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kScriptFile.maxBytes) return false;
    }
    return true;
}

// Reads the whole script first, so that a bad line stops it before the first frame.
int ReadScript(const std::string& file, std::vector<Command>& commands, bool scriptedAds) {
    const bool standardInput = file == "-";
    std::string text, error;
    if (standardInput) {
        if (!ReadCapped(std::cin, text) && !gSignal) {
            std::fprintf(stderr, "script: standard input holds more than %s may (%ju MiB)\n", kScriptFile.name,
                         kScriptFile.maxBytes >> 20);
            return kExitBadInput;
        }
    } else if (!engine::ReadTextFile(file, kScriptFile, text, error)) {
        std::fprintf(stderr, "script: cannot open %s: %s\n", file.c_str(), error.c_str());
        return kExitBadInput;
    }
    if (gSignal) return 128 + gSignal;
    std::istringstream in(std::move(text));
    error = ReadCommands(in, commands, scriptedAds);
    if (gSignal) return 128 + gSignal;
    if (!error.empty()) {
        std::fprintf(stderr, "script: %s %s\n", standardInput ? "standard input" : file.c_str(), error.c_str());
        return kExitBadInput;
    }
    return -1;
}

}  // namespace

std::string CheckScript(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<Command> commands;
    return ReadCommands(in, commands, /*scriptedAds=*/true);
}

int RunScript(int argc, char** argv) {
    ScriptFlags flags;
    std::string error = ParseFlags(argc, argv, flags);
    if (flags.help) {
        std::fputs(kScriptUsage, stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "script: %s (see arrowduel script --help)\n", error.c_str());
        return kExitBadInput;
    }
    // An interrupted run still removes its temporary data folder: the
    // signal ends the run between two frames and the folder goes with it.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::vector<Command> commands;
    if (int status = ReadScript(flags.file, commands, flags.ads == "scripted"); status >= 0) return status;
    if (gSignal) return 128 + gSignal;  // stopped while the script was read
    int status = ScriptRun(flags, std::move(commands)).Run();
    if (gSignal) {
        std::fprintf(stderr, "script: stopped by signal %d\n", static_cast<int>(gSignal));
        return 128 + gSignal;
    }
    return status;
}

}  // namespace app
