// `arrowduel simulate` and the headless demo: the real game scene with the
// shipped content, played by scripted presses or the autoplay bot.
#include <gtest/gtest.h>

#ifdef ARROWDUEL_HAVE_SIMULATE

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/SoundFile.h"
#include "../support/Wav.h"
#include "app/Simulate.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/headless/MemoryStore.h"
#include "content/ShippedContent.h"
#include "data/Catalogue.h"
#include "data/Chart.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;

// What one run of the command left behind. The code starts at -1, which is neither success (0) nor
// a refused command line (2).
struct Outcome {
    int code = -1;
    std::vector<std::string> lines;  // standard output
    std::string err;                 // standard error
};

// Runs the command inside the test process. The arguments are taken by value because argv needs
// writable text that lives through the call, and the command name goes in first since a later
// insert could move the strings and leave the pointers stale.
Outcome Simulate(std::vector<std::string> args) {
    args.insert(args.begin(), "simulate");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // argv ends with a null pointer as it does for main, and the count passed on leaves it out.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.code = app::RunSimulate(int(args.size()), argv.data());
    // Both captures have to be collected before the next call, because googletest allows one
    // capture per stream at a time.
    std::string out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    size_t at = 0;
    // Splits the output into lines, leaving out empty ones and keeping a last line that has no
    // newline: "a\n\nb" gives "a" and "b".
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        if (nl > at) o.lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    return o;
}

