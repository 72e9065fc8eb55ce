// Lanes of the player's notes: a receptor that has judged a note (or still
// holds one) needs time before its lane's next note, so every shipped chart
// leaves it that time; the notes follow the melody's contour except where the
// contour's lanes are all still taken, and only then is a note left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SongList.h"
#include "data/Chart.h"

namespace {

using content_test::ShippedSongs;
using songgen::Difficulty;

constexpr Difficulty kAll[] = {Difficulty::Normal, Difficulty::Easy, Difficulty::Hard};

// The receptor's needs, as the game's lanes judge: the next note on a lane
// comes at least 450 ms after the one before it, and 150 ms after the end
// of a hold. Charts write times to 0.01 ms, read back as floats.
constexpr double kGapMs = 450, kAfterHoldMs = 150, kSlackMs = 0.05;

struct Entry {
    double ms, holdMs;
};

// Empty when `next` may follow `before` on one lane; otherwise why not.
std::string SpacingFault(const Entry& before, const Entry& next) {
    char buf[200];
    if (next.ms - before.ms < kGapMs - kSlackMs) {
        std::snprintf(buf, sizeof buf, "note at %.2f ms comes %.2f ms after the note at %.2f ms (needs %.0f ms)",
                      next.ms, next.ms - before.ms, before.ms, kGapMs);
        return buf;
    }
    if (before.holdMs > 0 && next.ms < before.ms + before.holdMs + kAfterHoldMs - kSlackMs) {
        std::snprintf(buf, sizeof buf,
                      "note at %.2f ms comes %.2f ms after the hold at %.2f ms ends at %.2f ms (needs %.0f ms)", next.ms,
                      next.ms - before.ms - before.holdMs, before.ms, before.ms + before.holdMs, kAfterHoldMs);
        return buf;
    }
    return "";
}

// Player notes of a chart file, by lane, in time order.
std::array<std::vector<Entry>, 4> PlayerLanes(const data::Song& chart) {
    std::array<std::vector<Entry>, 4> lanes;
    for (const auto& section : chart.notes) {
        if (!section.mustHitSection) continue;
        for (const auto& e : section.sectionNotes) {
            float lane = e[1];
            for (int l = 0; l < 4; ++l)
                if (lane == float(l)) lanes[l].push_back({e[0], e[2]});
        }
    }
    for (auto& lane : lanes) std::sort(lane.begin(), lane.end(), [](const Entry& a, const Entry& b) { return a.ms < b.ms; });
    return lanes;
}

TEST(ChartLanes, ShippedChartsGiveEveryReceptorTimeToReset) {
    std::vector<std::filesystem::path> files;
    for (auto& dir : std::filesystem::directory_iterator(content_test::ContentDir() / "Songs"))
        if (dir.is_directory())
            for (auto& f : std::filesystem::directory_iterator(dir.path()))
                if (f.path().extension() == ".json") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 54u) << "three charts for each of the 18 songs";
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        auto text = songgen::ReadFile(file);
        ASSERT_TRUE(text) << name;
        std::string error;
        auto root = data::ReadChart(*text, &error);
        ASSERT_TRUE(root && root->song) << name << ": " << error;
        auto lanes = PlayerLanes(*root->song);
        int notes = 0;
        for (int lane = 0; lane < 4; ++lane) {
            notes += int(lanes[lane].size());
            for (size_t i = 1; i < lanes[lane].size(); ++i) {
                std::string fault = SpacingFault(lanes[lane][i - 1], lanes[lane][i]);
                EXPECT_TRUE(fault.empty()) << name << " lane " << lane << ": " << fault;
            }
        }
        EXPECT_GT(notes, 20) << name;
    }
}

// Heights of the lanes: down lowest, then left, right, up.
int Height(int lane) { return lane == 1 ? 0 : lane == 0 ? 1 : lane == 3 ? 2 : 3; }
int LaneAt(int height) { return height == 0 ? 1 : height == 1 ? 0 : height == 2 ? 3 : 2; }

// The lanes' latest player notes while walking through a chart in time order.
struct LaneHistory {
    std::array<const songgen::ChartNote*, 4> last{};
    bool Taken(int lane, double ms) const {
        return last[lane] && !SpacingFault({last[lane]->ms, last[lane]->holdMs}, {ms, 0}).empty();
    }
};

