// The songs and their charts: the committed charts are what the generator
// makes, and each chart is playable and fits its difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SongList.h"
#include "content/ShippedContent.h"
#include "data/Chart.h"

namespace {

using content_test::ShippedSongs;
using songgen::Difficulty;

// The tests that need every chart of a song loop over this list, so a new difficulty has to be
// added here to be covered.
constexpr Difficulty kAll[] = {Difficulty::Normal, Difficulty::Easy, Difficulty::Hard};

// Totals taken from one chart, so that charts can be compared without walking their notes again.
struct ChartFigures {
    int playerNotes = 0, playerHolds = 0, opponentCues = 0, playerSections = 0, sections = 0;
    // Infinity is the starting point for std::min and remains when the chart has no player notes.
    float firstPlayerMs = INFINITY;
};

// A section belongs wholly to the player or wholly to the opponent, by mustHitSection. In a note
// row e[0] is the time in milliseconds and e[2] the hold length. A player section with rows
// starting at 2400 and 2600 and hold lengths 0 and 300 gives two notes, one hold and a first note
// at 2400.
ChartFigures Figures(const data::Song& song) {
    ChartFigures f;
    for (const auto& section : song.notes) {
        ++f.sections;
        f.playerSections += section.mustHitSection;
        for (const auto& e : section.sectionNotes) {
            if (section.mustHitSection) {
                ++f.playerNotes;
                f.playerHolds += e[2] > 0;
                f.firstPlayerMs = std::min(f.firstPlayerMs, e[0]);
            } else {
                ++f.opponentCues;
            }
        }
    }
    return f;
}

// Sends the song through the chart writer and then the game's own reader, so the figures describe
// what the game would load and not the generator's inner state. A chart that cannot be read fails
// the test and gives an empty song, which lets the caller go on without a null to follow.
data::Song Read(const songgen::Composition& song, Difficulty d) {
    std::string error;
    auto root = data::ReadChart(songgen::WriteChart(song, d), &error);
    EXPECT_TRUE(root && root->song) << song.desc.id << ": " << error;
    return root && root->song ? *root->song : data::Song{};
}

TEST(Songs, CommittedChartsAreWhatTheGeneratorWrites) {
    // A description that failed to load is missing from the list, so the count catches it here; it
    // also has to change when a song is added or removed.
    ASSERT_EQ(ShippedSongs().size(), 18u);
    for (const auto& song : ShippedSongs())
        for (Difficulty d : kAll) {
            auto file = content_test::ContentDir() / "Songs" / song.desc.id / (std::string(songgen::DifficultyFile(d)) + ".json");
            auto text = songgen::ReadFile(file);
            ASSERT_TRUE(text) << file << " is missing: run the `charts` target";
            // Compared with == inside EXPECT_TRUE, a mismatch prints this one message; EXPECT_EQ
            // would print both charts as well.
            EXPECT_TRUE(*text == songgen::WriteChart(song, d)) << file << " differs from its description: run the `charts` target";
        }
}

// Composing must depend on the description alone. If it drew on anything else, such as the clock,
// the committed charts could not be compared with fresh ones.
TEST(Songs, SameDescriptionSameSong) {
    const auto& first = ShippedSongs().front();
    auto again = songgen::Compose(first.desc);
    EXPECT_EQ(songgen::WriteChart(again, Difficulty::Hard), songgen::WriteChart(first, Difficulty::Hard));
    auto other = first.desc;
    // A changed seed must reach the notes, otherwise the first check would also pass for a
    // generator that ignores it.
    other.seed += 1;
    EXPECT_NE(songgen::WriteChart(songgen::Compose(other), Difficulty::Hard), songgen::WriteChart(first, Difficulty::Hard));
}

// The shortest song a description may ask for still holds its intro, one
// call and its answer, and an outro, in every style: no part of it lies
// beyond its last bar.
TEST(Songs, TheShortestSongOfEveryStyleHoldsACallAndItsAnswer) {
    for (const char* style : {"tutorial", "bounce", "funk", "spooky", "drive", "storm"}) {
        songgen::SongDescription d;
        d.bars = 8;
        d.style = style;
        const auto song = songgen::Compose(d);
        // playerBar holds one flag for each bar, true where the player sings.
        ASSERT_EQ(song.playerBar.size(), static_cast<size_t>(song.bars)) << style;
        EXPECT_NE(std::count(song.playerBar.begin(), song.playerBar.end(), true), 0) << style;
        // A bar is four beats, so in a song of 8 bars every note has to start before beat 32.
        for (const auto& note : song.melody) EXPECT_LT(note.beat, song.bars * 4.0) << style;
    }
}

// A song's tracks are as long before it is composed as after, shipped or
// asked for shorter than a call and its answer; the shipped sound's lengths
// (what the page makes room for) are the menus' music and the longest song.
TEST(Songs, TrackLengthsAreKnownBeforeTheSongIsComposed) {
    double longest = 0;
    for (const auto& song : ShippedSongs()) {
        // The two doubles are compared exactly. TrackSeconds and Compose therefore have to reach
        // the very same value, and a change to the length sum in one must be made in the other.
        EXPECT_EQ(songgen::TrackSeconds(song.desc), song.LengthSeconds()) << song.desc.id;
        longest = std::max(longest, song.LengthSeconds());
    }
    for (const char* style : {"tutorial", "bounce", "funk", "spooky", "drive", "storm"}) {
        songgen::SongDescription d;
        // Filled in by hand, so the description goes to Compose without passing through
        // ParseDescription. One bar is too short for a call and its answer, which makes this the
        // case where the composed length can differ from the requested one.
        d.bars = 1;
        // A beat at 97 beats a minute lasts 60/97 of a second, which has no exact binary form, so
        // a difference in rounding would show.
        d.tempo = 97;
        d.style = style;
        EXPECT_EQ(songgen::TrackSeconds(d), songgen::Compose(d).LengthSeconds()) << style;
    }
    const content::ShippedSoundLengths lengths = content::SoundLengths();
    EXPECT_EQ(lengths.longestSongSeconds, longest);
    auto menu = songgen::LoadDescription(content_test::ContentDir() / "music" / "menu.json");
    ASSERT_TRUE(menu);
    EXPECT_EQ(lengths.menuSeconds, songgen::Compose(*menu).LengthSeconds());
    EXPECT_EQ(lengths.menuRate, songgen::kSampleRate);
}

TEST(Songs, LengthsAndCallAndAnswer) {
    for (const auto& song : ShippedSongs()) {
        SCOPED_TRACE(song.desc.id);
        // One second is taken off before the limits apply, so the whole track may last from 61 to
        // 121 seconds.
        double seconds = song.LengthSeconds() - 1.0;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 120.0);
        data::Song chart = Read(song, Difficulty::Normal);
        // The chart has one section for each bar, which is what lets the loop below read sections
        // as bars.
        ASSERT_EQ(int(chart.notes.size()), song.bars);
        EXPECT_EQ(chart.song, song.desc.name) << "the display name";
        EXPECT_EQ(chart.bpm, song.desc.tempo);
        // Every run of player bars follows a run of opponent bars that sang something.
        int opponentCuesBefore = 0;
        // The count of opponent notes grows over a run of opponent bars and starts again at the
        // first opponent bar after an answer. With bars of 3 and 2 opponent notes, then two player
        // bars, the answer sees 5. If one silent opponent bar and another player bar followed,
        // that answer would see 0 and fail.
        bool inPlayer = false;
        int playerRuns = 0;
        for (const auto& section : chart.notes) {
            if (section.mustHitSection && !inPlayer) {
                EXPECT_GT(opponentCuesBefore, 0) << "an answer with no call before it";
                ++playerRuns;
            }
            if (!section.mustHitSection) {
                if (inPlayer) opponentCuesBefore = 0;
                opponentCuesBefore += int(section.sectionNotes.size());
            }
            inPlayer = section.mustHitSection;
        }
        EXPECT_GE(playerRuns, 4);
        // The first note reaches its receptor after it has had time to fall.
        EXPECT_GE(Figures(chart).firstPlayerMs, 2000.0f);
    }
}

