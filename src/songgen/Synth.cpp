// Sound from note events. Every event is rendered straight into the track
// over its own span (drums are pre-rendered once per song and copied), so a
// whole song costs a few tens of milliseconds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "songgen/Song.h"
#include "songgen/Style.h"

namespace songgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Note 69 is 440 Hz and 12 semitones double it, so 81 gives 880 Hz. Fractions of a semitone work
// too.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A xorshift generator: the same seed gives the same noise, which keeps a song's sound repeatable.
// A state of zero would stay zero for good, so seed 0 becomes 1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Read as signed and divided by 2^31, the 32 bits land in -1..1.
        return float(int32_t(state_)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state_;
};

// Rounds off the jump where the phase wraps, one sample to each side, to reduce aliasing
// (PolyBLEP). It runs up to 1 just before the wrap and starts from -1 just after. A saw at t = 0
// is -1 and minus this -1 becomes 0, the middle of its jump.
inline float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// One oscillator sample at phase t (0..1) with phase step dt.
inline float Osc(Wave wave, float t, float dt) {
    switch (wave) {
        case Wave::Saw: return 2.0f * t - 1.0f - Blep(t, dt);
        case Wave::Square: {
            // The wave falls at t = 0.5; shifted by half a turn, that edge lands on the wrap of
            // t2, where Blep can treat it. The rising edge at 0 uses t itself, with the opposite
            // sign.
            float t2 = t + 0.5f;
            if (t2 >= 1.0f) t2 -= 1.0f;
            return (t < 0.5f ? 1.0f : -1.0f) + Blep(t, dt) - Blep(t2, dt);
        }
        case Wave::Pulse25: {
            float t2 = t + 0.75f;
            if (t2 >= 1.0f) t2 -= 1.0f;
            // A quarter of the cycle at 1 and three quarters at -1 average -0.5, so 0.5 is added
            // to centre the wave on zero.
            return (t < 0.25f ? 1.0f : -1.0f) + Blep(t, dt) - Blep(t2, dt) + 0.5f;
        }
        case Wave::Triangle: return 4.0f * std::fabs(t - 0.5f) - 1.0f;
    }
    return 0.0f;
}

struct Track {
    int rate;
    std::vector<float> buf;
    // Nearest sample, with times before the start taken as 0. The result may lie past the end of
    // buf, so each renderer limits its own end to the buffer's size.
    size_t At(double seconds) const { return size_t(std::max(0.0, std::round(seconds * rate))); }
};

// --- drums ---------------------------------------------------------------

std::vector<float> RenderDrum(DrumHit::Kind kind, int rate, std::uint32_t seed) {
    Noise noise(seed);
    double length = kind == DrumHit::Kick ? 0.35 : kind == DrumHit::Snare ? 0.25 : kind == DrumHit::Hat ? 0.06 : kind == DrumHit::OpenHat ? 0.32 : 0.2;
    std::vector<float> out(size_t(length * rate));
    double phase = 0;
    float lp = 0, hpPrev = 0, hpOut = 0, bp1 = 0, bp2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        float n = noise.Next();
        float v = 0;
        switch (kind) {
            case DrumHit::Kick: {
                double f = 45.0 + 115.0 * std::exp(-t / 0.035);
                // The pitch falls from 160 Hz towards 45 Hz, so the phase is summed step by step;
                // computing it as f * t would bend the pitch wrongly.
                phase += f / rate;
                v = float(std::sin(kTwoPi * phase) * std::exp(-t / 0.16));
                if (t < 0.004) v += n * 0.5f * float(1.0 - t / 0.004);
                break;
            }
            case DrumHit::Snare: {
                phase += 185.0 / rate;
                // A one-pole high-pass: it keeps the changes in the noise and loses its low
                // rumble.
                hpOut = 0.8f * (hpOut + n - hpPrev);
                hpPrev = n;
                v = float(hpOut * 0.75 * std::exp(-t / 0.07) + std::sin(kTwoPi * phase) * 0.55 * std::exp(-t / 0.035));
                break;
            }
            case DrumHit::Hat:
            case DrumHit::OpenHat: {
                hpOut = 0.55f * (hpOut + n - hpPrev);
                hpPrev = n;
                double decay = kind == DrumHit::Hat ? 0.013 : 0.09;
                v = float(hpOut * 0.55 * std::exp(-t / decay));
                break;
            }
            case DrumHit::Clap: {
                // three quick bursts, then a tail, through a band around 1.3 kHz
                double burst = std::fmod(t, 0.011);
                // Three bursts of 11 ms fill the first 33 ms, each restarting at full level as
                // burst wraps to 0; the tail then starts at full level too.
                double env = t < 0.033 ? std::exp(-burst / 0.003) : std::exp(-(t - 0.033) / 0.06);
                lp += 0.45f * (n - lp);
                bp1 += 0.25f * (lp - bp1);
                bp2 = lp - bp1;
                v = float(bp2 * 1.6 * env);
                break;
            }
        }
        out[i] = v;
    }
    return out;
}

