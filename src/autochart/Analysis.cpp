#include "autochart/Analysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace autochart {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The analysis rate: a song is averaged down to about this many samples a
// second (every detector here listens below 11 kHz).
constexpr double kAnalysisRate = 22050;
constexpr int kFrame = 1024;  // about 46 ms: the spectrum's window
constexpr int kHop = 128;     // about 5.8 ms: one step of every envelope
constexpr int kPitchFrame = 2048;
// The pitches an onset's pitch is sought among (MIDI: A2 to D6).
constexpr int kLowestPitch = 45;
constexpr int kHighestPitch = 86;

// Tempos the beat tracker considers, and the prior that favours the middle.
constexpr double kSlowestBpm = 72;
constexpr double kFastestBpm = 205;
constexpr double kUsualBpm = 165;
constexpr double kPriorOctaves = 0.7;
// How much the beat path may bend away from the tempo (the weight of the
// squared log of an interval over the period).
constexpr double kBeatTightness = 300;

// The bands of the envelopes, in Hz.
constexpr double kLowTop = 110;
constexpr double kMelodyBottom = 200;
constexpr double kMelodyTop = 3200;
constexpr double kHighBottom = 1800;  // a snare's noise (and hats')
constexpr double kHighTop = 6000;
constexpr double kChromaBottom = 90;
// The downbeat's cues, each summed over the beats of a phase as a share of
// its whole: the harmony's change (1), the kick (kKickWeight) and, against
// it, the snare's backbeat (kBackbeatWeight).
constexpr double kKickWeight = 0.5;
constexpr double kBackbeatWeight = 0.25;
constexpr double kChromaTop = 2000;

// Onset picking: a peak over `kDelta` plus `kLambda` times the envelope's
// mean around it, the highest within `kPeakFrames` each side, and no closer
// than kMinOnsetGapMs to the one before.
constexpr double kDelta = 0.06;
constexpr double kLambda = 1.4;
constexpr int kMeanFramesBefore = 12;
constexpr int kMeanFramesAfter = 8;
constexpr int kPeakFrames = 4;
constexpr double kMinOnsetGapMs = 70;
// The beat envelope (every band's flux, less its running mean) peaks this
// long before the beat it marks, on average over the songs it was tuned on:
// added to every beat found. (The melody band's onsets sit on their notes.)
constexpr double kBeatLeadMs = 8;
// Sustains are followed for onsets at least this strong and pitched, and
// for at most this long.
constexpr float kLeastHeldStrength = 0.2f;
constexpr float kLeastHeldTonal = 0.15f;
constexpr double kLongestSustainMs = 4000;
constexpr double kVibratoShare = 0.035;
constexpr float kSustainDrop = 0.32f;  // a sound has ended at this share of its start

struct FftR {
    explicit FftR(int n) : cfg(kiss_fftr_alloc(n, 0, nullptr, nullptr)), out(n / 2 + 1) {}
    ~FftR() { kiss_fftr_free(cfg); }
    FftR(const FftR&) = delete;
    FftR& operator=(const FftR&) = delete;
    void Run(const float* in) { kiss_fftr(cfg, in, out.data()); }
    float Mag(int bin) const { return std::sqrt(out[bin].r * out[bin].r + out[bin].i * out[bin].i); }
    kiss_fftr_cfg cfg;
    std::vector<kiss_fft_cpx> out;
};

std::vector<float> Hann(int n) {
    std::vector<float> w(n);
    for (int i = 0; i < n; ++i) w[i] = float(0.5 - 0.5 * std::cos(2 * kPi * (i + 0.5) / n));
    return w;
}

// The signal averaged down by a whole factor to near the analysis rate.
std::vector<float> Decimate(const float* s, std::size_t n, int rate, double& outRate) {
    const int k = std::max(1, int(std::lround(rate / kAnalysisRate)));
    outRate = double(rate) / k;
    std::vector<float> out(n / k);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int j = 0; j < k; ++j) sum += s[i * k + j];
        out[i] = sum / float(k);
    }
    return out;
}

// Frame t of `x`, centred on sample t * kHop, zeros beyond the ends.
void FrameAt(const std::vector<float>& x, long centre, int size, const std::vector<float>& window, float* out) {
    const long start = centre - size / 2;
    for (int i = 0; i < size; ++i) {
        const long at = start + i;
        out[i] = at >= 0 && at < long(x.size()) ? x[at] * window[i] : 0.0f;
    }
}