// The heights the contour allows after a placed note at height `from` when
// the melody moves by `step` semitones.
std::vector<int> ContourHeights(int from, int step) {
    std::vector<int> out;
    for (int h = 0; h < 4; ++h)
        if (step > 0 ? (h > from || (from == 3 && h == 3)) : step < 0 ? (h < from || (from == 0 && h == 0)) : h == from)
            out.push_back(h);
    return out;
}

// Checks one chart: contour kept unless its lanes were all taken, notes left
// out only when nothing fitted (in hard, or for a hold, no lane at all).
void CheckContour(const songgen::Composition& song, Difficulty d) {
    SCOPED_TRACE(song.desc.id + " " + songgen::DifficultyFile(d));
    const int maxLevel = d == Difficulty::Easy ? 0 : d == Difficulty::Normal ? 1 : 2;
    const auto notes = songgen::ChartNotes(song, d);
    std::map<int, std::vector<const songgen::ChartNote*>> byMelody;
    for (const auto& n : notes) byMelody[n.melodyIndex].push_back(&n);

    LaneHistory lanes;
    int fromHeight = -1, fromMidi = 0;
    for (size_t i = 0; i < song.melody.size(); ++i) {
        const auto& m = song.melody[i];
        if (i == 0 || m.player != song.melody[i - 1].player) fromHeight = -1;  // a new phrase
        auto found = byMelody.find(int(i));
        if (!m.player) {
            ASSERT_NE(found, byMelody.end()) << "opponent cue at beat " << m.beat << " missing";
            EXPECT_EQ(found->second.front()->lane, m.lane) << "opponent cue at beat " << m.beat << " moved";
            continue;
        }
        if (m.level > maxLevel) {
            EXPECT_EQ(found, byMelody.end()) << "beat " << m.beat << " is above this difficulty";
            continue;
        }
        std::vector<int> wanted = fromHeight < 0 ? std::vector<int>{0, 1, 2, 3} : ContourHeights(fromHeight, m.midi - fromMidi);
        auto allTaken = [&](const std::vector<int>& heights) {
            for (int h : heights)
                if (!lanes.Taken(LaneAt(h), song.BeatToMs(m.beat))) return false;
            return true;
        };
        if (found == byMelody.end()) {
            const bool hold = m.sungBeats >= songgen::HoldBeats(song.desc, d);
            EXPECT_TRUE(allTaken(d == Difficulty::Hard || hold ? std::vector<int>{0, 1, 2, 3} : wanted))
                << "the note at beat " << m.beat << " was left out while a lane was free";
            continue;
        }
        const songgen::ChartNote& note = *found->second.front();
        EXPECT_FALSE(note.second);
        EXPECT_NEAR(note.ms, song.BeatToMs(m.beat), 0.01) << "beat " << m.beat << " moved off its sung start";
        const int h = Height(note.lane);
        if (std::find(wanted.begin(), wanted.end(), h) == wanted.end()) {
            EXPECT_TRUE(allTaken(wanted)) << "the note at beat " << m.beat << " left the contour while its lane was free";
        }
        fromHeight = h;
        fromMidi = m.midi;
        for (const auto* n : found->second) {
            EXPECT_EQ(n->second, n != found->second.front());
            EXPECT_EQ(n->ms, note.ms);
            lanes.last[n->lane] = n;
        }
    }
}

TEST(ChartLanes, NotesLeaveTheContourOnlyWhenItsLanesAreTaken) {
    for (const auto& song : ShippedSongs())
        for (Difficulty d : kAll) CheckContour(song, d);
}

TEST(ChartLanes, TutorialHoldsAreTheSustainedNotes) {
    for (const auto& song : ShippedSongs()) {
        if (song.desc.week != 0) continue;
        SCOPED_TRACE(song.desc.id);
        int holds = 0, taps = 0;
        for (const auto& n : songgen::ChartNotes(song, Difficulty::Hard)) {
            if (!n.player) continue;
            (n.holdMs > 0 ? holds : taps) += 1;
            if (n.holdMs > 0) { EXPECT_GE(n.holdMs, song.BeatToMs(1.0) - 0.01) << "a short hold at " << n.ms << " ms"; }
        }
        EXPECT_GT(holds, 0);
        EXPECT_LT(holds * 4, taps) << "holds should stand out in the tutorial";
    }
}

