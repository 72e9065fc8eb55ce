// A played note leaves the scene: hit, missed or held, a note that is done
// is released, so the notes alive at any moment are those on their way down
// however long the song runs. Counted by objects, never by time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LaneRig.h"

namespace {

using lanetest::LaneRig;

// Every object under the notes' parent that is not being torn down, shown
// or hidden alike.
int LiveNotes(const LaneRig& rig) { return static_cast<int>(rig.Notes().size()); }

struct LongSongCase {
    const char* name;
    // Whether the player presses the n-th note (on time).
    bool (*pressed)(int n);
    // Every n-th note is a hold note of this length (ms); 0: taps only.
    int holdEvery;
    float holdMs;
};

const LongSongCase kLongSongs[] = {
    {"every note hit", [](int) { return true; }, 0, 0},
    {"every note missed", [](int) { return false; }, 0, 0},
    {"every other note hit", [](int n) { return n % 2 == 0; }, 0, 0},
    {"holds among taps, all hit", [](int) { return true; }, 7, 150},
};

TEST(NoteRelease, LiveNotesStayBoundedOverALongSong) {
    // 8 notes a second over the lanes in turn (each lane every 0.5 s), for
    // 150 s of song: 1200 notes, of which about 16 are on their way down at
    // any moment (1.96 s from the spawn row to the receptor).
    constexpr int kNotes = 1200;
    constexpr double kStep = 0.125;
    constexpr int kBound = 40;
    for (const LongSongCase& c : kLongSongs) {
        SCOPED_TRACE(c.name);
        LaneRig rig;
        auto hold = [&](int n) { return c.holdEvery > 0 && n % c.holdEvery == 3 ? c.holdMs : 0.0f; };
        std::vector<std::vector<float>> entries;
        for (int n = 0; n < kNotes; ++n) entries.push_back({float((2.0 + n * kStep) * 1000), float(n % 4), hold(n)});
        rig.PlayNotes(entries);
        int expectHits = 0;
        for (int n = 0; n < kNotes; ++n)
            if (c.pressed(n)) {
                rig.Press(n % 4, 2.0 + n * kStep, hold(n) > 0 ? hold(n) * 0.001 + 0.02 : 0.05);
                ++expectHits;
            }
        int most = 0;
        for (double t = 1; t <= 2.0 + kNotes * kStep + 3; t += 1) {
            rig.RunTo(t);
            most = std::max(most, LiveNotes(rig));
        }
        EXPECT_EQ(rig.notesMade, kNotes);
        EXPECT_EQ(rig.gm->totalClicked, expectHits) << "the presses played the notes they were aimed at";
        EXPECT_LE(most, kBound) << "notes alive at once over the song";
        EXPECT_EQ(LiveNotes(rig), 0) << "after the last note is done";
    }
}

// A hit tap note is gone once its frame ends, not only hidden; what the lane
// says of the next press does not change by it.
TEST(NoteRelease, AHitTapNoteIsReleasedAtTheEndOfItsFrame) {
    LaneRig rig;
    rig.PlayNotes({{2500, 1, 0}, {3500, 1, 0}});
    rig.KeyDown(1, 2.5);
    rig.KeyUp(1, 2.55);
    rig.RunTo(2.52);
    EXPECT_EQ(rig.gm->totalClicked, 1);
    EXPECT_EQ(rig.Receptor(1).LastNote(), nullptr) << "the hit note is released";
    EXPECT_EQ(LiveNotes(rig), 1) << "only the next note is left";
    // A second press in the same window finds no note and changes nothing
    // the hidden note would have changed.
    rig.Press(1, 2.6);
    rig.RunTo(2.62);
    EXPECT_EQ(rig.gm->totalClicked, 2) << "the window is still open: a second hit, as before";
    rig.Press(1, 3.5);
    rig.RunTo(3.52);
    EXPECT_EQ(rig.gm->totalClicked, 3);
    EXPECT_EQ(rig.gm->perfectShot, 3) << "the second press is named by the lane's last zone, as before";
}

}  // namespace
