// autochart_quality [--first SEED] [--count N] [--verbose]: how well the
// chart maker hears songs whose notes are known. Each seed makes a song with
// the song generator (its style, tempo, key and length drawn from the seed),
// its instrumental and voice tracks mixed into one WAV file; the file is
// charted as a player's file would be, and the HARD chart's entries (both
// sides) are matched to the melody's sung notes within 50 ms: precision,
// recall and F-measure. It also says whether the tempo is within 2% (half or
// double is wrong) and the first downbeat within 50 ms of the first bar.
//
// Beside it, as a figure without a goal, the F-measure against the song
// generator's own HARD chart of the song ("vsChart": the chart a charter
// would write from the score, its hard notes and opponent cues).
//
// And, also without a goal, against HARD charts written by hand (--hand DIR,
// by default tools/autochart/hand: seed-<SEED>-hard.json, the game's chart
// format, both sides' entries): the song of that seed is made and charted,
// and the auto HARD chart's entries are matched to the hand chart's within
// 50 ms ("hand" lines, and "vsHand" in the last line). Those charts were
// written from the songs' scores (--score SEED prints one), placing notes
// where a person would: the melody's accented and on-beat notes, the kick
// and snare or clap where the voice rests, a fill's strong hits, not every
// passing sixteenth; holds for notes sung a beat and a half or longer.
//
// The seeds used while the detectors were tuned are 1000..1019, 2000..2019,
// 3000..3019 and 4000..4099; the figures worth quoting are from seeds never
// used for tuning (the default, 7000..7019; the hand charts' 8109, 8118 and
// 8134).
//
// AUTOCHART_DUMP=1 writes every onset to standard error (matched, strength,
// tonal share, pitch, grid level, style, sustain), AUTOCHART_OFFSETS=1 the
// mean offsets of the beats and onsets, and AUTOCHART_HOLDS=1 what became of
// each melody note sung a beat or longer, for tuning. The last line also
// gives the HARD chart's holds against those notes (holdPrecision,
// holdRecall).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "autochart/AutoChart.h"
#include "data/Chart.h"
#include "songgen/Song.h"
#include "songgen/SongFiles.h"