TEST(Songs, DifficultiesDiffer) {
    for (const auto& song : ShippedSongs()) {
        SCOPED_TRACE(song.desc.id);
        ChartFigures easy = Figures(Read(song, Difficulty::Easy));
        ChartFigures normal = Figures(Read(song, Difficulty::Normal));
        ChartFigures hard = Figures(Read(song, Difficulty::Hard));
        EXPECT_LT(easy.playerNotes, normal.playerNotes);
        EXPECT_LT(normal.playerNotes, hard.playerNotes);
        // Easy may have as many holds as normal, for instance none in either, while hard must have
        // more than normal.
        EXPECT_LE(easy.playerHolds, normal.playerHolds);
        EXPECT_LT(normal.playerHolds, hard.playerHolds);
        // A floor for the easy chart, so that thinning the notes out cannot leave the player with
        // almost nothing to do.
        EXPECT_GT(easy.playerNotes, 20);
        // The opponent sings the same in every chart.
        EXPECT_EQ(easy.opponentCues, hard.opponentCues);
    }
}

TEST(Songs, WeeksGrowHarder) {
    // The average notes per second of the hard charts rises week by week.
    double perWeek[6] = {}, count[6] = {};
    for (const auto& song : ShippedSongs()) {
        ChartFigures hard = Figures(Read(song, Difficulty::Hard));
        // Each song adds its own rate, so a long song weighs no more than a short one. A track of
        // 91 seconds with 270 hard notes adds 270 / 90 = 3.
        perWeek[song.desc.week] += hard.playerNotes / (song.LengthSeconds() - 1.0);
        count[song.desc.week] += 1;
    }
    // A week without songs would be 0 / 0, which is not a number; comparisons with it are false,
    // so the test fails instead of skipping the week.
    for (int w = 1; w < 6; ++w) EXPECT_GT(perWeek[w] / count[w], perWeek[w - 1] / count[w - 1]) << "week " << w;
}