// The text of a field of one JSON line ("t", "result", ...), as written.
std::string Field(const std::string& line, const std::string& key) {
    // The key is searched with its quotes and colon, so "t" is not found inside "result". For
    // {"event":"hit","lane":2,"t":3000} the key "t" gives 3000 and "event" gives hit without
    // quotes. A key that is absent gives an empty text. This is enough for flat lines without
    // escaped quotes, not for JSON in general.
    std::string k = "\"" + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    size_t end = at;
    if (line[at] == '"') {
        end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    return line.substr(at, end - at);
}

// A chart file that exists as long as this object does, so it must outlive the Simulate() calls
// that are given its path.
class TempChart {
public:
    explicit TempChart(const std::string& text) {
        static int n = 0;
        // The process id keeps test processes running side by side apart, and the counter keeps
        // charts within one process apart.
        path_ = fs::temp_directory_path() /
                ("arrowduel-simulate-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anyone asks for its path.
        std::ofstream(path_) << text;
    }
    ~TempChart() {
        // The error code form of remove does not throw when the file cannot be removed, which
        // matters in a destructor.
        std::error_code ec;
        fs::remove(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

// Two notes for the player, a tap on lane 2 at 3 s and a hold on lane 1 at 4 s, and one cue for
// the opponent at 2 s. The cue is not the player's to hit, so a full autoplay prints two hits and
// the end, three lines.
const char* kTwoNotes =
    R"({"song": {"song": "two", "notes": [
        {"mustHitSection": true, "sectionNotes": [[3000, 2, 0], [4000, 1, 500]]},
        {"mustHitSection": false, "sectionNotes": [[2000, 0, 0]]}]}})";

TEST(Simulate, PressesAreReportedAsHitsAndMissesThenTheEnd) {
    TempChart chart(kTwoNotes);
    // A press is written lane@ms with an optional :length in ms. The first is on the beat, the
    // second 50 ms early and so only "good", and the third falls on a lane without a note.
    Outcome o = Simulate({"--chart", chart.Path(), "--audio-seconds", "6", "--press", "2@3000", "--press",
                          "1@3950:500", "--press", "0@5000:20"});
    ASSERT_EQ(o.code, 0) << o.err;
    ASSERT_EQ(o.lines.size(), 4u);
    EXPECT_EQ(o.lines[0], R"({"event":"hit","lane":2,"t":3000,"judgement":"perfect"})");
    EXPECT_EQ(o.lines[1], R"({"event":"hit","lane":1,"t":3950,"judgement":"good"})");
    EXPECT_EQ(o.lines[2], R"({"event":"miss","lane":0,"t":5000})");
    const std::string& end = o.lines[3];
    EXPECT_EQ(Field(end, "event"), "end");
    // One miss does not cost the song: the bar ends below the 0.5 it started from.
    EXPECT_EQ(Field(end, "result"), "win");
    // 0.5 - 2 x 0.033 + 0.02, and 0.006 of drift over the 6 s.
    EXPECT_NEAR(std::stod(Field(end, "bar")), 0.46, 0.002);
    // The song ends on a frame, not on an exact millisecond. A frame at 60 a second lasts 16.7 ms,
    // which 20 ms leaves room for.
    EXPECT_NEAR(std::stol(Field(end, "t")), 6000, 20);
    EXPECT_EQ(Field(end, "totalClicked"), "2");
    EXPECT_EQ(Field(end, "totalMissed"), "1");
    EXPECT_EQ(Field(end, "perfectShot"), "1");
    EXPECT_EQ(Field(end, "goodShot"), "1");
    EXPECT_EQ(Field(end, "badShot"), "0");
}

TEST(Simulate, AutoplayHitsEveryNoteAtAnyFrameRate) {
    TempChart chart(kTwoNotes);
    // A beat at 3000 ms is frame 180 at 60 frames a second, 72 at 24 and 432 at 144, but 179.82 at
    // 59.94. The last rate shows that the bot's presses are reported at the beat itself even when
    // it is off the frame grid.
    for (const char* fps : {"60", "24", "144", "59.94"}) {
        Outcome o = Simulate({"--chart", chart.Path(), "--audio-seconds", "6", "--autoplay", "--fps", fps});
        ASSERT_EQ(o.code, 0) << o.err;
        ASSERT_EQ(o.lines.size(), 3u) << fps;
        EXPECT_EQ(o.lines[0], R"({"event":"hit","lane":2,"t":3000,"judgement":"perfect"})") << fps;
        EXPECT_EQ(o.lines[1], R"({"event":"hit","lane":1,"t":4000,"judgement":"perfect"})") << fps;
        EXPECT_EQ(Field(o.lines[2], "result"), "win");
    }
}

TEST(Simulate, EasyDrawFollowsTheSeed) {
    std::string entries;
    // 40 notes, 100 ms apart from 2000 to 5900 ms, so the last is over before the 7 s of song end.
    for (int i = 0; i < 40; ++i) entries += (i ? "," : "") + ("[" + std::to_string(2000 + 100 * i) + ", " + std::to_string(i % 4) + ", 0]");
    TempChart chart(R"({"song": {"song": "many", "notes": [{"mustHitSection": true, "sectionNotes": [)" + entries +
                    "]}]}}");
    // Returns the whole lines and not a count, so two runs compare equal only if they kept the
    // same notes. EXPECT is used because an ASSERT returns without a value, which a lambda with a
    // result does not allow.
    auto hits = [&](const char* seed) {
        Outcome o = Simulate({"--chart", chart.Path(), "--audio-seconds", "7", "--autoplay", "--diff", "1", "--seed", seed});
        EXPECT_EQ(o.code, 0) << o.err;
        return o.lines;
    };
    auto a = hits("5"), b = hits("5"), c = hits("6");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The end line is counted as well, so the limits allow 8 to 32 hits out of 40.
    EXPECT_GT(a.size(), 8u);
    EXPECT_LT(a.size(), 34u);
}

TEST(Simulate, TheGameLogsWhatItDoesWithAnEntryInTheCheckersWords) {
    // A note needs 1960 ms to fall, so one due at -500 ms cannot be on time. It is not dropped but
    // lands at 1960 ms, and the bot has to press it there and not at its chart time.
    TempChart early(R"({"song": {"song": "early", "notes": [
        {"mustHitSection": true, "sectionNotes": [[-500, 1, 0], [3000, 2, 0]]}]}})");
    Outcome o = Simulate({"--chart", early.Path(), "--audio-seconds", "5", "--autoplay"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("note at -500 ms comes sooner than a note can fall (1960 ms): it reaches its receptor at 1960 ms"),
              std::string::npos)
        << o.err;
    ASSERT_EQ(o.lines.size(), 3u);
    EXPECT_EQ(Field(o.lines[0], "t"), "1960") << "played where the line says";
}

