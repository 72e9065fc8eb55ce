// The checks made on sound and picture files before a library decodes them:
// honest files pass with their length or size, files whose headers claim
// more than they hold, or more than the game accepts, are refused with a
// reason, and the headless backend says why in one log line.
#include "backends/media/MediaProbe.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/SoundFile.h"
#include "../support/Wav.h"
#include "backends/headless/HeadlessRunner.h"
#include "platform/AudioDevice.h"

namespace {

namespace fs = std::filesystem;

using testwav::Wav;

class MediaProbeTest : public ::testing::Test {
protected:
    MediaProbeTest() {
        folder = fs::temp_directory_path() /
                 ("media-probe-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~MediaProbeTest() override { fs::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path file = folder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    // A second of a 440 Hz tone in a format libsndfile writes.
    std::string Tone(const std::string& name, int format) {
        std::string path = (folder / name).string();
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = format;
        SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_TRUE(out) << sf_strerror(nullptr);
        std::vector<float> samples(22050);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * float(i % 50) / 50;
        sf_write_float(out, samples.data(), sf_count_t(samples.size()));
        sf_close(out);
        return path;
    }
    fs::path folder;
};

TEST_F(MediaProbeTest, HonestTracksGiveTheirLengthInEveryFormat) {
    struct Case {
        std::string path;
        double seconds;
    };
    const Case cases[] = {
        {Write("quarter.wav", Wav(8000, 2000, 2000)), 0.25},
        {Tone("tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16), 1.0},
        {Tone("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS), 1.0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto track = media::ProbeTrackFile(c.path, error);
        ASSERT_TRUE(track) << c.path << ": " << error;
        EXPECT_NEAR(track->seconds, c.seconds, 0.01) << c.path;
    }
}

TEST_F(MediaProbeTest, TracksThatClaimTooMuchOrAreNoFilesAreRefusedWithAReason) {
    // 1000 Hz mono 8-bit: a byte a millisecond.
    const std::string tooLong = Write("long.wav", Wav(1000, 1000 * (int(platform::kMaxTrackSeconds) + 1),
                                                      1000 * (int(platform::kMaxTrackSeconds) + 1)));
    const std::string huge = Write("huge.wav", Wav(44100, 1000, 1000));
    fs::resize_file(huge, platform::kMaxTrackBytes + 1);  // sparse
    const std::string pipe = (folder / "pipe.wav").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {Write("liar.wav", Wav(44100, 0xFFFFFFFFu, 0)), "holds no sound"},
        {Write("slow-liar.wav", Wav(1, 0xFFFFFFF0u, 100)), ""},
        {Write("too-fast.wav", Wav(1296257088u, 400, 400)), "more than a sound file may (384000 Hz)"},
        {tooLong, "more than a track may (" + media::TrackLimitText() + ")"},
        {huge, "more than a track may"},
        {Write("noise.ogg", "OggS but nothing after"), "not a sound file"},
        {pipe, "not a regular file"},
        {folder.string(), "not a regular file"},
        {(folder / "none.wav").string(), "does not exist"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto track = media::ProbeTrackFile(c.path, error);
        if (c.reason.empty()) {
            // A header may claim what it likes: only what the file holds counts.
            ASSERT_TRUE(track) << c.path << ": " << error;
            EXPECT_LE(track->seconds, 100.0) << c.path;
            continue;
        }
        EXPECT_FALSE(track) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

TEST_F(MediaProbeTest, PictureHeadersGiveTheirSizeAndHugeOnesAreRefused) {
    auto png = [](std::uint32_t w, std::uint32_t h) {
        auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
        return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h);
    };
    // A JPEG with an application segment before its frame header.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8) +
                             std::string("\xFF\xC0\x00\x11\x08\x00\x30\x00\x40\x03", 10);
    struct Case {
        std::string bytes;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {png(64, 32), true, 64, 32},
        {jpeg, true, 64, 48},
        {"GIF89a other pictures pass", true, 0, 0},
        {png(100000, 100000), false, 0, 0},
        {png(0, 10), false, 0, 0},
        {png(64, 32).substr(0, 20), false, 0, 0},
        {std::string("\xFF\xD8\xFF\xE0\x7F\xFF", 6), false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto picture = media::ProbePictureBytes(c.bytes.data(), c.bytes.size(), error);
        ASSERT_EQ(bool(picture), c.ok) << error;
        if (picture && picture->known) {
            EXPECT_EQ(picture->width, c.width);
            EXPECT_EQ(picture->height, c.height);
        }
    }
}

TEST_F(MediaProbeTest, TheHeadlessBackendSaysWhyATrackOrPictureIsRefused) {
    headless::HeadlessRunner run;
    EXPECT_FALSE(run.audio().LoadClip(Write("liar.wav", Wav(44100, 0xFFFFFFFFu, 0))));
    EXPECT_TRUE(run.log().Contains("Audio: cannot read"));
    EXPECT_TRUE(run.log().Contains("liar.wav (it holds no sound)"));
    auto clip = run.audio().LoadClip(Tone("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 1.0, 0.01);

    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR\0\x01\x00\x00\0\0\0\x01", 16);
    EXPECT_FALSE(run.renderer().LoadTexture(Write("wide.png", png)));
    EXPECT_TRUE(run.log().Contains("Picture: cannot read"));
}

TEST_F(MediaProbeTest, ACodedTrackIsDecodedNoFurtherThanItsHeaderAndTheCap) {
    // Says one second, holds more than the longest track (100 Hz keeps the
    // file small): it is a one-second track, and decoding it hands over no
    // more than that second, however much the file holds.
    const std::string liar =
        testsound::WriteLyingFlac(folder / "liar.flac", 100, platform::kMaxTrackSeconds + 100, 100);
    std::string error;
    auto track = media::ProbeTrackFile(liar, error);
    ASSERT_TRUE(track) << error;
    EXPECT_NEAR(track->seconds, 1.0, 0.01);
    std::string bytes;
    ASSERT_TRUE(media::ReadTrackFile(liar, bytes, error)) << error;
    std::size_t handed = 0;
    auto decoded = media::DecodeTrackBytes(bytes.data(), bytes.size(), error,
                                           [&](const float*, std::size_t frames, int, int, std::string&) {
                                               handed += frames;
                                               return true;
                                           });
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(handed, 100u);
    headless::HeadlessRunner run;
    auto clip = run.audio().LoadClip(liar);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 1.0, 0.01);
}

TEST_F(MediaProbeTest, AContentPictureIsJudgedByItsBytesWhateverItsName) {
    headless::HeadlessRunner run;
    // A BMP and a GIF header claiming huge pictures, saved as PNG and JPEG,
    // an empty file, and a PNG header on a picture that is no PNG body.
    std::string bmp = "BM";
    bmp += std::string(16, '\0');
    bmp += std::string("\xFF\xFF\x00\x00\xFF\xFF\x00\x00\x01\x00\x18\x00", 12);
    bmp += std::string(40, '\0');
    const std::string gif = std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"bmp.png", bmp, "not a PNG or JPEG picture"},
        {"gif.jpg", gif, "not a PNG or JPEG picture"},
        {"empty.png", "", "empty"},
    };
    for (const Case& c : cases) {
        const size_t before = run.log().Lines().size();
        EXPECT_FALSE(run.renderer().LoadTexture(Write(c.name, c.bytes))) << c.name;
        auto said = run.log().Since(before);
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_NE(said[0].find(c.name), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
    }
    // A pipe or a device named like a picture is refused without blocking.
    const std::string pipe = (folder / "pipe.png").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.png");
    for (const std::string& path : {pipe, (folder / "zero.png").string()}) {
        EXPECT_FALSE(run.renderer().LoadTexture(path));
        EXPECT_TRUE(run.log().Contains(path + " (it is not a regular file)")) << path;
    }
}

}  // namespace
