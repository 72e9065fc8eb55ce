#pragma once
// What the chart maker hears in a song: its tempo and beat grid (every beat's
// time and the first downbeat), and its onsets, each with a strength, a pitch
// and how long it sounds. Made from the mono samples alone, the same on every
// run and machine: no clock, thread or locale enters it and every sum is
// taken in one fixed order.
//
// The detectors follow the methods published for the job: onsets are peaks
// of the spectral flux (the rise of the log spectrum from one frame to the
// next) over an adaptive threshold; the tempo is the strongest period of the
// onset envelope's autocorrelation under a prior on usual tempos; the beats
// are the best path of steady beats through the envelope, found by dynamic
// programming; the downbeat is the beat phase where the harmony changes and
// the kick hits, away from the snare's backbeat.
#include <cstddef>
#include <functional>
#include <vector>

namespace autochart {

// Bumped whenever a change here or in the charts would make other charts
// from the same audio: cached charts of another version are made again.
inline constexpr int kAnalysisVersion = 1;

struct Onset {
    double ms = 0;        // when the sound starts
    float strength = 0;   // the flux peak over its threshold, 0..1 of the song's strongest
    float pitch = 0;      // the new sound's pitch in MIDI numbers (fractional), 0 when it has none
    double sustainMs = 0; // how long its pitch keeps sounding (0: not followed)
    float tonal = 0;      // how much of what rose is one pitch and its harmonics, 0..1
    bool bass = false;    // what rose lies below any sung note (a kick, a bass note)
};

struct Analysis {
    double tempo = 0;                // beats a minute
    std::vector<double> beats;       // every beat's time in ms, from the start to the end
    double firstDownbeatMs = 0;      // the first beat of the first bar (a beat of `beats`)
    std::size_t firstDownbeat = 0;   // its index in `beats`
    std::vector<Onset> onsets;       // in time order
    double lengthMs = 0;             // the audio's length
    bool stopped = false;            // the progress asked to stop: the rest is left empty
};

// Called now and then with the share done, 0..1; false stops the work where
// it stands (what it made so far is dropped). Asked often enough that a
// stop is heard within a few milliseconds of work.
using Progress = std::function<bool(float done)>;

// `samples` are mono, -1..1, at `sampleRate`.
Analysis Analyse(const float* samples, std::size_t count, int sampleRate, const Progress& progress = {});

}  // namespace autochart
