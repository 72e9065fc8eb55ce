// The chart maker on generated songs, whose tempo and first bar the
// generator knows: the tempo and downbeat it hears, notes on the beat grid
// of each level, charts the game plays without a warning, the same charts on
// every run, the lanes' contour and gaps, and the cache.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "GeneratedSongs.h"
#include "autochart/AutoChart.h"
#include "autochart/ChartJob.h"
#include "data/Chart.h"
#include "data/ChartCheck.h"

namespace {

namespace fs = std::filesystem;
using autochart::Level;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Heard {
    autochart::Analysis analysis;
    double trackMs = 0;
};

const Heard& Hear(const songgen::SongDescription& d) {
    static std::map<std::string, Heard> heard;
    auto it = heard.find(d.id);
    if (it != heard.end()) return it->second;
    autochart::Mono sound;
    std::string error;
    EXPECT_TRUE(autochart::DecodeFile(autochart_test::MixFile(d), sound, error)) << error;
    Heard h;
    h.analysis = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
    h.trackMs = 1000.0 * double(sound.samples.size()) / sound.sampleRate;
    return heard[d.id] = h;
}

// A few songs of different styles and speeds (the tempo a player's song
// may have, slow to fast).
const songgen::SongDescription kSongs[] = {
    autochart_test::Song("tutorial", 96, 16, 1004, "major", 0),
    autochart_test::Song("bounce", 118, 24, 1008),
    autochart_test::Song("funk", 131, 20, 1011, "dorian", 2),
    autochart_test::Song("drive", 163, 24, 1017, "minor", 4),
};

class GeneratedSong : public ::testing::TestWithParam<songgen::SongDescription> {};

TEST_P(GeneratedSong, ItsTempoAndFirstBarAreHeard) {
    const songgen::SongDescription& d = GetParam();
    const autochart::Analysis& a = Hear(d).analysis;
    EXPECT_NEAR(a.tempo, d.tempo, 0.02 * d.tempo);
    EXPECT_NEAR(a.firstDownbeatMs, 0, 50);
    // The grid runs from the start to the end at the tempo.
    ASSERT_GE(a.beats.size(), 8u);
    EXPECT_LT(a.beats.front(), 60000.0 / d.tempo);
    EXPECT_GT(a.beats.back(), a.lengthMs - 2 * 60000.0 / d.tempo);
    for (std::size_t i = 1; i < a.beats.size(); ++i)
        EXPECT_NEAR(a.beats[i] - a.beats[i - 1], 60000.0 / d.tempo, 20) << "beat " << i;
}

// Every entry sits on a grid point its level allows: EASY on beats, NORMAL
// on beats and eighths, HARD on sixteenths too; and the denser levels hold
// more notes.
TEST_P(GeneratedSong, NotesSitOnTheirLevelsGrid) {
    const autochart::Analysis& a = Hear(GetParam()).analysis;
    int notes[3] = {0, 0, 0};
    for (int li = 0; li < 3; ++li) {
        const autochart::Chart chart = autochart::MakeChart(a, autochart::kLevels[li]);
        const int finest = li == 0 ? 1 : li == 1 ? 2 : 4;  // grid points a beat
        notes[li] = chart.PlayerNotes();
        for (const auto& section : chart.sections)
            for (const auto& e : section.entries) {
                auto next = std::upper_bound(a.beats.begin(), a.beats.end(), e.ms + 1.0);
                ASSERT_NE(next, a.beats.begin());
                const std::size_t i = std::size_t(next - a.beats.begin()) - 1;
                const double span = i + 1 < a.beats.size() ? a.beats[i + 1] - a.beats[i] : 60000.0 / a.tempo;
                const double slots = (e.ms - a.beats[i]) / (span / finest);
                EXPECT_NEAR(slots, std::round(slots), 1.0 / (span / finest))
                    << autochart::LevelFile(autochart::kLevels[li]) << " entry at " << e.ms;
            }
    }
    EXPECT_GT(notes[0], 0);
    EXPECT_LT(notes[0], notes[1]);
    EXPECT_LE(notes[1], notes[2]);
}

// Each chart reads as the game reads it and plays without a warning: no
// note before one can fall, no two notes of a lane too close, the gap after
// every hold, nothing past the end of the track; both sides have their
// phrases, and the longer levels hold some notes.
TEST_P(GeneratedSong, EveryChartPlaysWithoutAWarning) {
    const Heard& h = Hear(GetParam());
    for (Level level : autochart::kLevels) {
        const autochart::Chart chart = autochart::MakeChart(h.analysis, level);
        std::string error;
        const auto root = data::ReadChart(autochart::ChartJson(chart, "song"), &error);
        ASSERT_TRUE(root && root->song) << error;
        const data::PlayWarnings warnings = data::CheckPlay(*root->song, h.trackMs);
        EXPECT_TRUE(warnings.clamped.empty()) << autochart::LevelFile(level) << ": " << warnings.clamped.front();
        EXPECT_TRUE(warnings.badly.empty()) << autochart::LevelFile(level) << ": " << warnings.badly.front();
        int player = 0, opponent = 0, holds = 0;
        for (const auto& s : chart.sections) {
            (s.player ? player : opponent) += int(s.entries.size());
            for (const auto& e : s.entries) holds += e.holdMs > 0;
        }
        EXPECT_GT(player, 0) << autochart::LevelFile(level);
        EXPECT_GT(opponent, 0) << autochart::LevelFile(level);
        if (level == Level::Hard) {
            EXPECT_GT(holds, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, GeneratedSong, ::testing::ValuesIn(kSongs),
                         [](const auto& info) { return info.param.style; });

// The same sound gives the same analysis and the same chart files, run
// after run (what the cache and a replay rely on).
TEST(AutochartRuns, TheSameSoundGivesTheSameCharts) {
    const fs::path wav = autochart_test::MixFile(kSongs[2]);
    autochart::Mono sound;
    std::string error;
    ASSERT_TRUE(autochart::DecodeFile(wav, sound, error)) << error;
    const autochart::Analysis one = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
    const autochart::Analysis two = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
    EXPECT_EQ(one.tempo, two.tempo);
    EXPECT_EQ(one.beats, two.beats);
    ASSERT_EQ(one.onsets.size(), two.onsets.size());
    for (std::size_t i = 0; i < one.onsets.size(); ++i) {
        EXPECT_EQ(one.onsets[i].ms, two.onsets[i].ms);
        EXPECT_EQ(one.onsets[i].pitch, two.onsets[i].pitch);
        EXPECT_EQ(one.onsets[i].sustainMs, two.onsets[i].sustainMs);
    }
    const fs::path base = fs::temp_directory_path() / ("autochart-runs-" + std::to_string(::getpid()));
    for (const char* run : {"a", "b"}) {
        const autochart::Outcome made = autochart::ChartAudio(wav, base / run, {});
        ASSERT_TRUE(made.ok) << made.error;
    }
    for (const char* file : {"easy.json", "normal.json", "hard.json"})
        EXPECT_EQ(ReadText(base / "a" / file), ReadText(base / "b" / file)) << file;
    fs::remove_all(base);
}

// A 16-bit WAV of interleaved channels, written by hand.
void WriteWav16(const fs::path& file, const std::vector<float>& interleaved, int rate, int channels) {
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const auto bytes = std::uint32_t(interleaved.size() * 2);
    std::string out = "RIFF" + le32(36 + bytes) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(std::uint16_t(channels)) +
                      le32(std::uint32_t(rate)) + le32(std::uint32_t(rate * channels * 2)) +
                      le16(std::uint16_t(channels * 2)) + le16(16) + "data" + le32(bytes);
    for (float v : interleaved) out += le16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000))));
    std::ofstream(file, std::ios::binary) << out;
}

