/*
 * Tallies the judgements of a song and writes the result texts when it ends. Hit, Miss and
 * NotePassed feed SongStats; Update waits for the game manager's stopGame, then Show runs once,
 * turns the tallies into text and offers the accuracy as a personal best.
 */
#include "gameplay/SongSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/PlayerSettings.h"
#include "data/SongReader.h"
#include "engine/Store.h"
#include "gameplay/GameManager.h"

namespace game {

void SongStats::Hit(const std::string& judgement, bool hasError, double errorSeconds) {
    if (judgement == "perfect") {
        ++perfect;
        points += kPerfectPoints;
    } else if (judgement == "good") {
        ++good;
        points += kGoodPoints;
    } else {
        // Anything but "perfect" and "good" lands here, and it still extends the combo.
        ++bad;
        points += kBadPoints;
    }
    longestCombo = std::max(longestCombo, ++combo);
    if (hasError) {
        // The sum takes in hits inside the on-the-beat window too, so the mean covers every timed
        // hit while early and late count only those outside it.
        errorSum += errorSeconds;
        ++errorCount;
        if (errorSeconds < -kOnTheBeatSeconds) ++early;
        else if (errorSeconds > kOnTheBeatSeconds) ++late;
    }
}

void SongStats::Miss() {
    ++misses;
    combo = 0;
}

void SongStats::NotePassed() {
    ++notesPassed;
    combo = 0;
}

// Misses and passed notes add no weight but enlarge the divisor. 8 perfect, 1 good and 1 miss
// weigh 8.65 out of 10, giving 8650, shown as "86.50 %" and graded B.
int SongStats::AccuracyHundredths() const {
    const int judged = perfect + good + bad + misses + notesPassed;
    if (judged == 0) return 10000;
    const double weight = perfect + 0.65 * good + 0.3 * bad;
    return std::clamp(static_cast<int>(std::lround(10000.0 * weight / judged)), 0, 10000);
}

double SongStats::MeanErrorMs() const { return errorCount ? 1000.0 * errorSum / errorCount : 0.0; }

std::string AccuracyText(int hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d %%", hundredths / 100, hundredths % 100);
    return buf;
}

std::string MeanErrorText(double ms) {
    const long rounded = std::lround(ms);
    // Tested after rounding, so a mean of 0.4 ms does not read as "+0 ms LATE".
    if (rounded == 0) return "ON THE BEAT";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+ld ms %s", rounded, rounded < 0 ? "EARLY" : "LATE");
    return buf;
}

const char* Grade(int h) {
    if (h >= 10000) return "SS";
    if (h >= 9500) return "S";
    if (h >= 9000) return "A";
    if (h >= 8000) return "B";
    if (h >= 7000) return "C";
    return "D";
}

std::string StatsLine(const SongStats& stats) {
    return "ACCURACY " + AccuracyText(stats.AccuracyHundredths()) + "   MAX COMBO " +
           std::to_string(stats.longestCombo);
}

std::string TimingLine(const SongStats& stats) {
    std::string line = "EARLY " + std::to_string(stats.early) + "   LATE " + std::to_string(stats.late);
    if (stats.errorCount > 0) line += "   " + MeanErrorText(stats.MeanErrorMs());
    return line;
}

SongSummary* SongSummary::Current() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->songSummary.get() : nullptr;
}

void SongSummary::Update() {
    GameManager* gm = GameManager::instance.get();
    if (shown_ || !gm || !gm->stopGame) return;
    Show();
}

void SongSummary::Show() {
    shown_ = true;
    GameManager* gm = GameManager::instance.get();
    const int accuracy = stats.AccuracyHundredths();
    const std::string line = StatsLine(stats);
    const std::string timing = TimingLine(stats);
    const std::string grade = Grade(accuracy);
    std::string best;
    // With nothing judged the accuracy is a full 10000, so without this test an unplayed song
    // would be offered as a perfect best.
    const bool played = stats.perfect + stats.good + stats.bad + stats.misses > 0;
    if (gm && gm->songReader && gm->songReader->actualSong && played) {
        const std::string song = gm->songReader->actualSong->song;
        const int diff = engine::Store::GetInt("diff");
        // Read ahead of the offer, so that the text can name the earlier best; a negative value
        // means there was none.
        const int before = settings::ReadPersonalBest(song, diff);
        if (settings::OfferPersonalBest(song, diff, accuracy))
            best = before < 0 ? "FIRST BEST: " + AccuracyText(accuracy) : "NEW BEST! (was " + AccuracyText(before) + ")";
        else
            best = "BEST " + AccuracyText(before);
    }
    // The win and lose panels both get the texts, so Show need not know how the song was decided;
    // an unset text is skipped.
    for (auto* t : {statsTxt_win.get(), statsTxt_lose.get()})
        if (t) t->text = line;
    for (auto* t : {bestTxt_win.get(), bestTxt_lose.get()})
        if (t) t->text = best;
    for (auto* t : {gradeTxt_win.get(), gradeTxt_lose.get()})
        if (t) t->text = grade;
    for (auto* t : {timingTxt_win.get(), timingTxt_lose.get()})
        if (t) t->text = timing;
}

}  // namespace game