namespace {

namespace fs = std::filesystem;

songgen::SongDescription Describe(std::uint32_t seed) {
    struct StyleRange {
        const char* style;
        int slow, fast;
    };
    static const StyleRange styles[] = {{"tutorial", 90, 112}, {"bounce", 108, 128}, {"funk", 122, 142},
                                        {"spooky", 134, 156}, {"drive", 150, 172}, {"storm", 168, 194}};
    static const char* keys[] = {"C", "D", "Eb", "E", "F", "G", "A", "Bb"};
    static const char* scales[] = {"major", "minor", "dorian", "mixolydian", "pentatonic", "harmonic"};
    std::uint32_t h = seed * 2654435761u;
    auto pick = [&](std::uint32_t n) {
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return h % n;
    };
    const StyleRange& s = styles[pick(6)];
    songgen::SongDescription d;
    d.id = "quality-" + std::to_string(seed);
    d.name = d.id;
    d.style = s.style;
    d.week = std::string(s.style) == "tutorial" ? 0 : 1 + int(pick(5));
    d.tempo = s.slow + int(pick(std::uint32_t(s.fast - s.slow + 1)));
    d.key = keys[pick(8)];
    d.scale = scales[pick(6)];
    d.bars = 24 + int(pick(17));
    d.seed = seed;
    return d;
}

struct Match {
    int hits = 0, found = 0, truth = 0;
};

Match MatchTimes(std::vector<double> found, std::vector<double> truth, double within) {
    std::sort(found.begin(), found.end());
    std::sort(truth.begin(), truth.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    truth.erase(std::unique(truth.begin(), truth.end()), truth.end());
    Match m;
    m.found = int(found.size());
    m.truth = int(truth.size());
    std::size_t i = 0, j = 0;
    while (i < found.size() && j < truth.size()) {
        if (std::abs(found[i] - truth[j]) <= within) {
            ++m.hits;
            ++i;
            ++j;
        } else if (found[i] < truth[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return m;
}

std::vector<double> ChartTimes(const autochart::Chart& chart) {
    std::vector<double> t;
    for (const auto& s : chart.sections)
        for (const auto& e : s.entries) t.push_back(e.ms);
    return t;
}

// The song's mix, as a player's file of it would sound, heard.
bool HearSong(const songgen::Composition& song, const fs::path& wav, autochart::Analysis& out) {
    songgen::Pcm inst = songgen::SynthesizeInstrumental(song), voice = songgen::SynthesizeVoice(song);
    songgen::Pcm mix;
    mix.sampleRate = inst.sampleRate;
    mix.samples.assign(std::max(inst.samples.size(), voice.samples.size()), 0.0f);
    for (std::size_t i = 0; i < mix.samples.size(); ++i) {
        const float a = i < inst.samples.size() ? inst.samples[i] : 0, b = i < voice.samples.size() ? voice.samples[i] : 0;
        mix.samples[i] = std::clamp(0.5f * (a + b), -1.0f, 1.0f);
    }
    songgen::WriteWav(mix, wav);
    autochart::Mono sound;
    std::string error;
    if (!autochart::DecodeFile(wav, sound, error)) {
        std::fprintf(stderr, "%s: %s\n", wav.c_str(), error.c_str());
        return false;
    }
    out = autochart::Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate);
    return true;
}

double FMeasure(const Match& m) {
    const double p = m.found ? double(m.hits) / m.found : 0, r = m.truth ? double(m.hits) / m.truth : 0;
    return p + r > 0 ? 2 * p * r / (p + r) : 0;
}

// Every entry time of a chart file in the game's format (both sides); false
// when it cannot be read.
bool HandTimes(const fs::path& file, std::vector<double>& times) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    std::string error;
    const std::optional<data::Root> root = data::ReadChart(text, &error);
    if (!root || !root->song) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    for (const data::Note& section : root->song->notes)
        for (const auto& e : section.sectionNotes)
            if (e.size() > 0) times.push_back(e[0]);
    return true;
}

// The auto HARD chart against each hand chart in `dir`: a line each, and
// the sums in `total`.
bool CompareWithHandCharts(const fs::path& dir, const fs::path& temp, Match& total, int& charts) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("seed-", 0) == 0 && name.size() > 14 && name.substr(name.size() - 10) == "-hard.json")
            files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::uint32_t seed = std::uint32_t(std::strtoul(file.filename().c_str() + 5, nullptr, 10));
        std::vector<double> hand;
        if (!HandTimes(file, hand)) return false;
        const songgen::SongDescription desc = Describe(seed);
        autochart::Analysis a;
        if (!HearSong(songgen::Compose(desc), temp / (desc.id + ".wav"), a)) return false;
        const Match m = MatchTimes(ChartTimes(autochart::MakeChart(a, autochart::Level::Hard)), hand, 50);
        total.hits += m.hits;
        total.found += m.found;
        total.truth += m.truth;
        ++charts;
        std::printf("{\"hand\":\"%s\",\"seed\":%u,\"style\":\"%s\",\"tempo\":%d,\"handEntries\":%d,\"autoEntries\":%d,"
                    "\"precision\":%.3f,\"recall\":%.3f,\"f\":%.3f}\n",
                    file.filename().c_str(), seed, desc.style.c_str(), desc.tempo, m.truth, m.found,
                    m.found ? double(m.hits) / m.found : 0, m.truth ? double(m.hits) / m.truth : 0, FMeasure(m));
        std::fflush(stdout);
    }
    return true;
}

