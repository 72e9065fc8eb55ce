// From a description to note events: the song's form (intro, call and answer
// pairs, outro), its chords, drums and bass, and the sung melody whose notes
// become the chart entries.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "songgen/Song.h"
#include "songgen/Style.h"

namespace songgen {
namespace {

// A small deterministic generator: the same description always gives the same song.
class Rng {
public:
    // The state starts from the seed alone, so a song depends on the number and order of the
    // draws: adding, removing or moving one changes everything drawn after it.
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, which gives 0
    // up to but not including 1.
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // A chance of 1 or more therefore succeeds every time and 0 or less fails every time, yet a
    // number is still drawn.
    bool Chance(double p) { return Uniform() < p; }
    // With n of 0 or less the result is 0 and nothing is drawn.
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint64_t(n)); }

private:
    std::uint64_t state_;
};

// The two scales are separate because chords stack every second note of a seven-note scale, while
// the melody may use just five notes.
struct Scale {
    std::vector<int> melody;   // semitones of the melody's scale
    std::vector<int> harmony;  // seven-note scale the chords are built on
};

// A name not listed here falls back to major for both scales.
Scale ScaleNamed(const std::string& name) {
    const std::vector<int> major{0, 2, 4, 5, 7, 9, 11};
    if (name == "minor") return {{0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 8, 10}};
    if (name == "dorian") return {{0, 2, 3, 5, 7, 9, 10}, {0, 2, 3, 5, 7, 9, 10}};
    if (name == "phrygian") return {{0, 1, 3, 5, 7, 8, 10}, {0, 1, 3, 5, 7, 8, 10}};
    if (name == "mixolydian") return {{0, 2, 4, 5, 7, 9, 10}, {0, 2, 4, 5, 7, 9, 10}};
    if (name == "harmonic") return {{0, 2, 3, 5, 7, 8, 11}, {0, 2, 3, 5, 7, 8, 11}};
    if (name == "pentatonic") return {{0, 2, 4, 7, 9}, major};
    if (name == "minorpentatonic") return {{0, 3, 5, 7, 10}, {0, 2, 3, 5, 7, 8, 10}};
    return {major, major};
}

// Degree 0 is the tonic, and degrees beyond the scale carry into other octaves. The division
// rounds down for negative degrees so that the index stays inside the scale: with seven notes,
// degree -1 gives octave -1 and index 6, the scale's last note an octave lower.
int DegreeToMidi(const std::vector<int>& scale, int tonic, int degree) {
    int n = int(scale.size());
    int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    int index = degree - octave * n;
    return tonic + 12 * octave + scale[index];
}

// One 16th step of a phrase. Assigning {true, level} also resets the hold, accent and pitch, so
// those are filled in after the rhythm is settled.
struct Slot {
    bool on = false;
    int level = 0;
    bool held = false;
    double holdBeats = 0;
    bool accent = false;
    int degree = 0;
    int vowel = 0;
};

// The level is what the charts filter on: easy keeps the player's notes of level 0, normal up to 1
// and hard up to 2.
int StepLevel(int stepInBar) {
    if (stepInBar % 8 == 0) return 0;  // beats 1 and 3
    if (stepInBar % 2 == 0) return 1;  // beats 2 and 4, the off-beat 8ths
    return 2;                          // 16ths
}