// The five drums of a song, rendered once and copied in at every hit.
struct DrumKit {
    std::vector<float> sounds[5];
    DrumKit(const Composition& song, int rate) {
        // The index is the DrumHit::Kind value, as it is for gains in Mix, so the enum's order and
        // both arrays must change together. Each drum gets its own noise seed.
        for (int k = 0; k < 5; ++k) sounds[k] = RenderDrum(DrumHit::Kind(k), rate, 1234u + k * 77u + song.desc.seed);
    }
    // Mixes one hit in; the samples it touched.
    size_t Mix(const DrumHit& hit, double spb, Track& track) const {
        static const float gains[5] = {0.95f, 0.55f, 0.22f, 0.22f, 0.5f};
        const auto& kit = sounds[hit.kind];
        size_t start = track.At(hit.beat * spb);
        float g = gains[hit.kind] * hit.velocity;
        // A hit near the end of the track is cut off there; one that starts beyond it leaves the
        // loop with nothing to do.
        size_t end = std::min(track.buf.size(), start + kit.size());
        for (size_t i = start; i < end; ++i) track.buf[i] += kit[i - start] * g;
        return kit.size();
    }
};

// --- pitched instruments -------------------------------------------------

struct Tone {
    Wave wave;
    float gain;
    float attack, release;  // seconds
    float decay;            // 0: sustained; else seconds of exponential fall
    float cutoff;           // Hz of a one-pole low-pass
    float detuneCents;      // a second oscillator this far up (0: none)
    float sub;              // sine an octave down
};

// Adds one note to what the track already holds. The sound runs for length plus the release, so a
// note can ring into the next one, and whatever passes the track's end is dropped.
void RenderTone(Track& track, double start, double length, double midi, const Tone& tone) {
    const int rate = track.rate;
    size_t i0 = track.At(start);
    size_t n = size_t((length + tone.release) * rate);
    size_t end = std::min(track.buf.size(), i0 + n);
    const float f = float(MidiToHz(midi));
    const float dt = f / rate;
    const float dt2 = tone.detuneCents != 0 ? float(f * std::pow(2.0, tone.detuneCents / 1200.0)) / rate : 0;
    const float dtSub = dt * 0.5f;
    // Turns the cutoff into the share of the gap to the input that the low-pass closes at each
    // sample; a higher cutoff brings it nearer to 1.
    const float lpA = 1.0f - float(std::exp(-kTwoPi * tone.cutoff / rate));
    // At least one sample, as env divides by it; the same holds for releaseN.
    const size_t attackN = std::max<size_t>(1, size_t(tone.attack * rate));
    const size_t holdN = size_t(length * rate);
    const size_t releaseN = std::max<size_t>(1, size_t(tone.release * rate));
    const float decayK = tone.decay > 0 ? float(std::exp(-1.0 / (tone.decay * rate))) : 1.0f;
    // The second oscillator starts at another phase, so the two do not begin exactly aligned.
    float p1 = 0, p2 = 0.37f, ps = 0, lp = 0, dec = 1;
    for (size_t i = i0, k = 0; i < end; ++i, ++k) {
        float env = k < attackN ? float(k) / attackN : 1.0f;
        if (k >= holdN) env *= std::max(0.0f, 1.0f - float(k - holdN) / releaseN);
        dec *= decayK;
        float v = Osc(tone.wave, p1, dt);
        if (dt2 > 0) {
            v = 0.6f * (v + Osc(tone.wave, p2, dt2));
            p2 += dt2;
            if (p2 >= 1) p2 -= 1;
        }
        p1 += dt;
        if (p1 >= 1) p1 -= 1;
        lp += lpA * (v - lp);
        float s = lp;
        if (tone.sub > 0) {
            s += tone.sub * (4.0f * std::fabs(ps - 0.5f) - 1.0f);
            ps += dtSub;
            if (ps >= 1) ps -= 1;
        }
        track.buf[i] += s * env * dec * tone.gain;
    }
}