TEST(Simulate, BadCommandLinesAndUnreadableChartsExitWithTwo) {
    TempChart broken(R"({"song": {"notes": [ )");
    TempChart good(kTwoNotes);
    // Each entry is refused for one reason of its own. Among them, 4294967297 is 2^32 + 1, which
    // would become week 1 if it were cut to 32 bits, and the press at 7000 ms lies beyond the 6 s
    // of audio.
    const std::vector<std::vector<std::string>> cases = {
        {"--chart", broken.Path()},
        {"--chart", "/nonexistent/chart.json"},
        {},
        {"--chart", good.Path(), "--press", "4@100"},
        {"--chart", good.Path(), "--press", "1@abc"},
        {"--chart", good.Path(), "--fps", "0"},
        {"--chart", good.Path(), "--fps", "0.5"},
        {"--chart", good.Path(), "--fps", "429496730"},
        {"--chart", good.Path(), "--week", "99"},
        {"--chart", good.Path(), "--week", "4294967297"},
        {"--chart", good.Path(), "--diff", "3"},
        {"--chart", good.Path(), "--diff", "-1"},
        {"--chart", good.Path(), "--diff", "99999999999"},
        {"--chart", good.Path(), "--seed", "99999999999"},
        {"--chart", good.Path(), "--audio-seconds", "1e9"},
        {"--chart", good.Path(), "--audio-seconds", "6", "--press", "1@7000"},
        {"--chart", good.Path(), "--content", "/nonexistent/folder"},
        {"--chart", "/dev/zero"},
        {"--chart", good.Path(), "--bogus"},
    };
    for (const auto& args : cases) {
        Outcome o = Simulate(args);
        std::string shown;
        for (auto& a : args) shown += a + " ";
        EXPECT_EQ(o.code, 2) << shown;
        // A refused run prints no event at all, so whoever reads standard output never sees half a
        // game; the reason goes to standard error.
        EXPECT_TRUE(o.lines.empty()) << shown;
        EXPECT_NE(o.err.find("simulate: "), std::string::npos) << shown;
    }
    Outcome o = Simulate({"--chart", broken.Path()});
    EXPECT_NE(o.err.find(broken.Path()), std::string::npos) << "the line names the chart";
    // Reading this device never reaches an end, so the kind of file has to be checked before its
    // content is read.
    o = Simulate({"--chart", "/dev/zero"});
    EXPECT_NE(o.err.find("not a regular file"), std::string::npos) << o.err;
}

// ---- A shipped song, won by playing and lost by not playing -----------------

std::string ShippedChartOfWeek1() {
    // Finds week 1's first normal chart as a file on disk. The loaders are registered before the
    // week is loaded, and an empty text stands for a failure at any step, which the callers assert
    // against.
    headless::HeadlessRunner run;
    content::RegisterShippedContent();
    data::RegisterCatalogueLoaders();
    // Folders that are already set are kept; the shipped folder is put in only when there are
    // none.
    if (engine::Resources::SearchFolders().empty())
        engine::Resources::SetSearchFolders({content::ShippedContentFolder()});
    auto week = engine::Resources::Load<data::Week>("Weeks/Week1");
    if (!week || week->normal.empty()) return "";
    // The folders are tried in their order and the first that holds the chart wins.
    for (auto& folder : engine::Resources::SearchFolders()) {
        fs::path file = folder / (week->normal.front().Path() + ".json");
        if (fs::exists(file)) return file.string();
    }
    return "";
}

using testwav::WriteSilence;