// The same song as a player's file more likely comes: 44.1 kHz, two
// channels that differ. It is heard at the same tempo and downbeat, and
// its onsets are (nearly all) the same.
TEST(AutochartRuns, AStereoFileAtAnotherRateIsHeardAlike) {
    const songgen::SongDescription& d = kSongs[1];
    const songgen::Pcm mono = autochart_test::Mix(songgen::Compose(d));
    std::vector<float> stereo;
    for (std::size_t i = 0; i + 1 < mono.samples.size(); ++i)
        for (int half = 0; half < 2; ++half) {
            const float v = half == 0 ? mono.samples[i] : 0.5f * (mono.samples[i] + mono.samples[i + 1]);
            stereo.push_back(0.8f * v);  // left
            stereo.push_back(0.4f * v);  // right, quieter
        }
    const fs::path file = fs::temp_directory_path() / ("autochart-stereo-" + std::to_string(::getpid()) + ".wav");
    WriteWav16(file, stereo, 2 * mono.sampleRate, 2);
    autochart::Mono sound;
    std::string error;
    ASSERT_TRUE(autochart::DecodeFile(file, sound, error)) << error;
    fs::remove(file);
    EXPECT_EQ(sound.sampleRate, 2 * mono.sampleRate);
    const autochart::Analysis a = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
    const autochart::Analysis& b = Hear(d).analysis;
    EXPECT_NEAR(a.tempo, b.tempo, 0.005 * b.tempo);
    EXPECT_NEAR(a.firstDownbeatMs, b.firstDownbeatMs, 10);
    std::size_t alike = 0;
    for (const auto& o : a.onsets)
        for (const auto& p : b.onsets)
            if (std::abs(o.ms - p.ms) <= 12) {
                ++alike;
                break;
            }
    EXPECT_GE(alike, 0.9 * b.onsets.size());
    EXPECT_LE(a.onsets.size(), 1.1 * b.onsets.size());
}