double MovingMean(const std::vector<float>& v, long from, long to) {
    from = std::max(0L, from);
    to = std::min(long(v.size()) - 1, to);
    if (to < from) return 0;
    double sum = 0;
    for (long i = from; i <= to; ++i) sum += v[i];
    return sum / double(to - from + 1);
}

// The value below which `share` of `v` lies.
float Quantile(std::vector<float> v, double share) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, std::size_t(share * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

struct Envelopes {
    std::vector<float> all, low, melody, high;
    std::vector<std::array<float, 12>> chroma;
    bool stopped = false;
};

Envelopes Spectra(const std::vector<float>& x, double rate, const Progress& progress) {
    const long frames = long(x.size() / kHop) + 1;
    Envelopes env;
    env.all.assign(frames, 0);
    env.low.assign(frames, 0);
    env.melody.assign(frames, 0);
    env.high.assign(frames, 0);
    env.chroma.assign(frames, {});
    const int bins = kFrame / 2 + 1;
    const double binHz = rate / kFrame;
    const int lowTop = std::max(2, int(kLowTop / binHz));
    const int melodyBottom = int(kMelodyBottom / binHz), melodyTop = std::min(bins - 1, int(kMelodyTop / binHz));
    const int highBottom = int(kHighBottom / binHz), highTop = std::min(bins - 1, int(kHighTop / binHz));
    const int chromaBottom = std::max(1, int(kChromaBottom / binHz)), chromaTop = int(kChromaTop / binHz);
    std::vector<int> pitchClass(bins, 0);
    for (int b = chromaBottom; b <= chromaTop; ++b) {
        const double midi = 69 + 12 * std::log2(b * binHz / 440.0);
        pitchClass[b] = ((int(std::lround(midi)) % 12) + 12) % 12;
    }
    const std::vector<float> window = Hann(kFrame);
    FftR fft(kFrame);
    std::vector<float> frame(kFrame), logMag(bins, 0), prev(bins, 0);
    const float scale = 1000.0f / (kFrame / 4.0f);
    for (long t = 0; t < frames; ++t) {
        FrameAt(x, t * kHop, kFrame, window, frame.data());
        fft.Run(frame.data());
        float all = 0, low = 0, melody = 0, high = 0;
        std::array<float, 12> chroma{};
        for (int b = 1; b < bins; ++b) {
            const float m = fft.Mag(b);
            logMag[b] = std::log1p(scale * m);
            const float rise = std::max(0.0f, logMag[b] - prev[b]);
            all += rise;
            if (b <= lowTop) low += rise;
            if (b >= melodyBottom && b <= melodyTop) melody += rise;
            if (b >= highBottom && b <= highTop) high += rise;
            if (b >= chromaBottom && b <= chromaTop) chroma[pitchClass[b]] += m;
        }
        if (t > 0) {
            env.all[t] = all;
            env.low[t] = low;
            env.melody[t] = melody;
            env.high[t] = high;
        }
        env.chroma[t] = chroma;
        std::swap(prev, logMag);
        if (progress && t % 256 == 0 && !progress(0.8f * float(t) / float(frames))) {
            env.stopped = true;
            return env;
        }
    }
    return env;
}

// The envelope less its running mean, halved below zero, over its spread.
std::vector<float> BeatEnvelope(const std::vector<float>& all, double hopMs, bool& flat) {
    const long half = long(400 / hopMs);
    std::vector<float> out(all.size());
    double sum = 0;
    long from = 0, to = -1;
    for (long t = 0; t < long(all.size()); ++t) {
        while (to < std::min(long(all.size()) - 1, t + half)) sum += all[++to];
        while (from < t - half) sum -= all[from++];
        const double mean = sum / double(to - from + 1);
        out[t] = std::max(0.0f, float(all[t] - mean));
    }
    double sq = 0;
    for (float v : out) sq += double(v) * v;
    const double spread = std::sqrt(sq / std::max<std::size_t>(1, out.size()));
    flat = !(spread > 0);
    if (spread > 0)
        for (float& v : out) v = float(v / spread);
    return out;
}

double Autocorrelation(const std::vector<float>& e, long lag) {
    if (lag <= 0 || lag >= long(e.size())) return 0;
    double sum = 0;
    for (long t = 0; t + lag < long(e.size()); ++t) sum += double(e[t]) * e[t + lag];
    return sum / double(long(e.size()) - lag);
}

// The beat period in frames (fractional): the autocorrelation's best lag
// under the tempo prior.
double BeatPeriod(const std::vector<float>& e, double hopMs) {
    const long shortest = long(std::floor(60000.0 / kFastestBpm / hopMs));
    const long longest = long(std::ceil(60000.0 / kSlowestBpm / hopMs));
    // A period is as strong as the envelope's likeness to itself a quarter,
    // a half, one, two and four periods on: the beat's period repeats in its
    // bar and divides into its sixteenths, while a period that fits only
    // part of the rhythm falls between them somewhere.
    std::vector<double> acf(4 * (longest + 1) + 2, 0);
    for (long lag = 1; lag < long(acf.size()); ++lag) acf[lag] = Autocorrelation(e, lag);
    auto at = [&](double lag) {
        const long whole = long(lag);
        const double f = lag - double(whole);
        return acf[whole] * (1 - f) + acf[whole + 1] * f;
    };
    long best = -1;
    double bestScore = 0;
    for (long lag = shortest; lag <= longest; ++lag) {
        const double bpm = 60000.0 / (lag * hopMs);
        const double octaves = std::log2(bpm / kUsualBpm) / kPriorOctaves;
        double comb = 0;
        for (double m : {0.25, 0.5, 1.0, 2.0, 4.0}) comb += at(m * double(lag));
        const double score = comb * std::exp(-0.5 * octaves * octaves);
        if (best < 0 || score > bestScore) {
            best = lag;
            bestScore = score;
        }
    }
    if (best < 0) return 60000.0 / kUsualBpm / hopMs;
    // The comb finds the family of periods (a beat, its half, its double
    // alike); of the family, the period the envelope repeats at most
    // strongly itself, under the prior, is the beat.
    auto prior = [&](long lag) {
        const double octaves = std::log2(60000.0 / (lag * hopMs) / kUsualBpm) / kPriorOctaves;
        return std::exp(-0.5 * octaves * octaves);
    };
    const long family = best;
    bestScore = acf[family] * prior(family);
    for (long lag : {family / 2, (family + 1) / 2, family * 2, family * 2 - 1, family * 2 + 1}) {
        if (lag < shortest || lag > longest) continue;
        const double score = acf[lag] * prior(lag);
        if (score > bestScore) {
            best = lag;
            bestScore = score;
        }
    }
    // The peak between whole lags.
    const double a = acf[best - 1], b = acf[best], c = acf[best + 1];
    const double bend = a - 2 * b + c;
    double shift = bend < 0 ? 0.5 * (a - c) / bend : 0;
    shift = std::clamp(shift, -0.5, 0.5);
    return double(best) + shift;
}

// The best path of beats through the envelope: each beat adds the envelope
// where it falls and pays for an interval away from the period.
std::vector<long> TrackBeats(const std::vector<float>& e, double period) {
    const long n = long(e.size());
    std::vector<double> score(n, 0);
    std::vector<long> from(n, -1);
    const long nearest = std::max(1L, long(std::lround(period / 2))), farthest = long(std::lround(period * 2));
    std::vector<double> cost(farthest + 1, 0);
    for (long gap = nearest; gap <= farthest; ++gap) {
        const double l = std::log(double(gap) / period);
        cost[gap] = kBeatTightness * l * l;
    }
    for (long t = 0; t < n; ++t) {
        double best = 0;
        long bestFrom = -1;
        for (long gap = nearest; gap <= farthest && t - gap >= 0; ++gap) {
            const double s = score[t - gap] - cost[gap];
            if (bestFrom < 0 || s > best) {
                best = s;
                bestFrom = t - gap;
            }
        }
        score[t] = e[t] + (bestFrom >= 0 ? std::max(0.0, best) : 0.0);
        from[t] = bestFrom >= 0 && best > 0 ? bestFrom : -1;
    }
    // The path ends at the best score of the last period.
    long end = -1;
    for (long t = std::max(0L, n - long(std::lround(period))); t < n; ++t)
        if (end < 0 || score[t] > score[end]) end = t;
    std::vector<long> beats;
    for (long t = end; t >= 0; t = from[t]) beats.push_back(t);
    std::reverse(beats.begin(), beats.end());
    return beats;
}

// Least-squares slope of beat times over their numbers: the mean period.
double MeanPeriodMs(const std::vector<double>& beats) {
    const std::size_t n = beats.size();
    if (n < 2) return 0;
    double mi = 0, mt = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mi += double(i);
        mt += beats[i];
    }
    mi /= double(n);
    mt /= double(n);
    double num = 0, den = 0;
    for (std::size_t i = 0; i < n; ++i) {
        num += (double(i) - mi) * (beats[i] - mt);
        den += (double(i) - mi) * (double(i) - mi);
    }
    return den > 0 ? num / den : 0;
}