// The song's own folder, as a player would drop tracks in: Inst and Voices
// beside the chart, as WAV, OGG Vorbis, FLAC or MP3. They are measured and played as
// they stand: the song lasts as long as they do.
TEST(ShippedSong, AChartPlaysOverTheDropInTracksOfItsContentFolder) {
    const std::string chart = ShippedChartOfWeek1();
    ASSERT_FALSE(chart.empty());
    TempChart two(kTwoNotes);
    // Just the folder's name is taken from the shipped chart. The chart that is played is the
    // temporary one, so the tracks have to be found through the content folder and not beside the
    // chart file.
    const fs::path songFolder = fs::path(chart).parent_path().filename();
    struct Case {
        const char* extension;
        double seconds;
        int format;  // 0: our own WAV writer
    };
    // Each length is beyond the last note, whose hold ends at 4.5 s. No --audio-seconds is given
    // below, so the end time has to follow the tracks that were written.
    for (const Case c : {Case{"wav", 5, 0}, Case{"ogg", 6, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                         Case{"flac", 7, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                         Case{"mp3", 6, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}}) {
        const fs::path content =
            fs::temp_directory_path() / ("arrowduel-dropin-" + std::string(c.extension) + std::to_string(::getpid()));
        for (const char* track : {"Inst.", "Voices."}) {
            const fs::path file = content / "Songs" / songFolder / (track + std::string(c.extension));
            if (c.format == 0) WriteSilence(file, c.seconds);
            else ASSERT_TRUE(testsound::WriteTone(file, c.seconds, c.format)) << c.extension;
        }
        Outcome o = Simulate({"--chart", two.Path(), "--content", content.string(), "--autoplay"});
        // Removed before the first ASSERT on the outcome, since a failing ASSERT leaves the test
        // at once and would leave the folder behind.
        fs::remove_all(content);
        ASSERT_EQ(o.code, 0) << c.extension << ": " << o.err;
        ASSERT_EQ(o.lines.size(), 3u) << c.extension;
        EXPECT_EQ(Field(o.lines[2], "result"), "win") << c.extension;
        EXPECT_NEAR(std::stol(Field(o.lines[2], "t")), c.seconds * 1000, 20)
            << "the song ends with the dropped-in " << c.extension << " tracks";
    }
}

TEST(ShippedSong, AutoplayWinsAndNoPressesLose) {
    const std::string chart = ShippedChartOfWeek1();
    ASSERT_FALSE(chart.empty()) << "week 1's first chart ships as a file";

    Outcome played = Simulate({"--chart", chart, "--autoplay"});
    ASSERT_EQ(played.code, 0) << played.err;
    ASSERT_FALSE(played.lines.empty());
    const std::string& won = played.lines.back();
    EXPECT_EQ(Field(won, "result"), "win") << won;
    EXPECT_GT(std::stoi(Field(won, "totalClicked")), 20);
    EXPECT_EQ(Field(won, "perfectShot"), Field(won, "totalClicked")) << "the bot presses on the beat";

    // Without presses nothing is judged, so the end line stands alone. Only the slow drift moves
    // the bar, upwards from 0.5, and that is enough to lose.
    Outcome idle = Simulate({"--chart", chart});
    ASSERT_EQ(idle.code, 0) << idle.err;
    ASSERT_EQ(idle.lines.size(), 1u) << "no presses, no events";
    EXPECT_EQ(Field(idle.lines[0], "result"), "lose");
    EXPECT_GT(std::stod(Field(idle.lines[0], "bar")), 0.5);
    EXPECT_EQ(Field(idle.lines[0], "t"), Field(won, "t")) << "the same song, decided when its track ends";
}

// ---- Every shipped chart, played by the bot ---------------------------------

std::vector<std::string> ShippedChartFiles() {
    // This list is built before any test runs, to name the tests below. A songs folder that cannot
    // be opened therefore gives an empty list through the error code instead of an exception.
    std::vector<std::string> files;
    const fs::path songs = content::ShippedContentFolder() / "Songs";
    std::error_code ec;
    for (auto& dir : fs::directory_iterator(songs, ec))
        for (auto& f : fs::directory_iterator(dir.path(), ec))
            if (f.path().extension() == ".json") files.push_back(f.path().string());
    // The order in which a folder is read is not fixed; sorting keeps the order of the tests the
    // same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Also guards the tests below, which would have nothing to play if the list came out short or
// empty.
TEST(ShippedCharts, ThereAreThreeForEachOfTheEighteenSongs) { EXPECT_EQ(ShippedChartFiles().size(), 54u); }

class EveryShippedChart : public ::testing::TestWithParam<std::string> {};

// The bot presses every note exactly on its beat, so every press must rate
// "perfect", whatever the other lanes' notes are doing at that moment.
TEST_P(EveryShippedChart, AutoplayRatesEveryPressPerfect) {
    const std::string file = GetParam();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto root = data::ReadChart(text.str());
    ASSERT_TRUE(root && root->song) << file;
    int notes = 0;
    double lastMs = 0;
    for (const auto& section : root->song->notes)
        for (const auto& e : section.sectionNotes) {
            // Covers the entries of both sides with their hold length. The 3 s added below leave
            // room for the last note to be judged and the last hold to end before the song does.
            lastMs = std::max(lastMs, double(e[0] + e[2]));
            // Counts what the game makes a note of: entries of the player's sections whose lane is
            // exactly 0 to 3.
            if (section.mustHitSection && (e[1] == 0 || e[1] == 1 || e[1] == 2 || e[1] == 3)) ++notes;
        }
    const std::string seconds = std::to_string(lastMs / 1000 + 3);
    Outcome o = Simulate({"--chart", file, "--autoplay", "--audio-seconds", seconds});
    ASSERT_EQ(o.code, 0) << o.err;
    ASSERT_FALSE(o.lines.empty());
    int rated = 0;
    // Stops before the last line, which is the end of the song. A miss line has no judgement, so
    // Field() gives an empty text and the comparison fails on it.
    for (size_t i = 0; i + 1 < o.lines.size(); ++i) {
        EXPECT_EQ(Field(o.lines[i], "judgement"), "perfect") << o.lines[i];
        ++rated;
    }
    EXPECT_EQ(rated, notes) << "one press per note, none missed";
    EXPECT_EQ(Field(o.lines.back(), "totalMissed"), "0");
}

INSTANTIATE_TEST_SUITE_P(Charts, EveryShippedChart, ::testing::ValuesIn(ShippedChartFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The test name is the song's folder and the chart's stem, as charts
                             // of different songs may share a stem. Googletest accepts letters,
                             // digits and underscores there, so other characters become
                             // underscores; the cast is needed because isalnum is undefined for
                             // negative values.
                             fs::path p(info.param);
                             std::string name = p.parent_path().filename().string() + "_" + p.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(ShippedSong, HeadlessDemoPlaysWeekOneOnThePlayersStoreAndWins) {
    // The demo writes to the store it is given, so the mode and week checked at the end show that
    // it used this one and not a store of its own.
    headless::MemoryStore store;  // stands for the player's progress file
    app::Options options;
    // A scene the demo has no use for, set to see that it says so and still plays to the end with
    // code 0.
    options.scene = "Main";
    ::testing::internal::CaptureStdout();
    int code = app::RunHeadlessDemo(options, store);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find(" s  bar "), std::string::npos) << out;
    EXPECT_NE(out.find("Result: won"), std::string::npos) << out;
    EXPECT_NE(out.find("--scene is not used"), std::string::npos) << out;
    EXPECT_EQ(store.GetString("gamemode"), "storymode") << "the demo's song was played on the given store";
    EXPECT_EQ(store.GetInt("Week"), 1);
}

}  // namespace

#endif  // ARROWDUEL_HAVE_SIMULATE