// Silence has no beat and nothing to play: empty charts the game reads.
TEST(AutochartRuns, SilenceGivesNoBeatAndEmptyCharts) {
    const std::vector<float> silence(22050 * 4, 0.0f);
    const autochart::Analysis a = autochart::Analyse(silence.data(), silence.size(), 22050);
    EXPECT_EQ(a.tempo, 0);
    EXPECT_TRUE(a.beats.empty());
    EXPECT_TRUE(a.onsets.empty());
    for (Level level : autochart::kLevels) {
        const autochart::Chart chart = autochart::MakeChart(a, level);
        EXPECT_EQ(chart.Entries(), 0);
        std::string error;
        EXPECT_TRUE(data::ReadChart(autochart::ChartJson(chart, "silence"), &error)) << error;
    }
}

// Charts from a made-up hearing, to see the lanes the rules choose.
autochart::Analysis Steady(double tempo, int beats) {
    autochart::Analysis a;
    a.tempo = tempo;
    for (int i = 0; i < beats; ++i) a.beats.push_back(i * 60000.0 / tempo);
    a.lengthMs = beats * 60000.0 / tempo;
    return a;
}

void AddOnset(autochart::Analysis& a, double ms, float pitch, double sustainMs = 0) {
    autochart::Onset o;
    o.ms = ms;
    o.pitch = pitch;
    o.strength = 1;
    o.tonal = 1;
    o.sustainMs = sustainMs;
    a.onsets.push_back(o);
}

std::vector<autochart::Entry> PlayerEntries(const autochart::Chart& c) {
    std::vector<autochart::Entry> out;
    for (const auto& s : c.sections)
        if (s.player)
            for (const auto& e : s.entries) out.push_back(e);
    return out;
}