// --- the voice -----------------------------------------------------------

struct Formant {
    float b0, a1, a2;  // b1 = 0, b2 = -b0 (band-pass)
    float gain;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Formant(float freq, float gain_, int rate) : gain(gain_) {
        // Kept below half the sample rate, beyond which the filter's angle w0 would pass pi and
        // the sine would turn negative.
        freq = std::min(freq, rate * 0.45f);
        float bw = 70.0f + freq * 0.07f;
        float w0 = float(kTwoPi) * freq / rate;
        // The usual band-pass form sin(w0) / (2Q), with Q = freq / bw: a 1000 Hz formant is 140 Hz
        // wide.
        float alpha = std::sin(w0) * bw / (2.0f * freq);
        float a0 = 1.0f + alpha;
        b0 = alpha / a0;
        a1 = -2.0f * std::cos(w0) / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Step(float x) {
        float y = b0 * (x - x2) - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y * gain;
    }
};

// Sings one note: a buzzing source with some breath goes through three parallel formant filters
// that give the vowel. Phase, filters and vibrato start anew for each note; only noise carries on
// from the caller.
void RenderSungNote(Track& track, double start, double seconds, double midi, int vowel, const VoiceProfile& voice,
                    Noise& noise) {
    static const float vowels[5][3] = {
        {730, 1090, 2440},  // ah
        {530, 1840, 2480},  // eh
        {300, 2200, 2950},  // ee
        {570, 840, 2410},   // oh
        {320, 900, 2240},   // oo
    };
    const int rate = track.rate;
    const float* fv = vowels[std::clamp(vowel, 0, 4)];
    Formant f1(fv[0] * voice.formantShift, 1.0f, rate);
    Formant f2(fv[1] * voice.formantShift, 0.55f, rate);
    Formant f3(fv[2] * voice.formantShift, 0.28f, rate);
    const double base = MidiToHz(midi + voice.octave);
    const size_t i0 = track.At(start);
    const size_t n = size_t(seconds * rate);
    const size_t end = std::min(track.buf.size(), i0 + n);
    const size_t attackN = size_t(0.004 * rate);
    const size_t releaseN = size_t(0.012 * rate);
    float phase = 0;
    double vib = 0;
    for (size_t i = i0, k = 0; i < end; ++i, ++k) {
        double t = double(k) / rate;
        // A small scoop up into the note, then vibrato once it settles.
        double bend = -0.6 * std::exp(-t / 0.025);
        // No vibrato for the first 0.12 s, then it grows to its full depth at 0.27 s, so short
        // notes stay plain.
        double vibAmount = voice.vibratoDepth * std::min(1.0, std::max(0.0, (t - 0.12) / 0.15));
        vib += voice.vibratoRate / rate;
        if (vib >= 1) vib -= 1;
        double semis = bend + vibAmount * std::sin(kTwoPi * vib);
        // The straight line stands in for a power of two per sample and is close only for small
        // bends: at -0.6 semitones it gives 0.9653 where the exact ratio is 0.9659.
        float dt = float(base * (1.0 + semis * 0.057762265) / rate);  // ln2/12 linearised
        float src = (1.0f - voice.pulse) * Osc(Wave::Saw, phase, dt) + voice.pulse * Osc(Wave::Square, phase, dt) * 0.8f;
        src += voice.breath * noise.Next();
        phase += dt;
        if (phase >= 1) phase -= 1;
        float v = f1.Step(src) + f2.Step(src) + f3.Step(src);
        float env = 1.0f;
        if (k < attackN) env = float(k) / attackN;
        else if (k < attackN + size_t(0.06 * rate)) env = 1.0f - 0.2f * float(k - attackN) / (0.06f * rate);
        else env = 0.8f;
        // Fades over the last 12 ms to avoid a click. k stays below n in this loop, so the
        // difference of the unsigned values cannot wrap.
        if (k + releaseN > n) env *= float(n - k) / releaseN;
        track.buf[i] += v * env;
    }
}

}  // namespace