// A made-up answer phrase, to reach the crowded cases on purpose.
class CrowdedPhrase : public ::testing::Test {
protected:
    songgen::Composition song;
    void SetUp() override {
        song.desc.id = "crowded";
        song.desc.week = 1;
        song.desc.tempo = 150;  // a 16th lasts 100 ms
        song.bars = 2;
        song.playerBar = {false, true};
        songgen::MelodyNote call;  // the opponent's call in bar 0
        call.beat = 0;
        call.sungBeats = 0.5;
        song.melody.push_back(call);
    }
    void Sing(double beat, int midi, double sungBeats, int level, int height) {
        songgen::MelodyNote n;
        n.beat = 4 + beat;
        n.midi = midi;
        n.sungBeats = sungBeats;
        n.level = level;
        n.height = height;
        n.player = true;
        song.melody.push_back(n);
    }
    std::vector<songgen::ChartNote> Player(Difficulty d) {
        std::vector<songgen::ChartNote> out;
        for (const auto& n : songgen::ChartNotes(song, d))
            if (n.player) out.push_back(n);
        return out;
    }
    void ExpectSpaced(const std::vector<songgen::ChartNote>& notes) {
        for (size_t i = 0; i < notes.size(); ++i)
            for (size_t j = i + 1; j < notes.size(); ++j)
                if (notes[i].lane == notes[j].lane) {
                    std::string fault = SpacingFault({notes[i].ms, notes[i].holdMs}, {notes[j].ms, notes[j].holdMs});
                    EXPECT_TRUE(fault.empty()) << "lane " << notes[i].lane << ": " << fault;
                }
    }
};

TEST_F(CrowdedPhrase, RepeatedNotesMoveInHardAndThinOutInNormal) {
    // The same pitch on every 8th (200 ms apart): one lane cannot take them all.
    for (int k = 0; k < 6; ++k) Sing(k * 0.5, 64, 0.4, 1, 1);
    auto hard = Player(Difficulty::Hard);
    ASSERT_EQ(hard.size(), 6u) << "hard keeps every note, on other lanes";
    ExpectSpaced(hard);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(hard[k].ms, song.BeatToMs(4 + k * 0.5));
    auto normal = Player(Difficulty::Normal);
    ASSERT_EQ(normal.size(), 2u) << "normal leaves out the repeats its lane cannot take";
    ExpectSpaced(normal);
    EXPECT_EQ(normal[0].lane, normal[1].lane) << "a repeated note keeps its lane";
    EXPECT_DOUBLE_EQ(normal[1].ms - normal[0].ms, 600);
}

TEST_F(CrowdedPhrase, AHoldEndsEarlyForTheNoteAfterIt) {
    // A 2-beat hold (800 ms) and the same pitch 900 ms after it starts: the
    // hold is cut to end 150 ms before the note, which keeps its lane.
    Sing(0, 64, 2.0, 0, 1);
    Sing(2.25, 64, 0.4, 0, 1);
    for (Difficulty d : kAll) {
        SCOPED_TRACE(songgen::DifficultyFile(d));
        auto notes = Player(d);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0].lane, notes[1].lane);
        EXPECT_NEAR(notes[0].holdMs, 900 - 150, 0.01);
        ExpectSpaced(notes);
    }
}

TEST_F(CrowdedPhrase, AFifthNoteWithinTheGapOfFourLanesIsLeftOut) {
    // A rising run of 16ths: four fill the four lanes, the fifth finds none.
    for (int k = 0; k < 5; ++k) Sing(k * 0.25, 60 + 2 * k, 0.2, 2, std::min(k, 3));
    auto hard = Player(Difficulty::Hard);
    ASSERT_EQ(hard.size(), 4u);
    ExpectSpaced(hard);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Height(hard[k].lane), k) << "the run climbs the lanes";
    EXPECT_TRUE(Player(Difficulty::Normal).empty()) << "16ths are for hard only";
}

}  // namespace