// A sparse call (bars 8 to 11: the opponent's) and a busier answer (bars
// 12 to 15: the player's), a melody climbing and falling back. The answer's
// lanes go right as it rises and left as it falls.
TEST(AutochartLanes, FollowTheMelodysContour) {
    autochart::Analysis a = Steady(120, 80);  // 500 ms a beat, bars of 2 s
    a.firstDownbeat = 0;
    for (int i = 0; i < 4; ++i) AddOnset(a, 16000 + i * 2000.0, 60);
    const float climb[] = {60, 62, 64, 67, 65, 62, 60, 60};
    for (int i = 0; i < 8; ++i) AddOnset(a, 24000 + i * 500.0, climb[i]);
    const auto notes = PlayerEntries(autochart::MakeChart(a, Level::Hard));
    ASSERT_EQ(notes.size(), 8u);
    for (std::size_t i = 1; i < notes.size(); ++i) {
        const float step = climb[i] - climb[i - 1];
        if (step > 0) {
            EXPECT_GT(notes[i].lane, notes[i - 1].lane) << "note " << i;
        } else if (step < 0) {
            EXPECT_LT(notes[i].lane, notes[i - 1].lane) << "note " << i;
        }
    }
}

// Sixteenths on one pitch, then a long note and a note right after it: no
// lane takes two notes within 450 ms, and a held lane waits 150 ms after
// its hold ends.
TEST(AutochartLanes, KeepTheReceptorsGaps) {
    autochart::Analysis a = Steady(150, 120);  // 400 ms a beat
    a.firstDownbeat = 0;
    for (int i = 0; i < 64; ++i) AddOnset(a, 16000 + i * 100.0, 64);
    AddOnset(a, 24000, 64, 1600);  // held for four beats
    AddOnset(a, 25600, 64);
    const auto notes = PlayerEntries(autochart::MakeChart(a, Level::Hard));
    ASSERT_GT(notes.size(), 20u);
    std::map<int, autochart::Entry> last;
    bool held = false;
    for (const auto& e : notes) {
        if (last.count(e.lane)) {
            const auto& before = last[e.lane];
            EXPECT_GE(e.ms - before.ms, autochart::kLaneGapMs) << "lane " << e.lane << " at " << e.ms;
            if (before.holdMs > 0) {
                EXPECT_GE(e.ms, before.ms + before.holdMs + autochart::kAfterHoldMs);
            }
        }
        held |= e.holdMs > 0;
        last[e.lane] = e;
    }
    EXPECT_TRUE(held);
}

class AutochartCache : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("autochart-cache-" + std::to_string(::getpid()));
    fs::path data = dir / "data";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

// Charted once: the second time the charts come from the cache, untouched;
// the same bytes under another name find the same charts; new bytes under
// the old name are charted anew.
TEST_F(AutochartCache, ChartsASoundOnce) {
    const fs::path song = dir / "My Song.wav";
    fs::copy_file(autochart_test::MixFile(kSongs[1]), song);
    const autochart::Outcome first = autochart::ChartAudio(song, {}, data);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_FALSE(first.cached);
    EXPECT_EQ(first.folder.parent_path(), data / "Autocharts");
    const auto written = fs::last_write_time(first.folder / "hard.json");
    EXPECT_NE(ReadText(data / "Autocharts" / "known").find(fs::absolute(song).string()), std::string::npos);

    const autochart::Outcome again = autochart::ChartAudio(song, {}, data);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.cached);
    EXPECT_EQ(again.folder, first.folder);
    EXPECT_EQ(fs::last_write_time(first.folder / "hard.json"), written);
    EXPECT_EQ(again.summary.tempo, first.summary.tempo);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again.summary.notes[i], first.summary.notes[i]);

    const fs::path copy = dir / "copy.wav";
    fs::copy_file(song, copy);
    const autochart::Outcome copied = autochart::ChartAudio(copy, {}, data);
    EXPECT_TRUE(copied.cached);
    EXPECT_EQ(copied.folder, first.folder);

    fs::remove(song);
    fs::copy_file(autochart_test::MixFile(kSongs[0]), song);
    const autochart::Outcome changed = autochart::ChartAudio(song, {}, data);
    ASSERT_TRUE(changed.ok) << changed.error;
    EXPECT_FALSE(changed.cached);
    EXPECT_NE(changed.folder, first.folder);
}