// The notes of a track, each a step that renders one event (or a stretch of
// the final level pass) and says how many samples it touched.
struct TrackSynthesis::Work {
    Track track;
    // Run once each, front to back. The order matters: the kit comes before its hits, sung notes
    // share one noise stream, and the level pass needs all sound in place.
    std::vector<std::function<std::size_t(Track&)>> steps;
    std::size_t next = 0;
    float peak = 0;
    Noise noise{1};
};

namespace {

// The level pass over the whole track, in stretches: the peak first, then
// the scale, so the result does not depend on where the stretches fall.
void AddNormalize(TrackSynthesis::Work& work, float peakTarget) {
    // 65536 samples, about 3 seconds at 22050 Hz, so that one step of the level pass stays short.
    constexpr std::size_t kStretch = 1 << 16;
    const std::size_t size = work.track.buf.size();
    // All the peak steps are queued before the first scaling step; mixing the two loops would
    // scale early stretches by an unfinished peak.
    for (std::size_t from = 0; from < size; from += kStretch)
        work.steps.push_back([&work, from, size](Track& track) {
            const std::size_t to = std::min(size, from + kStretch);
            for (std::size_t i = from; i < to; ++i) work.peak = std::max(work.peak, std::fabs(track.buf[i]));
            return to - from;
        });
    for (std::size_t from = 0; from < size; from += kStretch)
        work.steps.push_back([&work, from, size, peakTarget](Track& track) {
            // A silent track has no peak to divide by and is left as it is.
            if (work.peak <= 0) return std::size_t{0};
            // Quiet tracks are raised as well as loud ones lowered: a peak of 0.5 with a target of
            // 0.85 gives a gain of 1.7.
            const float g = peakTarget / work.peak;
            const std::size_t to = std::min(size, from + kStretch);
            for (std::size_t i = from; i < to; ++i) track.buf[i] *= g;
            return to - from;
        });
}

// Only queues work; no sound is made until Step runs the queue. The drum steps keep references
// into song, which is why it has to stay alive and unchanged.
void PlanInstrumental(const Composition& song, TrackSynthesis::Work& work) {
    const Style& style = FindStyle(song.desc.style);
    const double spb = song.SecondsPerBeat();
    auto& steps = work.steps;
    // The kit first, then each hit in turn.
    auto kit = std::make_shared<std::unique_ptr<DrumKit>>();
    // The steps share an empty slot that this one fills, so it must run before any hit. The kit is
    // freed once the last step holding the slot has been cleared.
    steps.push_back([&song, kit](Track& track) {
        *kit = std::make_unique<DrumKit>(song, track.rate);
        size_t rendered = 0;
        for (const auto& sound : (*kit)->sounds) rendered += sound.size();
        return rendered;
    });
    for (const DrumHit& hit : song.drums)
        steps.push_back([&hit, kit, spb](Track& track) { return (*kit)->Mix(hit, spb, track); });
    auto tone = [&steps](double start, double length, double midi, Tone t) {
        // Captured by value, as these parameters are gone by the time the step runs.
        steps.push_back([=](Track& track) {
            RenderTone(track, start, length, midi, t);
            return std::size_t((length + t.release) * track.rate);
        });
    };
    Tone bass{style.bassWave, 0.30f, 0.003f, 0.02f, 0, style.bassCutoff, 0, 0.35f};
    for (const BassNote& b : song.bass) tone(b.beat * spb, b.beats * spb, b.midi, bass);

    if (style.chordMode == ChordMode::Pad) {
        Tone pad{style.chordWave, 0.045f, 0.12f, 0.25f, 0, 1600, 7, 0};
        // The hold stops 0.1 s early and the 0.25 s release covers the change of chord: a 2 s
        // chord holds for 1.9 s and fades out at 2.15 s.
        for (const ChordEvent& c : song.chords)
            for (int m : c.midi) tone(c.beat * spb, c.beats * spb - 0.1, m, pad);
    } else {
        // a soft bed under the stabs or arpeggios
        Tone bed{Wave::Triangle, 0.03f, 0.2f, 0.3f, 0, 1200, 0, 0};
        for (const ChordEvent& c : song.chords)
            for (int m : c.midi) tone(c.beat * spb, c.beats * spb - 0.1, m + 12, bed);
        bool arp = style.chordMode == ChordMode::Arp;
        Tone stab{style.chordWave, arp ? 0.06f : 0.05f, 0.002f, 0.04f, arp ? 0.09f : 0.07f, arp ? 2600.0f : 2200.0f, 0, 0};
        for (const ChordEvent& c : song.stabs)
            for (int m : c.midi) tone(c.beat * spb, c.beats * spb, m, stab);
    }
    // Has to stay last, because the peak is only right once every note is mixed in.
    AddNormalize(work, 0.85f);
}

void PlanVoice(const Composition& song, TrackSynthesis::Work& work) {
    const double spb = song.SecondsPerBeat();
    // Seeded from the song, so the same description gives the same breath noise.
    work.noise = Noise(song.desc.seed * 31u + 7u);
    const VoiceProfile opponent = OpponentVoice(song.desc.week);
    const VoiceProfile player = PlayerVoice();
    for (size_t i = 0; i < song.melody.size(); ++i) {
        const MelodyNote& n = song.melody[i];
        double start = n.beat * spb;
        double seconds = n.sungBeats * spb;
        // Leave a breath before the next note so that every note starts afresh.
        if (i + 1 < song.melody.size()) seconds = std::min(seconds, (song.melody[i + 1].beat - n.beat) * spb - 0.03);
        // Keeps crowded notes audible and their length positive: two notes 0.04 s apart leave 0.01
        // s after the breath, raised here to 0.03 s.
        seconds = std::max(seconds, 0.03);
        const VoiceProfile voice = n.player ? player : opponent;
        const double midi = n.midi;
        const int vowel = n.vowel;
        // The breath noise runs on from note to note, so the notes go in order.
        work.steps.push_back([&work, start, seconds, midi, vowel, voice](Track& track) {
            RenderSungNote(track, start, seconds, midi, vowel, voice, work.noise);
            return std::size_t(seconds * track.rate);
        });
    }
    AddNormalize(work, 0.85f);
}

}  // namespace