TEST(Songs, LanesFollowTheMelody) {
    // Lanes by height: down lowest, then left, right, up.
    auto height = [](int lane) { return lane == 1 ? 0 : lane == 0 ? 1 : lane == 3 ? 2 : 3; };
    for (const auto& song : ShippedSongs()) {
        SCOPED_TRACE(song.desc.id);
        int lanesUsed[4] = {};
        for (size_t i = 1; i < song.melody.size(); ++i) {
            const auto& a = song.melody[i - 1];
            const auto& b = song.melody[i];
            // Counted before the phrase check, so a note that opens a phrase still counts as a use
            // of its lane.
            ++lanesUsed[b.lane];
            // Pitch is compared only within a phrase: the same singer, with starts no more than
            // four beats, one bar, apart.
            if (a.player != b.player || b.beat - a.beat > 4) continue;  // a new phrase starts afresh
            int ha = height(a.lane), hb = height(b.lane);
            // A rise must move to a higher lane unless the note before was already in the top one.
            // From left, height 1, a higher note has to go right or up; from up, height 3, there
            // is nowhere higher, so any lane passes. Falls mirror this at the bottom.
            if (b.midi > a.midi) { EXPECT_TRUE(hb > ha || ha == 3) << "rise at beat " << b.beat; }
            if (b.midi < a.midi) { EXPECT_TRUE(hb < ha || ha == 0) << "fall at beat " << b.beat; }
            if (b.midi == a.midi) { EXPECT_EQ(hb, ha) << "repeat at beat " << b.beat; }
        }
        for (int lane = 0; lane < 4; ++lane) EXPECT_GT(lanesUsed[lane], 0) << "lane " << lane << " never used";
    }
}

TEST(Songs, DescriptionFaultsAreNamed) {
    // Each text has one fault, and the message must name it. The id is used as a folder name for
    // the charts, so "../x" is refused. In the last row tempo and bars are each accepted alone,
    // but 231 bars are 924 beats, which at 41 a minute last about 1352 seconds, over the 1200
    // allowed.
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {"not json", "not JSON"},
        {"[]", "not a JSON object"},
        {R"({"name":"A","week":1,"tempo":120,"bars":32})", "missing \"id\""},
        {R"({"id":"a","name":"A","week":1,"tempo":"fast","bars":32})", "\"tempo\" is not a whole number"},
        {R"({"id":"a","name":"A","week":1,"tempo":20,"bars":32})", "\"tempo\" must be between"},
        {R"({"id":"../x","name":"A","week":1,"tempo":120,"bars":32})", "plain folder name"},
        {R"({"id":"a","name":"A","week":9,"tempo":120,"bars":32})", "\"week\""},
        {R"({"id":"a","name":"A","week":1,"tempo":120,"bars":32,"style":"polka"})", "unknown \"style\""},
        {R"({"id":"a","name":"A","week":0,"tempo":41,"bars":231})", "more than a track may (20 minutes)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(songgen::ParseDescription(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.json << " gave: " << error;
    }
    // Unknown keys are passed over, and style may be left out. The error pointer may be left out
    // too.
    EXPECT_TRUE(songgen::ParseDescription(R"({"id":"a","name":"A","week":1,"tempo":120,"bars":32,"extra":[1]})"));
}

}  // namespace
