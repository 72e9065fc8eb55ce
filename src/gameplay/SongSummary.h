#pragma once
// What a song's play adds up to, for the end panels: accuracy, the longest
// run of hits, how early or late the hits were on average, and the
// personal best per song and difficulty, kept in the store.
//
// Accuracy weighs every hit by its rating (perfect 1, good 0.65, bad 0.3)
// over every note judged: hits, presses that found no note, and notes that
// passed their receptor unhit. A miss or an unhit note ends the run.
//
// Points run up while the song plays: 300 a perfect, 200 a good, 100 a bad,
// nothing for a miss. The grade reads the accuracy: SS at 100.00 %, S from
// 95.00 %, A from 90.00 %, B from 80.00 %, C from 70.00 %, D below.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

struct SongStats {
    int perfect = 0, good = 0, bad = 0, misses = 0, notesPassed = 0;
    int combo = 0, longestCombo = 0;
    int points = 0;
    // Hits pressed more than 10 ms before (early) or after (late) the beat.
    int early = 0, late = 0;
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
    int Hits() const { return perfect + good + bad; }

    static constexpr int kPerfectPoints = 300, kGoodPoints = 200, kBadPoints = 100;
    static constexpr double kOnTheBeatSeconds = 0.010;
};

// "SS", "S", "A", "B", "C" or "D" for an accuracy in hundredths of a percent.
const char* Grade(int accuracyHundredths);

// "97.52 %"
std::string AccuracyText(int hundredths);
// "+3 ms LATE", "-12 ms EARLY", "ON THE BEAT"
std::string MeanErrorText(double ms);
// The end panels' lines: "ACCURACY 97.52 %   MAX COMBO 45" and
// "EARLY 3   LATE 2   +3 ms LATE" (the mean error only once a hit has one).
std::string StatsLine(const SongStats& stats);
std::string TimingLine(const SongStats& stats);

class SongSummary : public engine::Component {
public:
    SongStats stats;
    // The end panels' lines (either may be missing).
    engine::Ref<engine::UiText> statsTxt_win, bestTxt_win, statsTxt_lose, bestTxt_lose;
    engine::Ref<engine::UiText> gradeTxt_win, timingTxt_win, gradeTxt_lose, timingTxt_lose;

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