TrackSynthesis::TrackSynthesis(const Composition& song, Part part, int sampleRate)
    : work_(std::make_unique<Work>()) {
    // Full length from the start and never resized: 32 bars at tempo 120 last 65 s, or 1433250
    // samples at 22050 Hz.
    work_->track = Track{sampleRate, std::vector<float>(size_t(song.LengthSeconds() * sampleRate), 0.0f)};
    if (part == Part::Instrumental)
        PlanInstrumental(song, *work_);
    else
        PlanVoice(song, *work_);
}

TrackSynthesis::~TrackSynthesis() = default;
// Queued steps hold a reference to the Work. A move hands over the pointer and leaves the Work at
// its address, so a half-made track can be moved.
TrackSynthesis::TrackSynthesis(TrackSynthesis&&) noexcept = default;
TrackSynthesis& TrackSynthesis::operator=(TrackSynthesis&&) noexcept = default;

bool TrackSynthesis::Step(std::size_t samples) {
    std::size_t done = 0;
    auto& w = *work_;
    // The first condition on done lets one step run even when samples is 0, so repeated calls
    // always reach the end.
    while (w.next < w.steps.size() && (done == 0 || done < samples)) {
        // The added 1 makes a step that touched nothing count as well, so a run of such steps
        // still uses up the budget.
        done += w.steps[w.next](w.track) + 1;
        w.steps[w.next] = nullptr;  // what it held (the song's notes) is no longer needed
        ++w.next;
    }
    return Done();
}

bool TrackSynthesis::Done() const { return work_->next >= work_->steps.size(); }

// Asks for the largest possible budget to finish what is left, then moves the buffer out, so a
// second call returns no samples.
Pcm TrackSynthesis::Take() {
    while (!Done()) Step(std::size_t(-1));
    return {work_->track.rate, std::move(work_->track.buf)};
}

Pcm SynthesizeInstrumental(const Composition& song, int sampleRate) {
    return TrackSynthesis(song, TrackSynthesis::Part::Instrumental, sampleRate).Take();
}

Pcm SynthesizeVoice(const Composition& song, int sampleRate) {
    return TrackSynthesis(song, TrackSynthesis::Part::Voice, sampleRate).Take();
}

}  // namespace songgen