// A folder whose charts were cut off (no summary written last) is made again.
TEST_F(AutochartCache, AnUnfinishedFolderIsMadeAgain) {
    const fs::path song = dir / "song.wav";
    fs::copy_file(autochart_test::MixFile(kSongs[1]), song);
    const autochart::Outcome first = autochart::ChartAudio(song, {}, data);
    ASSERT_TRUE(first.ok) << first.error;
    fs::remove(first.folder / "summary.json");
    fs::remove(first.folder / "normal.json");
    const autochart::Outcome again = autochart::ChartAudio(song, {}, data);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_FALSE(again.cached);
    EXPECT_TRUE(fs::exists(first.folder / "normal.json"));
}

// Charting on a worker thread and within the call make the same charts in
// the same cache folder; within the call it is done when Start returns.
TEST_F(AutochartCache, AJobOnAWorkerMakesWhatOneWithinTheCallMakes) {
    const fs::path song = dir / "song.wav";
    fs::copy_file(autochart_test::MixFile(kSongs[2]), song);
    autochart::ChartJob inCall(song, dir / "one", autochart::ChartJob::Run::InThisCall);
    EXPECT_FALSE(inCall.Done());
    inCall.Start();
    EXPECT_TRUE(inCall.Done());
    EXPECT_EQ(inCall.Progress(), 1.0f);
    ASSERT_TRUE(inCall.Result().ok) << inCall.Result().error;

    autochart::ChartJob worker(song, dir / "two");
    worker.Start();
    worker.Wait();
    ASSERT_TRUE(worker.Done());
    EXPECT_EQ(worker.Progress(), 1.0f);
    ASSERT_TRUE(worker.Result().ok) << worker.Result().error;
    EXPECT_FALSE(worker.Result().cached);
    EXPECT_EQ(worker.Result().folder.filename(), inCall.Result().folder.filename());
    for (const char* file : {"easy.json", "normal.json", "hard.json"})
        EXPECT_EQ(ReadText(worker.Result().folder / file), ReadText(inCall.Result().folder / file)) << file;
}

// Stopped at any stage (while the file is hashed, decoded, heard), a run
// writes nothing: no cache folder that a later run could take as done, and
// the next run charts the file whole.
TEST_F(AutochartCache, StoppedAtAnyStageItLeavesNothingAndTheNextRunChartsIt) {
    const fs::path song = dir / "song.wav";
    fs::copy_file(autochart_test::MixFile(kSongs[0]), song);
    int asks = 0;
    const autochart::Outcome whole = autochart::ChartAudio(song, {}, dir / "counted", [&](float) { return ++asks, true; });
    ASSERT_TRUE(whole.ok) << whole.error;
    ASSERT_GT(asks, 20);
    const fs::path folder = data / "Autocharts" / whole.folder.filename();
    for (int at : {1, 2, asks / 2, asks - 1}) {
        fs::remove_all(data);  // the file is hashed again: the first asks come from there
        int asked = 0;
        const autochart::Outcome stopped =
            autochart::ChartAudio(song, {}, data, [&](float) { return ++asked < at; });
        EXPECT_TRUE(stopped.stopped) << at;
        EXPECT_FALSE(stopped.ok) << at;
        EXPECT_FALSE(stopped.undecodable) << at << ": a stop is not a fault of the file";
        EXPECT_EQ(asked, at) << "nothing more is done once it is told to stop";
        EXPECT_FALSE(fs::exists(folder)) << at;
        autochart::Summary summary;
        EXPECT_FALSE(autochart::ChartCache::Made(folder, summary)) << at;
    }
    const autochart::Outcome after = autochart::ChartAudio(song, {}, data);
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_FALSE(after.cached);
    EXPECT_EQ(after.folder, folder);
    EXPECT_EQ(ReadText(folder / "hard.json"), ReadText(whole.folder / "hard.json"));
}