struct RisenPitch {
    float midi = 0;     // 0: none
    float tonal = 0;    // the share of what rose that is one note and its harmonics
    bool bass = false;  // what rose is lower than any sung note (a kick, a bass note)
};

// The pitch (MIDI) that rose at an onset, from what the spectrum gained
// from just before it to just after. Two sums over the harmonics of each
// candidate: their weighted sum says how much of the rise is one note (and
// whether it lies below the candidates), their product (as a mean of logs)
// says which note, since a candidate an octave below the sung one lacks its
// own odd harmonics and so loses there.
RisenPitch OnsetPitch(const std::vector<float>& x, double rate, long sample, FftR& fft, const std::vector<float>& window) {
    std::vector<float> frame(kPitchFrame);
    const long before = sample - long(0.045 * rate), after = sample + long(0.040 * rate);
    FrameAt(x, before, kPitchFrame, window, frame.data());
    fft.Run(frame.data());
    const int bins = kPitchFrame / 2 + 1;
    std::vector<float> gain(bins);
    for (int b = 0; b < bins; ++b) gain[b] = fft.Mag(b);
    FrameAt(x, after, kPitchFrame, window, frame.data());
    fft.Run(frame.data());
    for (int b = 0; b < bins; ++b) gain[b] = std::max(0.0f, fft.Mag(b) - gain[b]);
    const double binHz = rate / kPitchFrame;
    auto at = [&](double hz) {
        const double pos = hz / binHz;
        const int b = int(pos);
        if (b + 1 >= bins) return 0.0f;
        const float f = float(pos - b);
        return gain[b] * (1 - f) + gain[b + 1] * f;
    };
    float bestSum = 0, sumMidi = 0, bestProduct = 0, productMidi = 0;
    for (int q = kLowestPitch * 4; q <= kHighestPitch * 4; ++q) {
        const double midi = q / 4.0;
        const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12);
        float sum = 0, weight = 1, logs = 0;
        for (int h = 1; h <= 6; ++h, weight *= 0.8f) sum += weight * at(hz * h);
        for (int h = 1; h <= 4; ++h) logs += std::log(1e-3f + at(hz * h));
        const float product = std::exp(logs / 4);
        if (sum > bestSum) {
            bestSum = sum;
            sumMidi = float(midi);
        }
        if (product > bestProduct) {
            bestProduct = product;
            productMidi = float(midi);
        }
    }
    RisenPitch out;
    if (bestSum <= 0) return out;
    // The harmonics' share of all that rose up to the sixth harmonic's top.
    double total = 0;
    for (int b = int(100 / binHz); b < std::min(bins, int(4000 / binHz)); ++b) total += gain[b];
    if (total > 0) {
        const double hz = 440.0 * std::pow(2.0, (sumMidi - 69) / 12);
        double own = 0;
        for (int h = 1; h <= 8; ++h) {
            const int b = int(std::lround(hz * h / binHz));
            for (int d = -1; d <= 1; ++d)
                if (b + d > 0 && b + d < bins && (b + d) * binHz < 4000) own += gain[b + d];
        }
        out.tonal = float(std::min(1.0, own / total));
    }
    // A best at the bottom of the range is no note of its own: what rose
    // was lower still.
    out.bass = sumMidi < kLowestPitch + 0.5f;
    out.midi = productMidi >= kLowestPitch + 0.5f ? productMidi : 0.0f;
    return out;
}

