#pragma once
// What a song's play adds up to, for the end panels: accuracy, the longest
// run of hits, how early or late the hits were on average, and the
// personal best per song and difficulty, kept in the store.
//
// Accuracy weighs every hit by its rating (perfect 1, good 0.65, bad 0.3)
// over every note judged: hits, presses that found no note, and notes that
// passed their receptor unhit. A miss or an unhit note ends the run.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

struct SongStats {
    int perfect = 0, good = 0, bad = 0, misses = 0, notesPassed = 0;
    int combo = 0, longestCombo = 0;
    double errorSum = 0;  // seconds, over the hits with a known error
    int errorCount = 0;

    void Hit(const std::string& judgement, bool hasError, double errorSeconds);
    void Miss();
    void NotePassed();
    // A note counted as passed was hit after all (a press read after its
    // window had closed, made while it was open).
    void PassedNoteHit() {
        if (notesPassed > 0) --notesPassed;
    }
    // Hundredths of a percent, 0 to 10000 (10000 before anything was judged).
    int AccuracyHundredths() const;
    // Milliseconds, negative early; 0 without hits.
    double MeanErrorMs() const;
};

// "97.52 %"
std::string AccuracyText(int hundredths);
// "+3 ms LATE", "-12 ms EARLY", "ON THE BEAT"
std::string MeanErrorText(double ms);

class SongSummary : public engine::Component {
public:
    SongStats stats;
    // The end panels' lines (either may be missing).
    engine::Ref<engine::UiText> statsTxt_win, bestTxt_win, statsTxt_lose, bestTxt_lose;

    // Once the song is decided: fills the lines and keeps a new best.
    void Update() override;
    bool Shown() const { return shown_; }

    // The summary of the scene's game manager (null when there is none).
    static SongSummary* Current();

private:
    bool shown_ = false;
    void Show();
};

}  // namespace game