// A job held by hand goes exactly as far as it is let: the same steps show
// the same shares on every run. Stopped where it stands (or dropped there,
// as when the game closes), it ends and leaves no finished folder; a new
// job charts the file from the start.
TEST_F(AutochartCache, AJobHeldByHandStepsExactlyAndStopsWhereItStands) {
    using Run = autochart::ChartJob::Run;
    const fs::path song = dir / "song.wav";
    fs::copy_file(autochart_test::MixFile(kSongs[0]), song);
    std::string error;
    const fs::path folder = autochart::ChartCache(data).FolderFor(song, error);
    ASSERT_FALSE(folder.empty()) << error;

    autochart::ChartJob job(song, data, Run::Stepped);
    job.Start();
    EXPECT_EQ(job.Progress(), 0.0f);
    const float at = job.StepTo(0.4f);
    EXPECT_GT(at, 0.35f);
    EXPECT_LE(at, 0.4f);
    EXPECT_FALSE(job.Done());
    EXPECT_EQ(job.Progress(), at) << "it stands where it was let go";
    {
        autochart::ChartJob twin(song, dir / "twin", Run::Stepped);
        twin.Start();
        EXPECT_EQ(twin.StepTo(0.4f), at) << "the same share for the same step";
    }  // dropped at its gate, as a job is when the game closes
    EXPECT_FALSE(fs::exists(dir / "twin" / "Autocharts" / folder.filename()));

    job.Stop();
    job.Wait();
    ASSERT_TRUE(job.Done());
    EXPECT_TRUE(job.Result().stopped);
    EXPECT_FALSE(job.Result().ok);
    EXPECT_LT(job.Progress(), 1.0f);
    EXPECT_FALSE(fs::exists(folder));

    autochart::ChartJob again(song, data, Run::Stepped);
    again.Start();
    EXPECT_EQ(again.StepTo(0.4f), at) << "from the start again";
    EXPECT_EQ(again.StepTo(1.0f), 1.0f);
    ASSERT_TRUE(again.Done());
    ASSERT_TRUE(again.Result().ok) << again.Result().error;
    EXPECT_FALSE(again.Result().cached);
    autochart::Summary summary;
    EXPECT_TRUE(autochart::ChartCache::Made(folder, summary));
}

struct CommandRun {
    int status = -1;
    std::string out, err;
};

CommandRun Autochart(const std::string& args, const fs::path& dir) {
    const fs::path err = dir / "stderr.txt";
    CommandRun run;
    FILE* pipe = ::popen((std::string(ARROWDUEL_BINARY) + " autochart " + args + " 2>'" + err.string() + "'").c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) run.out += buf;
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadText(err);
    return run;
}

int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

TEST_F(AutochartCache, TheCommandPrintsOneLineAndWritesTheCharts) {
    const fs::path song = autochart_test::MixFile(kSongs[1]);
    const CommandRun run = Autochart("'" + song.string() + "' --out '" + (dir / "out").string() + "'", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), 1) << run.out;
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex(R"(\{"tempo":11[78](\.\d+)?,"firstBeatMs":\d+(\.\d+)?,"notes":\{"easy":\d+,"normal":\d+,"hard":\d+\},"ms":\d+\}\n)")))
        << run.out;
    for (const char* file : {"easy.json", "normal.json", "hard.json"}) EXPECT_TRUE(fs::exists(dir / "out" / file)) << file;

    // Without --out, into the cache of the data folder, and from it the second time.
    const std::string cached = "'" + song.string() + "' --data '" + data.string() + "'";
    const CommandRun made = Autochart(cached, dir), again = Autochart(cached, dir);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(made.out.substr(0, made.out.find(",\"ms\"")), again.out.substr(0, again.out.find(",\"ms\"")));
    EXPECT_EQ(made.out.substr(0, made.out.find(",\"ms\"")), run.out.substr(0, run.out.find(",\"ms\"")));
}