// How long the pitch of an onset keeps sounding: the energy at its first
// harmonics until it falls 10 dB under its start, at most `limitMs`.
double Sustain(const std::vector<float>& x, double rate, long sample, float midi, double limitMs, FftR& fft,
               const std::vector<float>& window) {
    if (midi <= 0) return 0;
    const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12);
    const double binHz = rate / kFrame;
    std::vector<float> frame(kFrame);
    auto energy = [&](long centre) {
        FrameAt(x, centre, kFrame, window, frame.data());
        fft.Run(frame.data());
        // Each harmonic with room for a singer's vibrato (a few percent).
        float e = 0;
        for (int h = 1; h <= 3; ++h) {
            const double centre = hz * h / binHz;
            const int from = int(std::floor(centre * (1 - kVibratoShare))) - 1;
            const int to = int(std::ceil(centre * (1 + kVibratoShare))) + 1;
            for (int b = std::max(1, from); b <= std::min(kFrame / 2, to); ++b) e += fft.Mag(b);
        }
        return e;
    };
    const long step = 2 * kHop;
    const double stepMs = step * 1000.0 / rate;
    float start = 0;
    for (int i = 1; i <= 3; ++i) start = std::max(start, energy(sample + i * step));
    if (start <= 0) return 0;
    double ms = 3 * stepMs;
    for (long at = sample + 4 * step; ms < limitMs; at += step, ms += stepMs)
        if (energy(at) < kSustainDrop * start) break;
    return std::min(ms, limitMs);
}

}  // namespace