// The song of a seed as a charter reads it, bar by bar: who sings the bar,
// the melody's notes (beat in the bar, length sung, pitch, * for an accent)
// and the drums' hits (kick K, snare S, clap C, hat h, open hat o, with
// their strength).
void PrintScore(std::uint32_t seed) {
    const songgen::SongDescription d = Describe(seed);
    const songgen::Composition song = songgen::Compose(d);
    std::printf("seed %u: %s, %d BPM, %s %s, %d bars, %.1f s\n", seed, d.style.c_str(), d.tempo, d.key.c_str(),
                d.scale.c_str(), song.bars, song.LengthSeconds());
    static const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int bar = 0; bar < song.bars; ++bar) {
        const bool player = bar < int(song.playerBar.size()) && song.playerBar[std::size_t(bar)];
        std::printf("bar %2d %s\n  melody:", bar, player ? "player  " : "opponent");
        for (const auto& n : song.melody)
            if (int(std::floor(n.beat / 4)) == bar)
                std::printf(" %.2f/%.2f%s%d%s", n.beat - 4 * bar, n.sungBeats, kNames[n.midi % 12], n.midi / 12 - 1,
                            n.accent ? "*" : "");
        std::printf("\n  drums: ");
        for (const auto& h : song.drums)
            if (int(std::floor(h.beat / 4)) == bar) {
                static const char kKinds[] = {'K', 'S', 'h', 'o', 'C'};
                std::printf(" %c%.2f:%.1f", kKinds[h.kind], h.beat - 4 * bar, h.velocity);
            }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t first = 7000;
    int count = 20;
    bool verbose = false;
    fs::path handDir = ARROWDUEL_HAND_CHARTS;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--first" && i + 1 < argc) first = std::uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--count" && i + 1 < argc) count = std::atoi(argv[++i]);
        else if (a == "--verbose") verbose = true;
        else if (a == "--hand" && i + 1 < argc) handDir = argv[++i];
        else if (a == "--score" && i + 1 < argc) {
            PrintScore(std::uint32_t(std::strtoul(argv[++i], nullptr, 10)));
            return 0;
        } else {
            std::fprintf(stderr, "usage: autochart_quality [--first SEED] [--count N] [--verbose] [--hand DIR | --hand ''] | --score SEED\n");
            return 2;
        }
    }
    const fs::path temp = fs::temp_directory_path() / ("autochart-quality-" + std::to_string(::getpid()));
    fs::create_directories(temp);
    Match total, chartTotal, heldTotal;
    int tempoRight = 0, downbeatRight = 0;
    double worstF = 1;
    for (int k = 0; k < count; ++k) {
        const songgen::SongDescription desc = Describe(first + std::uint32_t(k));
        const songgen::Composition song = songgen::Compose(desc);
        autochart::Analysis a;
        if (!HearSong(song, temp / (desc.id + ".wav"), a)) return 1;
        const autochart::Chart hard = autochart::MakeChart(a, autochart::Level::Hard);
        std::vector<double> truth;
        for (const auto& n : song.melody) truth.push_back(song.BeatToMs(n.beat));
        const Match m = MatchTimes(ChartTimes(hard), truth, 50);
        // Holds: the chart's against the melody's notes sung a beat or longer.
        std::vector<double> heldTruth, heldFound;
        for (const auto& n : song.melody)
            if (n.sungBeats >= 0.9) heldTruth.push_back(song.BeatToMs(n.beat));
        for (const auto& sec : hard.sections)
            for (const auto& e : sec.entries)
                if (e.holdMs > 0) heldFound.push_back(e.ms);
        const Match held = MatchTimes(heldFound, heldTruth, 50);
        if (std::getenv("AUTOCHART_HOLDS"))
            for (const auto& n : song.melody) {
                if (n.sungBeats < 0.9) continue;
                const double t = song.BeatToMs(n.beat);
                const autochart::Onset* near = nullptr;
                for (const auto& o : a.onsets)
                    if (std::abs(o.ms - t) <= 50) near = &o;
                bool inChart = false, isHold = false;
                for (const auto& sec : hard.sections)
                    for (const auto& e : sec.entries)
                        if (std::abs(e.ms - t) <= 50) {
                            inChart = true;
                            isHold |= e.holdMs > 0;
                        }
                std::fprintf(stderr, "held %.2f beats: onset %s sustain %.2f beats str %.2f ton %.2f pitch %.1f chart %d hold %d\n",
                             n.sungBeats, near ? "yes" : "no", near ? near->sustainMs / (60000.0 / desc.tempo) : 0,
                             near ? near->strength : 0, near ? near->tonal : 0, near ? near->pitch : 0, inChart, isHold);
            }
        heldTotal.hits += held.hits;
        heldTotal.found += held.found;
        heldTotal.truth += held.truth;
        std::vector<double> written;
        for (const auto& n : songgen::ChartNotes(song, songgen::Difficulty::Hard)) written.push_back(n.ms);
        const Match vs = MatchTimes(ChartTimes(hard), written, 50);
        const double vsP = vs.found ? double(vs.hits) / vs.found : 0, vsR = vs.truth ? double(vs.hits) / vs.truth : 0;
        const double vsF = vsP + vsR > 0 ? 2 * vsP * vsR / (vsP + vsR) : 0;
        chartTotal.hits += vs.hits;
        chartTotal.found += vs.found;
        chartTotal.truth += vs.truth;
        const double p = m.found ? double(m.hits) / m.found : 0, r = m.truth ? double(m.hits) / m.truth : 0;
        const double f = p + r > 0 ? 2 * p * r / (p + r) : 0;
        const bool tempoOk = std::abs(a.tempo / desc.tempo - 1) <= 0.02;
        const bool downOk = std::abs(a.firstDownbeatMs) <= 50;
        // Onsets alone, before the grid and the charts.
        std::vector<double> onsets;
        for (const auto& o : a.onsets) onsets.push_back(o.ms);
        const Match raw = MatchTimes(onsets, truth, 50);
        tempoRight += tempoOk;
        downbeatRight += downOk;
        worstF = std::min(worstF, f);
        total.hits += m.hits;
        total.found += m.found;
        total.truth += m.truth;
        std::printf("{\"seed\":%u,\"style\":\"%s\",\"tempo\":%d,\"found\":%.2f,\"tempoOk\":%s,\"firstDownbeatMs\":%.1f,"
                    "\"downbeatOk\":%s,\"precision\":%.3f,\"recall\":%.3f,\"f\":%.3f,\"onsetP\":%.3f,\"onsetR\":%.3f,\"vsChart\":%.3f}\n",
                    desc.seed, desc.style.c_str(), desc.tempo, a.tempo, tempoOk ? "true" : "false", a.firstDownbeatMs,
                    downOk ? "true" : "false", p, r, f, raw.found ? double(raw.hits) / raw.found : 0,
                    raw.truth ? double(raw.hits) / raw.truth : 0, vsF);
        if (std::getenv("AUTOCHART_DUMP")) {
            std::vector<double> t = truth;
            std::sort(t.begin(), t.end());
            for (const auto& o : a.onsets) {
                auto it = std::lower_bound(t.begin(), t.end(), o.ms - 50);
                const bool hit = it != t.end() && *it <= o.ms + 50;
                auto nb = std::upper_bound(a.beats.begin(), a.beats.end(), o.ms);
                int level = -1;
                if (nb != a.beats.begin() && nb != a.beats.end()) {
                    const double b0 = *(nb - 1), b1 = *nb;
                    const long k = std::lround((o.ms - b0) / ((b1 - b0) / 4)) % 4;
                    level = k == 0 ? 0 : k == 2 ? 1 : 2;
                }
                std::fprintf(stderr, "%d %.4f %.4f %.1f %d %s %.0f\n", hit ? 1 : 0, o.strength, o.tonal, o.pitch, level,
                             desc.style.c_str(), o.sustainMs);
            }
        }
        if (std::getenv("AUTOCHART_OFFSETS")) {
            // How early or late the beats and onsets sit against the song's own.
            double beatOff = 0, onsetOff = 0;
            int beats = 0, onsetsMatched = 0;
            for (double b : a.beats) {
                const double k = std::round(b / (60000.0 / desc.tempo));
                beatOff += b - k * 60000.0 / desc.tempo;
                ++beats;
            }
            std::vector<double> t = truth;
            std::sort(t.begin(), t.end());
            for (const auto& o : a.onsets) {
                auto it = std::lower_bound(t.begin(), t.end(), o.ms - 50);
                if (it != t.end() && *it <= o.ms + 50) {
                    onsetOff += o.ms - *it;
                    ++onsetsMatched;
                }
            }
            std::fprintf(stderr, "beat offset %.2f ms, onset offset %.2f ms\n", beatOff / std::max(1, beats),
                         onsetOff / std::max(1, onsetsMatched));
        }
        if (verbose) {
            std::vector<double> est = ChartTimes(hard);
            std::sort(est.begin(), est.end());
            std::printf("  beats:");
            for (std::size_t i = 0; i < std::min<std::size_t>(a.beats.size(), 12); ++i) std::printf(" %.0f", a.beats[i]);
            std::printf("\n  truth:");
            for (std::size_t i = 0; i < std::min<std::size_t>(truth.size(), 24); ++i) std::printf(" %.0f", truth[i]);
            std::printf("\n  chart:");
            for (std::size_t i = 0; i < std::min<std::size_t>(est.size(), 24); ++i) std::printf(" %.0f", est[i]);
            std::printf("\n  onset:");
            for (std::size_t i = 0; i < std::min<std::size_t>(onsets.size(), 24); ++i) std::printf(" %.0f", onsets[i]);
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    Match handTotal;
    int handCharts = 0;
    if (!handDir.empty() && !CompareWithHandCharts(handDir, temp, handTotal, handCharts)) return 1;
    std::error_code ec;
    fs::remove_all(temp, ec);
    const double p = total.found ? double(total.hits) / total.found : 0, r = total.truth ? double(total.hits) / total.truth : 0;
    const double f = p + r > 0 ? 2 * p * r / (p + r) : 0;
    const double cp = chartTotal.found ? double(chartTotal.hits) / chartTotal.found : 0;
    const double cr = chartTotal.truth ? double(chartTotal.hits) / chartTotal.truth : 0;
    std::printf("{\"songs\":%d,\"precision\":%.3f,\"recall\":%.3f,\"f\":%.3f,\"worstF\":%.3f,\"tempoRight\":%d,"
                "\"downbeatRight\":%d,\"vsChart\":%.3f,\"holdPrecision\":%.3f,\"holdRecall\":%.3f,\"handCharts\":%d,"
                "\"vsHandPrecision\":%.3f,\"vsHandRecall\":%.3f,\"vsHand\":%.3f}\n",
                count, p, r, f, worstF, tempoRight, downbeatRight, cp + cr > 0 ? 2 * cp * cr / (cp + cr) : 0,
                heldTotal.found ? double(heldTotal.hits) / heldTotal.found : 0,
                heldTotal.truth ? double(heldTotal.hits) / heldTotal.truth : 0, handCharts,
                handTotal.found ? double(handTotal.hits) / handTotal.found : 0,
                handTotal.truth ? double(handTotal.hits) / handTotal.truth : 0, FMeasure(handTotal));
    return 0;
}