class Composer {
public:
    // The description is held by reference and must outlive the composer.
    Composer(const SongDescription& d) : desc_(d), style_(FindStyle(d.style)), scale_(ScaleNamed(d.scale)), rng_(d.seed) {
        static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        static const char* flats[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
        // A key that matches neither spelling is taken as C.
        int pc = 0;
        for (int i = 0; i < 12; ++i)
            if (d.key == names[i] || d.key == flats[i]) pc = i;
        tonic_ = 60 + pc;
        // The tonic ends up between 55 and 66: G is 67 and drops to 55, while F# at 66 stays.
        if (tonic_ > 66) tonic_ -= 12;  // keep the melody in a singable middle range
    }

    Composition Run() {
        Composition song;
        song.desc = desc_;
        const int P = style_.phraseBars;
        // For 16 bars and phrases of 2, the intro takes 1 bar, (16 - 1 - 1) / 4 gives 3 pairs over
        // bars 1 to 12, and bars 13 to 15 are left to the outro. SongBars makes room for the one
        // pair that is forced when the division gives 0.
        song.bars = SongBars(desc_);
        const int intro = song.bars >= 24 ? 2 : 1;
        const int pairs = std::max(1, (song.bars - intro - 1) / (2 * P));
        song.playerBar.assign(song.bars, false);
        for (int k = 0; k < pairs; ++k)
            for (int b = 0; b < P; ++b) song.playerBar[intro + k * 2 * P + P + b] = true;

        const auto& progs = style_.progressions;
        // Chords, one per bar, progression changing every pair.
        std::vector<int> barDegree(song.bars);
        for (int bar = 0; bar < song.bars; ++bar) {
            // Outro bars would count as a further pair, so they are held to the last one.
            int pair = bar < intro ? 0 : std::min((bar - intro) / (2 * P), pairs - 1);
            // The seed shifts which progression the first pair gets; later pairs move on from
            // there and wrap round.
            const auto& prog = progs[(pair + desc_.seed) % progs.size()];
            int inPair = bar < intro ? bar : (bar - intro) % (2 * P);
            // Taking the bar modulo the phrase length gives the answer the same chords as its
            // call, bar for bar.
            int degree = prog[(inPair % P) % prog.size()];
            if (bar >= intro + pairs * 2 * P) degree = 0;  // the outro rests on the tonic
            barDegree[bar] = degree;
            ChordEvent chord;
            chord.beat = bar * 4.0;
            chord.beats = 4.0;
            // A triad from every second degree of the harmony scale, an octave below the melody's
            // tonic. Pads also get degree + 7, which is the root an octave up.
            for (int t = 0; t < 3; ++t) chord.midi.push_back(DegreeToMidi(scale_.harmony, tonic_ - 12, degree + 2 * t));
            if (style_.chordMode == ChordMode::Pad) chord.midi.push_back(DegreeToMidi(scale_.harmony, tonic_ - 12, degree + 7));
            chord.bassMidi = DegreeToMidi(scale_.harmony, tonic_ - 24, degree);
            while (chord.bassMidi > 43) chord.bassMidi -= 12;
            song.chords.push_back(chord);
        }
        // IsChordTone reads this copy, so it has to be set before any phrase is made.
        barDegree_ = barDegree;

        // Needs the chords of every bar, and draws no random numbers, so it leaves the melody's
        // sequence untouched.
        MakeDrumsAndBass(song, intro, pairs);

        // The melody: each pair is a call (opponent) and its answer (player).
        for (int k = 0; k < pairs; ++k) {
            int callBar = intro + k * 2 * P;
            // Runs from 0 at the first pair to 1 at the last; a single pair stays at 0 and avoids
            // dividing by zero.
            double progress = pairs > 1 ? double(k) / (pairs - 1) : 0.0;
            // The call is emitted before its answer, which keeps song.melody in beat order. The
            // chart writer relies on that order when it sorts notes into bars and when it spots a
            // new phrase by the change of singer.
            std::vector<Slot> call = MakeCall(callBar, P, progress);
            std::vector<Slot> answer = MakeAnswer(call, callBar + P, P);
            Emit(song, call, callBar, false);
            Emit(song, answer, callBar + P, true);
        }
        return song;
    }

private:
    const SongDescription& desc_;
    const Style& style_;
    Scale scale_;
    Rng rng_;
    int tonic_ = 60;
    std::vector<int> barDegree_;

    // Compares pitch classes, since the melody and harmony scales may number their degrees
    // differently. The second remainder brings negative differences into 0 to 11.
    bool IsChordTone(int degree, int bar) const {
        int midi = DegreeToMidi(scale_.melody, tonic_, degree);
        int root = barDegree_[bar];
        for (int t = 0; t < 3; ++t) {
            int tone = DegreeToMidi(scale_.harmony, tonic_, root + 2 * t);
            if (((midi - tone) % 12 + 12) % 12 == 0) return true;
        }
        return false;
    }

    // Searches outward up to three degrees, the lower side first on a tie, and stays in the
    // melody's range. If no chord tone is found, the degree comes back unchanged.
    int NearestChordTone(int degree, int bar) const {
        for (int d = 0; d <= 3; ++d) {
            if (IsChordTone(degree - d, bar) && degree - d >= MinDegree()) return degree - d;
            if (IsChordTone(degree + d, bar) && degree + d <= MaxDegree()) return degree + d;
        }
        return degree;
    }

    int MinDegree() const { return -2; }
    // The range grows with the scale: up to degree 10 with seven notes, up to 8 with five.
    int MaxDegree() const { return int(scale_.melody.size()) + 3; }

    // Moves by a weighted random step in which single steps are the likeliest and leaps are rare.
    // A fast note may not repeat the last pitch, so the zero step leaves both the total and the
    // pick. A step past the range turns back: from degree -2, a step of -1 leads to -1.
    int Walk(int degree, bool fast) {
        static const int steps[] = {-2, -1, 0, 1, 2, -3, 3, -4, 4};
        static const double weights[] = {1.0, 3.0, 1.2, 3.0, 1.0, 0.35, 0.35, 0.2, 0.2};
        double total = 0;
        for (int i = 0; i < 9; ++i)
            if (!(fast && steps[i] == 0)) total += weights[i];
        double pick = rng_.Uniform() * total;
        // Stands if rounding leaves a trace of pick after the last weight.
        int step = 1;
        for (int i = 0; i < 9; ++i) {
            if (fast && steps[i] == 0) continue;
            pick -= weights[i];
            if (pick <= 0) {
                step = steps[i];
                break;
            }
        }
        int next = degree + step;
        if (next < MinDegree()) next = degree + std::abs(step);
        if (next > MaxDegree()) next = degree - std::abs(step);
        return std::clamp(next, MinDegree(), MaxDegree());
    }

    // The order of the passes matters: the rhythm comes first, holds and the ending then clear
    // steps, and accents and pitches go to the notes that remain.
    std::vector<Slot> MakeCall(int firstBar, int P, double progress) {
        const int steps = 16 * P;
        std::vector<Slot> slots(steps);
        double busy = 0.85 + 0.3 * progress;  // later pairs get busier
        int run16 = 0;
        for (int s = 0; s < steps; ++s) {
            int pos = s % 16;
            int level = StepLevel(pos);
            double p = pos % 4 == 0 ? style_.pBeat : (pos % 2 == 0 ? style_.p8 * busy : style_.p16 * busy);
            // The phrase's first step is certain to sound, which the later passes rely on for a
            // starting pitch.
            if (s == 0) p = 1;
            bool on = rng_.Chance(p);
            if (level == 2) {
                // The counter changes on the odd steps alone, so the notes between them don't
                // break a run. The 16th that would exceed the limit is left out and the count
                // starts again.
                if (on && run16 >= style_.maxRun16) on = false;
                run16 = on ? run16 + 1 : 0;
                // Level 2 falls on odd steps, so s - 1 is in range.
                if (on && !slots[s - 1].on) slots[s - 1] = {true, StepLevel((s - 1) % 16)};  // a 16th leans on its 8th
            }
            if (on) slots[s] = {true, level};
        }
        // Holds on some beats: the voice sustains, the steps under it stay empty.
        for (int s = 0; s < steps - 8; s += 4) {
            if (!slots[s].on || !rng_.Chance(style_.pHold)) continue;
            static const double lengths[] = {1.0, 1.5, 2.0, 3.0};
            double beats = lengths[rng_.Below(4)];
            // In 16th steps: 1.5 beats make 6.
            int span = int(beats * 4);
            // Keeps the hold and the two empty steps after it clear of the ending. With 32 steps
            // the limit is 23: a 6-step hold at step 12 reaches 20 and fits, but at 16 it reaches
            // 24 and is dropped.
            if (s + span + 2 > steps - 9) continue;
            slots[s].held = true;
            slots[s].holdBeats = beats;
            // Beats 2 and 4 start at level 1; lowering them to 0 lets a hold pass the level filter
            // of every difficulty.
            slots[s].level = 0;
            // Clearing the steps also stops a later pass of this loop from starting a second hold
            // under this one.
            for (int t = s + 1; t < s + span + 2 && t < steps; ++t) slots[t] = {};
        }
        // The phrase ends on a long note in the second half of its last bar.
        int last = steps - 8;
        // Clears one step before the ending too, so no 16th runs straight into it.
        for (int t = last - 1; t < steps; ++t) slots[t] = {};
        // Starts on beat 3 of the last bar and lasts 6 of the 8 steps left, leaving half a beat of
        // silence before the next phrase.
        slots[last] = {true, 0, true, 1.5};
        // Accents.
        for (int s = 0; s < steps; s += 4)
            if (slots[s].on && (s == 0 || rng_.Chance(style_.pAccent))) slots[s].accent = true;

        // Pitches.
        int degree = NearestChordTone(rng_.Below(5), firstBar);
        // Far enough back that the first note doesn't count as fast.
        int prevStep = -16;
        for (int s = 0; s < steps; ++s) {
            if (!slots[s].on) continue;
            int bar = firstBar + s / 16;
            bool fast = s - prevStep < 4;
            if (s > 0) degree = Walk(degree, fast);
            // Notes on beats 1 and 3 are pulled onto the bar's chord; the others may pass through
            // any degree.
            if (s % 8 == 0 && !IsChordTone(degree, bar)) degree = NearestChordTone(degree, bar);
            slots[s].degree = degree;
            slots[s].vowel = slots[s].held ? (rng_.Chance(0.5) ? 0 : 3) : rng_.Below(5);
            prevStep = s;
        }
        slots[last].degree = NearestChordTone(slots[last].degree, firstBar + P - 1);
        return slots;
    }

    // The answer keeps the call's rhythm and shape, moved in pitch, with a few
    // notes changed and a new ending that comes home to the tonic.
    std::vector<Slot> MakeAnswer(const std::vector<Slot>& call, int firstBar, int P) {
        std::vector<Slot> slots = call;
        const int steps = int(slots.size());
        static const int shifts[] = {0, 1, 2, -1, 0};
        // Two of the five entries are 0, so an unmoved answer is the likeliest.
        int shift = shifts[rng_.Below(5)];
        // Drops apply to the off-beat 8ths, steps 2, 6, 10 and 14 of a bar. The draw comes before
        // the s % 4 test, so beats 2 and 4 use up a number as well, and swapping the tests would
        // change the songs.
        for (int s = 0; s < steps; ++s) {
            if (!slots[s].on) continue;
            // Drop or add a few off-beat notes.
            if (slots[s].level == 1 && !slots[s].held && rng_.Chance(0.12) && s % 4 != 0) slots[s] = {};
        }
        // Reaches two steps past each hold, the same gap that MakeCall cleared, so that added
        // notes don't fill it.
        std::vector<bool> covered(steps, false);  // under a held note
        for (int s = 0; s < steps; ++s)
            if (slots[s].on && slots[s].held)
                for (int t = s; t < std::min(steps, s + int(slots[s].holdBeats * 4) + 2); ++t) covered[t] = true;
        // Tries the off-beat 8th of each beat and stops short of the final long note.
        for (int s = 2; s < steps - 9; s += 4) {
            if (!slots[s].on && !slots[s - 1].on && !slots[s + 1].on && !covered[s] && rng_.Chance(0.15 * style_.p8 + 0.05))
                slots[s] = {true, 1};
        }
        int prev = slots[0].degree + shift;
        int prevStep = -16;
        for (int s = 0; s < steps; ++s) {
            if (!slots[s].on) continue;
            int bar = firstBar + s / 16;
            int d;
            // In the first half the call's notes return, shifted; the second half and the added
            // notes walk on from the previous pitch.
            if (call[s].on && s < steps / 2)
                d = call[s].degree + shift;
            else
                d = Walk(prev, s - prevStep < 4);
            // Shifting or walking can still land a fast note on the previous pitch, so it is
            // nudged one degree up, or down at the top of the range.
            if (s - prevStep < 4 && d == prev) d = prev + (prev < MaxDegree() ? 1 : -1);
            d = std::clamp(d, MinDegree(), MaxDegree());
            if (s % 8 == 0 && !IsChordTone(d, bar)) d = NearestChordTone(d, bar);
            slots[s].degree = d;
            // Notes kept from the call keep its vowel; added ones need their own.
            if (!call[s].on) slots[s].vowel = rng_.Below(5);
            prev = d;
            prevStep = s;
        }
        int last = steps - 8;
        // Picks the tonic's octave nearest to where the line has arrived, leaning low: with seven
        // notes, an ending at degree 10 goes to 7, while 9 goes to 0. If the last bar's chord
        // lacks the tonic, its nearest chord tone is used instead.
        int home = 0;
        while (home + int(scale_.melody.size()) <= slots[last].degree - 3) home += int(scale_.melody.size());
        slots[last].degree = IsChordTone(home, firstBar + P - 1) ? home : NearestChordTone(home, firstBar + P - 1);
        return slots;
    }

    void Emit(Composition& song, const std::vector<Slot>& slots, int firstBar, bool player) {
        const int steps = int(slots.size());
        std::vector<int> on;
        for (int s = 0; s < steps; ++s)
            if (slots[s].on) on.push_back(s);
        if (on.empty()) return;
        // Lanes follow the contour: the first note by its height in the phrase,
        // then one lane up or down for each rise or fall (two for a leap).
        int lo = 1 << 30, hi = -(1 << 30);
        for (int s : on) {
            lo = std::min(lo, slots[s].degree);
            hi = std::max(hi, slots[s].degree);
        }
        // Splits the phrase's own range into four bins: with degrees 0 to 6, degree 2 gives 2 * 4
        // / 7 = 1 and degree 6 gives 3. A phrase on a single pitch sits in bin 1.
        auto heightBin = [&](int degree) { return hi > lo ? (degree - lo) * 4 / (hi - lo + 1) : 1; };
        int pos = heightBin(slots[on[0]].degree);
        int prevMidi = 0;
        for (size_t i = 0; i < on.size(); ++i) {
            const Slot& slot = slots[on[i]];
            MelodyNote n;
            n.beat = firstBar * 4.0 + on[i] * 0.25;
            // The last note may reach to the end of the phrase.
            double toNext = (i + 1 < on.size() ? on[i + 1] : steps) * 0.25 - on[i] * 0.25;
            // An unheld note is cut to 0.6375 beats at most (0.75 * 0.85). That still passes the
            // 0.6 threshold of the hard charts outside the tutorial, so changing either factor
            // changes which notes become holds there.
            n.sungBeats = slot.held ? slot.holdBeats : std::min(toNext, 0.75) * 0.85;
            n.midi = DegreeToMidi(scale_.melody, tonic_, slot.degree);
            if (i > 0) {
                // The lane of the note's height, moved if needed so that a rise
                // goes to a higher lane and a fall to a lower one.
                int d = n.midi - prevMidi;
                int target = heightBin(slot.degree);
                // A rise within the same bin still moves one lane up, from 2 to 3 for example; at
                // lane height 3 it can go no further and stays.
                if (d > 0 && target <= pos) target = std::min(3, pos + 1);
                if (d < 0 && target >= pos) target = std::max(0, pos - 1);
                if (d == 0) target = pos;
                pos = target;
            }
            prevMidi = n.midi;
            n.lane = kLaneByHeight[pos];
            // The plain bin, without the contour's correction: opponent notes use the lane above,
            // while the player's are planned again from this height.
            n.height = heightBin(slot.degree);
            n.level = slot.level;
            n.player = player;
            n.accent = slot.accent;
            n.vowel = slot.vowel;
            song.melody.push_back(n);
        }
    }

    // Walks the bars on a grid of 16 steps, one pattern character each, so the patterns are read
    // at positions 0 to 15.
    void MakeDrumsAndBass(Composition& song, int intro, int pairs) {
        const int P = style_.phraseBars;
        const int bodyEnd = intro + pairs * 2 * P;
        for (int bar = 0; bar < song.bars; ++bar) {
            bool isIntro = bar < intro;
            bool isOutro = bar >= bodyEnd;
            // The last bar of each pair: with a 1-bar intro and 2-bar phrases, bars 4, 8 and so
            // on.
            bool fill = !isIntro && !isOutro && (bar - intro) % (2 * P) == 2 * P - 1;
            double base = bar * 4.0;
            if (isOutro) {
                // The first outro bar gets one closing hit and a long bass note; later ones add no
                // drums, bass or stabs.
                if (bar == bodyEnd) {
                    song.drums.push_back({DrumHit::Kick, base, 1});
                    song.drums.push_back({DrumHit::OpenHat, base, 0.8f});
                    song.bass.push_back({base, 3.5, song.chords[bar].bassMidi});
                }
                continue;
            }
            const char* snare = fill ? style_.fillSnare : style_.snare;
            for (int s = 0; s < 16; ++s) {
                double beat = base + s * 0.25;
                // Swing delays the odd 16ths, and the hat alone uses it; kick and snare stay on
                // the grid.
                double swung = beat + ((s % 2 == 1) ? style_.swing * 0.25 : 0.0);
                auto vel = [](char c) { return c == 'x' ? 1.0f : 0.55f; };
                if (style_.kick[s] != '.') song.drums.push_back({DrumHit::Kick, beat, vel(style_.kick[s])});
                if (!isIntro || bar == intro - 1) {
                    // In the styles that clap on beats 2 and 4, the last beat of a fill stays on
                    // the snare.
                    if (snare[s] != '.') song.drums.push_back({fill && s >= 12 ? DrumHit::Snare : (desc_.style == "funk" || desc_.style == "bounce") && s % 8 == 4 ? DrumHit::Clap : DrumHit::Snare, beat, vel(snare[s])});
                }
                if (style_.hat[s] != '.') song.drums.push_back({DrumHit::Hat, swung, vel(style_.hat[s]) * (isIntro ? 0.6f : 1.0f)});
                if (s == 0 && !isIntro && (bar - intro) % (2 * P) == 0) song.drums.push_back({DrumHit::OpenHat, beat, 0.7f});
            }
            // Bass line.
            if (isIntro && bar < intro - 1) continue;
            const char* pattern = style_.bass;
            int root = song.chords[bar].bassMidi;
            for (int s = 0; s < 16; ++s) {
                // A dash lengthens the note before it, so it starts nothing itself. A letter with
                // three dashes lasts 4 * 0.25 * 0.9 = 0.9 beats, the last tenth being a gap before
                // the next note.
                char c = pattern[s];
                if (c == '.' || c == '-') continue;
                int len = 1;
                while (s + len < 16 && pattern[s + len] == '-') ++len;
                // F plays a fifth above the root and O an octave; other characters play the root.
                int midi = root + (c == 'F' ? 7 : c == 'O' ? 12 : 0);
                song.bass.push_back({base + s * 0.25, len * 0.25 * 0.9, midi});
            }
            // Stabs and arpeggios.
            const ChordEvent& chord = song.chords[bar];
            // Pads add nothing here: their notes are already in song.chords.
            if (style_.chordMode == ChordMode::Stabs) {
                for (int s = 0; s < 16; ++s)
                    if (style_.stabs[s] == 'x') song.stabs.push_back({base + s * 0.25, 0.2, chord.midi, 0});
            } else if (style_.chordMode == ChordMode::Arp) {
                // Up and down the chord in six steps, where index 3 is the root an octave above
                // index 0. The cycle restarts with each bar, so step 15 lands on that top note.
                static const int order[] = {0, 1, 2, 3, 2, 1};
                for (int s = 0; s < 16; ++s) {
                    int i = order[s % 6];
                    int midi = i < 3 ? chord.midi[i] + 12 : chord.midi[0] + 24;
                    song.stabs.push_back({base + s * 0.25, 0.22, {midi}, 0});
                }
            }
        }
    }
};

}  // namespace

// The composer lasts just for this statement, so its reference to desc stays valid throughout.
Composition Compose(const SongDescription& desc) { return Composer(desc).Run(); }

// Run and TrackSeconds both take the length from here, which keeps the track's duration in step
// with the bars composed. A request for 6 bars with 4-bar phrases becomes 10.
int SongBars(const SongDescription& desc) {
    // Room for the intro bar, one call and its answer, and the outro bar.
    return std::max({desc.bars, 8, 2 * FindStyle(desc.style).phraseBars + 2});
}

double TrackSeconds(const SongDescription& desc) { return TrackSeconds(SongBars(desc), desc.tempo); }

const char* DifficultyFile(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "easy";
        case Difficulty::Hard: return "hard";
        default: return "normal";
    }
}

// A week outside 0 to 5 gets the name at index 1.
const char* OpponentName(int week) {
    static const char* names[] = {"coach", "skipper", "velvet", "wisp", "racer", "tempest"};
    return names[(week >= 0 && week <= 5) ? week : 1];
}

}  // namespace songgen