Analysis Analyse(const float* samples, std::size_t count, int sampleRate, const Progress& progress) {
    Analysis out;
    if (sampleRate <= 0 || count == 0) return out;
    out.lengthMs = double(count) * 1000.0 / sampleRate;
    double rate = 0;
    const std::vector<float> x = Decimate(samples, count, sampleRate, rate);
    const double hopMs = kHop * 1000.0 / rate;
    const Envelopes env = Spectra(x, rate, progress);
    if (env.stopped) {
        out.stopped = true;
        return out;
    }
    const long frames = long(env.all.size());

    // Tempo and beats.
    bool flat = false;
    const std::vector<float> beatEnv = BeatEnvelope(env.all, hopMs, flat);
    if (flat) {  // silence, or one unchanging sound: no beat and nothing to play
        if (progress) progress(1.0f);
        return out;
    }
    const double period = BeatPeriod(beatEnv, hopMs);
    const std::vector<long> path = TrackBeats(beatEnv, period);
    std::vector<double> tracked;
    for (long t : path) tracked.push_back(t * hopMs + kBeatLeadMs);
    double periodMs = MeanPeriodMs(tracked);
    if (!(periodMs > 0)) periodMs = period * hopMs;
    out.tempo = 60000.0 / periodMs;
    // The grid from the start to the end: the tracked beats, and steady
    // beats at the period before and after them.
    std::vector<double> grid;
    if (!tracked.empty()) {
        std::vector<double> before;
        for (double t = tracked.front() - periodMs; t >= -0.25 * periodMs; t -= periodMs) before.push_back(t);
        grid.assign(before.rbegin(), before.rend());
        grid.insert(grid.end(), tracked.begin(), tracked.end());
        for (double t = tracked.back() + periodMs; t < out.lengthMs; t += periodMs) grid.push_back(t);
        for (double& t : grid) t = std::max(0.0, t);
    }
    out.beats = grid;
    if (progress && !progress(0.85f)) {
        out.stopped = true;
        return out;
    }

    // The downbeat: the beat phase (of four) where the harmony changes most,
    // the kick hits hardest and the snare's backbeat is not.
    if (grid.size() >= 8) {
        auto frameOf = [&](double ms) { return std::clamp(long(std::lround(ms / hopMs)), 0L, frames - 1); };
        std::vector<std::array<double, 12>> beatChroma(grid.size());
        std::vector<double> low(grid.size(), 0), high(grid.size(), 0);
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const long a = frameOf(grid[i]);
            const long b = i + 1 < grid.size() ? frameOf(grid[i + 1]) : std::min(frames - 1, a + long(periodMs / hopMs));
            std::array<double, 12> c{};
            for (long t = a; t < std::max(a + 1, b); ++t)
                for (int k = 0; k < 12; ++k) c[k] += env.chroma[t][k];
            double norm = 0;
            for (double v : c) norm += v * v;
            norm = std::sqrt(norm);
            if (norm > 0)
                for (double& v : c) v /= norm;
            beatChroma[i] = c;
            for (long t = std::max(0L, a - 2); t <= std::min(frames - 1, a + 2); ++t) {
                low[i] = std::max(low[i], double(env.low[t]));
                high[i] = std::max(high[i], double(env.high[t]));
            }
        }
        // The harmony's change at a beat: the bar before it against the bar
        // after (a bar's chord lasts its four beats).
        std::vector<double> change(grid.size(), 0);
        double changeSum = 0, lowSum = 0;
        for (std::size_t i = 4; i + 4 <= grid.size(); ++i) {
            double dot = 0, na = 0, nb = 0;
            for (int k = 0; k < 12; ++k) {
                double before = 0, after = 0;
                for (std::size_t j = 0; j < 4; ++j) {
                    before += beatChroma[i - 4 + j][k];
                    after += beatChroma[i + j][k];
                }
                dot += before * after;
                na += before * before;
                nb += after * after;
            }
            change[i] = na > 0 && nb > 0 ? 1 - dot / std::sqrt(na * nb) : 0;
            changeSum += change[i];
        }
        double highSum = 0;
        for (std::size_t i = 1; i < grid.size(); ++i) {
            lowSum += low[i];
            highSum += high[i];
        }
        std::array<double, 4> phase{};
        for (std::size_t i = 1; i < grid.size(); ++i)
            phase[i % 4] += (changeSum > 0 ? change[i] / changeSum : 0) + (lowSum > 0 ? kKickWeight * low[i] / lowSum : 0) -
                            (highSum > 0 ? kBackbeatWeight * high[i] / highSum : 0);
        std::size_t best = 0;
        for (std::size_t p = 1; p < 4; ++p)
            if (phase[p] > phase[best]) best = p;
        out.firstDownbeat = best;
    }
    if (!grid.empty()) out.firstDownbeatMs = grid[std::min(out.firstDownbeat, grid.size() - 1)];

    // Onsets: peaks of the melody band's flux over its adaptive threshold.
    std::vector<float> d = env.melody;
    const float top = Quantile(d, 0.995);
    if (top > 0)
        for (float& v : d) v /= top;
    std::vector<long> peaks;
    std::vector<float> strength;
    const long minGap = long(std::ceil(kMinOnsetGapMs / hopMs));
    for (long t = 1; t + 1 < frames; ++t) {
        const float v = d[t];
        const double threshold = kDelta + kLambda * MovingMean(d, t - kMeanFramesBefore, t + kMeanFramesAfter);
        if (v <= threshold) continue;
        bool isPeak = true;
        for (long u = std::max(0L, t - kPeakFrames); u <= std::min(frames - 1, t + kPeakFrames) && isPeak; ++u)
            if (u != t && (d[u] > v || (d[u] == v && u < t))) isPeak = false;
        if (!isPeak) continue;
        const float s = float(v - threshold);
        if (!peaks.empty() && t - peaks.back() < minGap) {
            if (s > strength.back()) {
                peaks.back() = t;
                strength.back() = s;
            }
            continue;
        }
        peaks.push_back(t);
        strength.push_back(s);
    }
    float strongest = 0;
    for (float s : strength) strongest = std::max(strongest, s);
    const std::vector<float> pitchWindow = Hann(kPitchFrame), window = Hann(kFrame);
    FftR pitchFft(kPitchFrame), fft(kFrame);
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        Onset o;
        o.ms = peaks[i] * hopMs;
        o.strength = strongest > 0 ? std::min(1.0f, strength[i] / strongest) : 0.0f;
        const long sample = long(std::lround(o.ms * rate / 1000.0));
        const RisenPitch risen = OnsetPitch(x, rate, sample, pitchFft, pitchWindow);
        o.pitch = risen.midi;
        o.tonal = risen.tonal;
        o.bass = risen.bass;
        // Only a clear, pitched onset can become a hold: the others are not
        // followed (following costs a spectrum every two steps).
        if (o.strength >= kLeastHeldStrength && o.tonal >= kLeastHeldTonal)
            o.sustainMs = Sustain(x, rate, sample, o.pitch, std::min(kLongestSustainMs, out.lengthMs - o.ms), fft, window);
        out.onsets.push_back(o);
        if (progress && i % 64 == 0 && !progress(0.85f + 0.15f * float(i) / float(peaks.size()))) {
            out.stopped = true;
            return out;
        }
    }
    if (progress) progress(1.0f);
    return out;
}

}  // namespace autochart