TEST_F(AutochartCache, AFileThatIsNoSoundIsOneLineAndExitTwo) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"noise.ogg", "this is not a sound file at all"}, {"empty.mp3", ""}, {"missing.flac", "-"}};
    for (const auto& c : cases) {
        const fs::path file = dir / c.name;
        if (c.bytes != "-") std::ofstream(file, std::ios::binary) << c.bytes;
        const CommandRun run = Autochart("'" + file.string() + "' --data '" + data.string() + "'", dir);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(Lines(run.err), 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.name), std::string::npos) << run.err;
    }
}

// An auto-made chart played through by the game's own bot: every note hit,
// every hit perfect, at every level.
TEST_F(AutochartCache, TheBotPlaysEveryAutoChartPerfectly) {
    const songgen::SongDescription& d = kSongs[3];
    const fs::path song = autochart_test::MixFile(d);
    const autochart::Outcome made = autochart::ChartAudio(song, dir / "charts", {});
    ASSERT_TRUE(made.ok) << made.error;
    const double seconds = Hear(d).trackMs / 1000.0;
    const struct {
        const char* file;
        int diff;
    } levels[] = {{"easy.json", 1}, {"normal.json", 0}, {"hard.json", 2}};
    for (const auto& l : levels) {
        const std::string cmd = std::string(ARROWDUEL_BINARY) + " simulate --autoplay --chart '" +
                                (dir / "charts" / l.file).string() + "' --diff " + std::to_string(l.diff) +
                                " --audio-seconds " + std::to_string(seconds) + " 2>&1";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe)) out += buf;
        ::pclose(pipe);
        std::smatch end;
        ASSERT_TRUE(std::regex_search(
            out, end,
            std::regex(R"re(\{"event":"end","result":"(\w+)".*"totalClicked":(\d+),"totalMissed":(\d+),"perfectShot":(\d+),"goodShot":(\d+),"badShot":(\d+)\})re")))
            << l.file << ": " << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
        const int clicked = std::stoi(end[2]);
        EXPECT_EQ(end[1], "win") << l.file;
        EXPECT_GT(clicked, 0) << l.file;
        EXPECT_EQ(std::stoi(end[3]), 0) << l.file;
        EXPECT_EQ(std::stoi(end[4]), clicked) << l.file;
        if (l.diff != 1) {  // easy plays about half its notes, drawn at random
            EXPECT_EQ(clicked, made.summary.notes[l.diff == 0 ? 1 : 2]) << l.file;
        }
    }
}

// The same through a whole play-through: week 0's song replaced by a
// folder holding the auto-made charts and the song's tracks, picked in
// story mode on HARD from the title, played to its end by the bot.
TEST_F(AutochartCache, AScriptedPlayThroughOfAnAutoChartedSongIsAllPerfect) {
    const songgen::SongDescription& d = kSongs[0];  // 16 bars at 96: 41 s
    const fs::path folder = dir / "content" / "Songs" / "first-steps";
    const autochart::Outcome made = autochart::ChartAudio(autochart_test::MixFile(d), folder, {});
    ASSERT_TRUE(made.ok) << made.error;
    fs::copy_file(autochart_test::MixFile(d), folder / "Inst.wav");
    songgen::WriteWav(songgen::SynthesizeVoice(songgen::Compose(d)), folder / "Voices.wav");
    const std::string cmd = std::string(ARROWDUEL_BINARY) + " script '" + ARROWDUEL_PLAYS_DIR +
                            "/auto-charted-song.play' --content '" + (dir / "content").string() + "' 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int raw = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    int perfect = 0, other = 0, misses = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(R"("event":"hit")") != std::string::npos) {
            (line.find(R"("judgement":"perfect")") != std::string::npos ? perfect : other) += 1;
        }
        misses += line.find(R"("event":"miss")") != std::string::npos;
    }
    EXPECT_NE(out.find(R"("line":"Diff : 2")"), std::string::npos) << "played on HARD";
    EXPECT_NE(out.find(R"("event":"end")"), std::string::npos) << "the song ended within the script";
    EXPECT_EQ(perfect, made.summary.notes[2]);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(misses, 0);
}

}  // namespace
