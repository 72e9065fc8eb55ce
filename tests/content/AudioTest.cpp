// The synthesised tracks: neither is silent, both last the song, and every
// player note of every chart starts on a sung note, as heard in the samples.
#include <gtest/gtest.h>

#include <cmath>

#include "SongList.h"
#include "data/Chart.h"

namespace {

using content_test::ShippedSongs;

double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

// Note starts found from the energy of the samples: 1 ms frames; a start is
// where the level rises past a threshold after at least 8 ms of near silence.
std::vector<double> Onsets(const songgen::Pcm& pcm) {
    const int hop = pcm.sampleRate / 1000;
    std::vector<float> level;
    for (size_t i = 0; i + hop <= pcm.samples.size(); i += hop) {
        double sum = 0;
        for (int k = 0; k < hop; ++k) sum += double(pcm.samples[i + k]) * pcm.samples[i + k];
        level.push_back(float(std::sqrt(sum / hop)));
    }
    float peak = 0;
    for (float v : level) peak = std::max(peak, v);
    const float quiet = 0.01f * peak, loud = 0.04f * peak;
    std::vector<double> onsets;
    int quietFrames = 8;
    size_t rise = 0;
    bool sounding = false;
    for (size_t i = 0; i < level.size(); ++i) {
        if (!sounding) {
            if (level[i] <= quiet) {
                ++quietFrames;
                rise = i + 1;
            } else if (level[i] >= loud) {
                if (quietFrames >= 8) onsets.push_back(double(rise) * hop / pcm.sampleRate);
                sounding = true;
                quietFrames = 0;
            }
        } else if (level[i] <= quiet) {
            sounding = false;
            quietFrames = 1;
            rise = i + 1;
        }
    }
    return onsets;
}

TEST(Audio, TracksSoundAndLastTheSong) {
    for (const auto& song : ShippedSongs()) {
        SCOPED_TRACE(song.desc.id);
        auto inst = songgen::SynthesizeInstrumental(song);
        auto voice = songgen::SynthesizeVoice(song);
        EXPECT_EQ(inst.samples.size(), voice.samples.size());
        EXPECT_NEAR(double(inst.samples.size()) / inst.sampleRate, song.LengthSeconds(), 0.01);
        EXPECT_GT(Rms(inst.samples), 0.05);
        EXPECT_GT(Rms(voice.samples), 0.03);
        float peak = 0;
        for (float v : inst.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 1.0f);
        // The band plays through to the last bar.
        const size_t tail = size_t((song.LengthSeconds() - 3) * inst.sampleRate);
        EXPECT_GT(Rms({inst.samples.begin() + tail, inst.samples.end()}), 0.005);
    }
}

TEST(Audio, PlayerNotesFallOnSungNotes) {
    for (const auto& song : ShippedSongs()) {
        SCOPED_TRACE(song.desc.id);
        auto onsets = Onsets(songgen::SynthesizeVoice(song));
        // Every sung note is heard as its own start.
        EXPECT_EQ(onsets.size(), song.melody.size());
        for (songgen::Difficulty d : {songgen::Difficulty::Normal, songgen::Difficulty::Easy, songgen::Difficulty::Hard}) {
            auto root = data::ReadChart(songgen::WriteChart(song, d));
            ASSERT_TRUE(root && root->song);
            int checked = 0;
            for (const auto& section : root->song->notes)
                for (const auto& e : section.sectionNotes) {
                    double t = e[0] / 1000.0;
                    auto it = std::lower_bound(onsets.begin(), onsets.end(), t - 0.010);
                    bool near = it != onsets.end() && std::fabs(*it - t) <= 0.010;
                    EXPECT_TRUE(near) << songgen::DifficultyFile(d) << (section.mustHitSection ? " player note" : " opponent cue")
                                      << " at " << e[0] << " ms has no sung note within 10 ms";
                    checked += section.mustHitSection;
                }
            EXPECT_GT(checked, 0);
        }
    }
}

// The browser page makes each track a few notes per frame: however the work
// is cut, the samples are the ones made in one go, and small pieces really
// do spread the work over many steps.
TEST(Audio, TracksMadeInPiecesAreTheTracksMadeWhole) {
    using Part = songgen::TrackSynthesis::Part;
    const auto& songs = ShippedSongs();
    ASSERT_FALSE(songs.empty());
    // The first and last songs: different weeks, styles and voices.
    for (const songgen::Composition* song : {&songs.front(), &songs.back()}) {
        for (Part part : {Part::Instrumental, Part::Voice}) {
            SCOPED_TRACE(song->desc.id + (part == Part::Voice ? " voice" : " instrumental"));
            const songgen::Pcm whole = part == Part::Voice ? songgen::SynthesizeVoice(*song, 48000)
                                                           : songgen::SynthesizeInstrumental(*song, 48000);
            for (std::size_t piece : {std::size_t{1}, std::size_t{16384}, std::size_t{1} << 22}) {
                SCOPED_TRACE("pieces of " + std::to_string(piece) + " samples");
                songgen::TrackSynthesis synthesis(*song, part, 48000);
                int steps = 1;
                while (!synthesis.Step(piece)) ++steps;
                EXPECT_TRUE(synthesis.Done());
                const songgen::Pcm made = synthesis.Take();
                EXPECT_EQ(made.sampleRate, 48000);
                ASSERT_EQ(made.samples.size(), whole.samples.size());
                EXPECT_TRUE(made.samples == whole.samples) << "the samples differ";
                // One note a step at the smallest pieces; a whole song's
                // worth of samples a step at the largest.
                if (piece == 1) {
                    EXPECT_GT(steps, 100);
                } else if (piece == std::size_t{1} << 22) {
                    EXPECT_LT(steps, 20);
                }
            }
        }
    }
}

TEST(Audio, OnsetDetectorFindsKnownStarts) {
    // Two tones with a gap: the detector names both starts within a millisecond or two.
    songgen::Pcm pcm;
    pcm.samples.assign(pcm.sampleRate, 0.0f);
    for (double start : {0.1, 0.5})
        for (int i = 0; i < pcm.sampleRate / 5; ++i)
            pcm.samples[size_t(start * pcm.sampleRate) + i] = 0.5f * float(std::sin(i * 0.1));
    auto onsets = Onsets(pcm);
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_NEAR(onsets[0], 0.1, 0.002);
    EXPECT_NEAR(onsets[1], 0.5, 0.002);
}

}  // namespace
