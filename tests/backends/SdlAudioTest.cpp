// Sound through SDL2_mixer on SDL's dummy driver: no sound card needed, but
// time passes for real, so these tests wait (with generous deadlines) for
// short clips to end.
#include "backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "../support/SoundFile.h"
#include "backends/media/MediaProbe.h"
#include "platform/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct LinesLog : platform::LogSink {
    std::vector<std::string> lines;
    void Write(std::string_view line) override { lines.emplace_back(line); }
};

platform::PcmData Tone(double seconds, int rate = 44100, int channels = 1, double hz = 440) {
    platform::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    auto frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(0.3f * static_cast<float>(std::sin(6.2831853 * hz * double(i) / rate)));
    return pcm;
}

double Now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Polls until `done` holds or `deadline` seconds pass; returns the seconds waited.
double WaitFor(const std::function<bool()>& done, double deadline = 5.0) {
    double start = Now();
    while (!done() && Now() - start < deadline) SDL_Delay(1);
    return Now() - start;
}

class SdlAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void SetUp() override { SDL_Init(0); }
    void TearDown() override { SDL_Quit(); }
    LinesLog log;
};

TEST_F(SdlAudioTest, GeneratedClipHasItsLengthAndPlaysForIt) {
    sdl::SdlAudio audio(&log);
    ASSERT_NE(audio.OutputKind(), sdl::SdlAudio::Output::ClockOnly);
    const std::pair<int, int> formats[] = {{44100, 1}, {22050, 2}, {48000, 2}};
    for (auto [rate, channels] : formats) {
        auto clip = audio.CreateClip(Tone(0.25, rate, channels));
        EXPECT_NEAR(clip->Length(), 0.25, 1e-3) << rate << " Hz, " << channels << " channels";
    }
    auto clip = audio.CreateClip(Tone(0.2));
    auto voice = audio.Play(clip, false, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(voice)) << "playing from the call on, before the frame's commit";
    audio.Commit();
    EXPECT_TRUE(audio.IsPlaying(voice));
    double waited = WaitFor([&] { return !audio.IsPlaying(voice); });
    EXPECT_FALSE(audio.IsPlaying(voice));
    // The mixer works a buffer ahead; the clip cannot end much before its length.
    EXPECT_GT(waited, 0.2 - 0.06);
    EXPECT_TRUE(log.lines.empty());
}

// The played position comes from the frames the device has taken: it moves
// with the device's time, holds while paused, and stops at the clip's end.
TEST_F(SdlAudioTest, PlayedPositionFollowsWhatTheDeviceHasPlayed) {
    sdl::SdlAudio audio(&log);
    auto clip = audio.CreateClip(Tone(0.6));
    auto voice = audio.Play(clip, false, 1.0f);
    audio.Tick(0);
    EXPECT_EQ(audio.PlayedSeconds(voice), 0.0) << "asked for, not yet started";
    audio.Commit();
    const double started = Now();
    WaitFor([&] { return Now() - started > 0.3; });
    audio.Tick(0);
    const double wall = Now() - started;
    // A buffer (21 ms) on its way to the speaker, and the dummy driver's
    // own pacing, either side.
    EXPECT_NEAR(audio.PlayedSeconds(voice), wall, 0.06);

    audio.SetPaused(true);
    WaitFor([] { return false; }, 0.05);  // the device finishes the mix it is in
    audio.Tick(0);
    const double held = audio.PlayedSeconds(voice);
    WaitFor([] { return false; }, 0.1);
    audio.Tick(0);
    EXPECT_NEAR(audio.PlayedSeconds(voice), held, 1e-6) << "holds while paused";
    audio.SetPaused(false);

    WaitFor([&] { return !audio.IsPlaying(voice); });
    WaitFor([] { return false; }, 0.05);  // the last buffer sounds
    audio.Tick(0);
    EXPECT_NEAR(audio.PlayedSeconds(voice), 0.6, 1e-3) << "ended: the whole clip";
    EXPECT_EQ(audio.PlayedSeconds(12345), 0.0) << "no such voice";
}

// Generated sound is made on a worker thread at the mixer's own rate; a
// start before it is done waits for it at the frame's commit (one line), and
// the voice then plays the clip's whole length.
TEST_F(SdlAudioTest, GeneratedSoundIsMadeOffTheCallersThreadAtTheMixersRate) {
    sdl::SdlAudio audio(&log);
    ASSERT_NE(audio.OutputKind(), sdl::SdlAudio::Output::ClockOnly);
    std::atomic<bool> release{false};
    std::atomic<int> askedRate{-1};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> offThread{false};
    platform::GeneratedSound sound;
    sound.seconds = 0.2;
    sound.make = [&](int rate) {
        askedRate = rate;
        offThread = std::this_thread::get_id() != caller;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Tone(0.2, rate > 0 ? rate : 44100);
    };
    auto clip = audio.CreateGeneratedClip(sound);
    EXPECT_NEAR(clip->Length(), 0.2, 1e-9) << "known before it is made";
    WaitFor([&] { return askedRate >= 0; });
    EXPECT_FALSE(clip->Ready());
    EXPECT_TRUE(offThread);
    EXPECT_GT(askedRate.load(), 0) << "made at the mixer's rate";
    auto voice = audio.Play(clip, false, 1.0f);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release = true;
    });
    audio.Commit();  // waits for the worker
    later.join();
    EXPECT_TRUE(clip->Ready());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("waited"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(audio.IsPlaying(voice));
    double waited = WaitFor([&] { return !audio.IsPlaying(voice); });
    EXPECT_GT(waited, 0.2 - 0.06) << "the whole clip plays";

    // Ready before it is played: no wait, no line.
    log.lines.clear();
    platform::GeneratedSound quick;
    quick.seconds = 0.1;
    quick.make = [](int rate) { return Tone(0.1, rate); };
    auto ready = audio.CreateGeneratedClip(quick);
    WaitFor([&] { return ready->Ready(); });
    audio.Play(ready, false, 1.0f);
    audio.Commit();
    EXPECT_TRUE(log.lines.empty());
    // A clip dropped while its worker still runs is let go safely.
    platform::GeneratedSound dropped = quick;
    audio.CreateGeneratedClip(dropped).reset();
}

// SDL's own conversion of `pcm` to the mixer's format, fed to its stream in
// slices of 16384 frames as the game feeds it (a resampler's output depends
// on where the slices fall): what every clip of those samples must hold,
// however it was converted.
std::vector<std::uint8_t> MixerBytes(const platform::PcmData& pcm) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(pcm.channels), pcm.sampleRate,
                                                 format, static_cast<Uint8>(channels), rate);
    std::vector<std::uint8_t> bytes;
    auto drain = [&] {
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, bytes.data() + at, static_cast<int>(bytes.size() - at));
        bytes.resize(at + static_cast<size_t>(std::max(got, 0)));
    };
    const size_t slice = 16384 * static_cast<size_t>(pcm.channels);
    for (size_t at = 0; at < pcm.samples.size(); at += slice) {
        const size_t n = std::min(slice, pcm.samples.size() - at);
        SDL_AudioStreamPut(stream, pcm.samples.data() + at, static_cast<int>(n * sizeof(float)));
        drain();
    }
    SDL_AudioStreamFlush(stream);
    drain();
    SDL_FreeAudioStream(stream);
    return bytes;
}

// Whether the clip's mixer chunk holds exactly `expected`; where not, what differs.
::testing::AssertionResult HoldsBytes(const std::shared_ptr<platform::SoundClip>& clip,
                                      const std::vector<std::uint8_t>& expected) {
    auto own = std::dynamic_pointer_cast<sdl::SdlClip>(clip);
    if (!own || !own->Chunk()) return ::testing::AssertionFailure() << "no mixer chunk";
    const Mix_Chunk& chunk = *own->Chunk();
    if (chunk.alen != expected.size())
        return ::testing::AssertionFailure() << chunk.alen << " bytes, not " << expected.size();
    auto at = std::mismatch(expected.begin(), expected.end(), chunk.abuf).first;
    if (at != expected.end())
        return ::testing::AssertionFailure() << "byte " << (at - expected.begin()) << " differs";
    return ::testing::AssertionSuccess();
}

// Samples go over to the mixer's format at once, on the worker, or a piece
// per call (the page's way), and always come out as SDL converts them: at
// the mixer's own rate, where a track's bytes are written over its float
// samples, and at another rate, where they are not. A loud stretch checks
// the clipping too.
TEST_F(SdlAudioTest, EveryWayOfConvertingGivesSdlsOwnBytes) {
    sdl::SdlAudio audio(&log);
    ASSERT_NE(audio.OutputKind(), sdl::SdlAudio::Output::ClockOnly);
    int mixerRate = 0, mixerChannels = 0;
    Uint16 mixerFormat = 0;
    Mix_QuerySpec(&mixerRate, &mixerFormat, &mixerChannels);
    struct Case {
        int rate, channels;
        size_t piece;  // frames a step
    };
    for (const Case& c : {Case{mixerRate, 1, 4000}, Case{mixerRate, 2, 16384}, Case{mixerRate, 1, 1},
                          Case{22050, 1, 4000}, Case{44100, 2, 7000}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s), pieces of " +
                     std::to_string(c.piece));
        platform::PcmData pcm = Tone(1.5, c.rate, c.channels);
        for (size_t i = pcm.samples.size() / 2; i < pcm.samples.size() / 2 + 2000; ++i) pcm.samples[i] *= 5;
        const std::vector<std::uint8_t> expected = MixerBytes(pcm);
        ASSERT_GT(expected.size(), 100000u);

        EXPECT_TRUE(HoldsBytes(audio.CreateClip(pcm), expected)) << "at once";

        platform::GeneratedSound sound;
        sound.seconds = 1.5;
        sound.make = [&pcm](int) { return pcm; };
        auto generated = audio.CreateGeneratedClip(sound);
        WaitFor([&] { return generated->Ready(); });
        const auto first = audio.Play(generated, false, 1.0f);
        audio.Commit();  // hands the worker's samples to the mixer
        audio.Stop(first);
        EXPECT_TRUE(HoldsBytes(generated, expected)) << "on the worker";

        auto stepped = audio.CreateClipInSteps(pcm);
        EXPECT_FALSE(stepped->Clip()) << "no clip before the last piece";
        int steps = 1;
        while (!stepped->Step(c.piece)) ++steps;
        EXPECT_GE(steps, 3);
        auto clip = stepped->Clip();
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->Length(), 1.5, 1e-3);
        EXPECT_TRUE(HoldsBytes(clip, expected)) << "a piece per step";
        auto voice = audio.Play(clip, false, 1.0f);
        audio.Commit();
        EXPECT_TRUE(audio.IsPlaying(voice));
        audio.Stop(voice);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SdlAudioTest, ClipsStartedInOneFrameStartTogether) {
    sdl::SdlAudio audio(&log);
    auto instrumental = audio.CreateClip(Tone(0.3, 44100, 2, 220));
    auto voices = audio.CreateClip(Tone(0.3, 44100, 2, 330));  // same length to the sample
    // Several rounds: a start that slipped into the next mix would end one
    // mix later than its partner at least once.
    for (int round = 0; round < 5; ++round) {
        auto a = audio.Play(instrumental, false, 1.0f);
        auto b = audio.Play(voices, false, 0.8f);
        audio.Commit();
        std::vector<bool> states;
        WaitFor([&] {
            states = audio.ArePlaying({a, b});
            return !states[0] || !states[1];
        });
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0], states[1]) << "round " << round << ": one clip ended before the other";
        WaitFor([&] { return !audio.IsPlaying(a) && !audio.IsPlaying(b); });
    }
}

TEST_F(SdlAudioTest, PausedVoicesKeepPlayingAndResumeWhereTheyWere) {
    sdl::SdlAudio audio(&log);
    auto clip = audio.CreateClip(Tone(0.15));
    auto voice = audio.Play(clip, false, 1.0f);
    audio.Commit();
    audio.SetPaused(true);
    auto startedWhilePaused = audio.Play(clip, false, 1.0f);
    audio.Commit();
    SDL_Delay(400);  // well past the clip's length
    EXPECT_TRUE(audio.IsPlaying(voice)) << "a paused voice still counts as playing";
    EXPECT_TRUE(audio.IsPlaying(startedWhilePaused));
    audio.SetPaused(false);
    WaitFor([&] { return !audio.IsPlaying(voice) && !audio.IsPlaying(startedWhilePaused); });
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_FALSE(audio.IsPlaying(startedWhilePaused));
}

TEST_F(SdlAudioTest, StopLoopAndVolume) {
    sdl::SdlAudio audio(&log);
    auto clip = audio.CreateClip(Tone(0.05));
    auto looping = audio.Play(clip, true, 0.5f);
    auto stoppedBeforeCommit = audio.Play(clip, false, 1.0f);
    audio.Stop(stoppedBeforeCommit);
    audio.Commit();
    EXPECT_FALSE(audio.IsPlaying(stoppedBeforeCommit));
    SDL_Delay(200);
    EXPECT_TRUE(audio.IsPlaying(looping)) << "a looping voice plays on past its clip's length";
    audio.SetVoiceVolume(looping, 0.1f);
    audio.Stop(looping);
    EXPECT_FALSE(audio.IsPlaying(looping));
    EXPECT_FALSE(audio.IsPlaying(12345)) << "unknown voices are not playing";

    audio.SetMasterVolume(1.7f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.0f);
    audio.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.25f);
}

TEST_F(SdlAudioTest, WavFilesLoadAndMissingFilesLogOneLine) {
    // A short 16-bit mono WAV file written by hand: 0.1 s at 22050 Hz.
    std::filesystem::path file = std::filesystem::temp_directory_path() / "arrowduel-audio-test.wav";
    {
        const std::uint32_t rate = 22050, frames = 2205, dataBytes = frames * 2;
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4); u32(36 + dataBytes); out.write("WAVE", 4);
        out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
        out.write("data", 4); u32(dataBytes);
        for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(std::int16_t(8000 * std::sin(i * 0.1))));
    }
    sdl::SdlAudio audio(&log);
    auto clip = audio.LoadClip(file.string());
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.1, 2e-3);
    auto voice = audio.Play(clip, false, 1.0f);
    audio.Commit();
    WaitFor([&] { return !audio.IsPlaying(voice); });
    EXPECT_FALSE(audio.IsPlaying(voice));

    EXPECT_EQ(audio.LoadClip("/no/such/song.ogg"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/no/such/song.ogg"), std::string::npos);
    std::filesystem::remove(file);
}

// The largest block SDL (and the mixer, through it) asked for while watched.
struct SdlAllocations {
    static inline std::size_t largest = 0;
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    SdlAllocations() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest = 0;
        SDL_SetMemoryFunctions(
            [](size_t n) { largest = std::max(largest, n); return malloc_(n); },
            [](size_t count, size_t n) { largest = std::max(largest, count * n); return calloc_(count, n); },
            [](void* p, size_t n) { largest = std::max(largest, n); return realloc_(p, n); }, free_);
    }
    ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
};

TEST_F(SdlAudioTest, AWavWhoseDataChunkClaimsMoreThanItHoldsPlaysWhatItHolds) {
    // 8 kHz 8-bit mono, 400 bytes of sound under a "data" chunk claiming 2.9 GB.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "arrowduel-audio-claims.wav";
    {
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4); u32(0xb1000320u); out.write("WAVE", 4);
        out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
        out.write("data", 4); u32(0xb1000320u);
        for (int i = 0; i < 400; ++i) out.put(static_cast<char>(static_cast<unsigned char>(128 + std::lround(60 * std::sin(i * 0.3)))));
    }
    sdl::SdlAudio audio(&log);
    std::shared_ptr<platform::SoundClip> clip;
    {
        SdlAllocations watched;
        clip = audio.LoadClip(file.string());
        EXPECT_LT(SdlAllocations::largest, std::size_t(64) << 20) << "memory asked for what the header claims";
    }
    ASSERT_NE(clip, nullptr) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_NEAR(clip->Length(), 0.05, 2e-3);
    std::filesystem::remove(file);
}

// A player's own tracks, in the formats a song folder may hold them in.
TEST_F(SdlAudioTest, PlayersTracksInEachFormatLoadWithTheirLengthAndPlay) {
    struct Case {
        const char* extension;
        int format;
    };
    for (const Case c : {Case{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, Case{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                         Case{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}}) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / (std::string("arrowduel-audio-test.") + c.extension);
        ASSERT_TRUE(testsound::WriteTone(file, 0.5, c.format)) << c.extension;
        sdl::SdlAudio audio(&log);
        auto clip = audio.LoadClip(file.string());
        std::filesystem::remove(file);
        ASSERT_NE(clip, nullptr) << c.extension;
        EXPECT_NEAR(clip->Length(), 0.5, 0.06) << c.extension;
        auto voice = audio.Play(clip, false, 1.0f);
        audio.Commit();
        EXPECT_TRUE(audio.IsPlaying(voice)) << c.extension;
        WaitFor([&] { return !audio.IsPlaying(voice); });
        EXPECT_FALSE(audio.IsPlaying(voice)) << c.extension;
        EXPECT_TRUE(log.lines.empty()) << c.extension << ": " << (log.lines.empty() ? "" : log.lines[0]);
    }
}

TEST_F(SdlAudioTest, WithoutASoundDeviceItFallsBackToTheDummyDriver) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-sound-driver", SDL_HINT_OVERRIDE);
    sdl::SdlAudio audio(&log);
    EXPECT_EQ(audio.OutputKind(), sdl::SdlAudio::Output::Dummy);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("dummy"), std::string::npos) << log.lines[0];
    // Songs still end when their track does.
    auto voice = audio.Play(audio.CreateClip(Tone(0.1)), false, 1.0f);
    audio.Commit();
    EXPECT_TRUE(audio.IsPlaying(voice));
    WaitFor([&] { return !audio.IsPlaying(voice); });
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST_F(SdlAudioTest, ATrackIsTheLengthItIsHeadlessAndIsRefusedInOneLineThatSaysWhy) {
    const auto folder = std::filesystem::temp_directory_path() / "arrowduel-audio-refused";
    std::filesystem::create_directories(folder);
    // Says one second, holds a minute: one second in the window as headless,
    // never the whole minute decoded.
    const std::string liar = testsound::WriteLyingFlac(folder / "liar.flac", 8000, 60, 8000);
    sdl::SdlAudio audio(&log);
    auto clip = audio.LoadClip(liar);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 1.0, 0.01);

    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    // A WAV header at 0 Hz: RIFF, fmt with rate 0, an empty data chunk,
    std::string zeroHz = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 22);
    zeroHz += std::string("\0\0\0\0\0\0\0\0\x02\0\x10\0data\0\0\0\0", 20);
    // ... naming no channel, one or two.
    std::string zeroHzMono = zeroHz, zeroHzStereo = zeroHz;
    zeroHzMono[22] = '\x01';
    zeroHzStereo[22] = '\x02';
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {write("empty.mp3", ""), "the file is empty"},
        {write("ten.mp3", "0123456789"), "not a sound file"},
        {write("zero.wav", zeroHz), "its header names 0 channels at 0 Hz"},
        {write("zero-mono.wav", zeroHzMono), "its header names 1 channel at 0 Hz"},
        {write("zero-stereo.wav", zeroHzStereo), "its header names 2 channels at 0 Hz"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        EXPECT_EQ(audio.LoadClip(c.path), nullptr) << c.path;
        ASSERT_EQ(log.lines.size(), 1u) << c.path;
        EXPECT_NE(log.lines[0].find(c.path), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
    }
    std::filesystem::remove_all(folder);
}

// Tracks of every WAV kind, the longest allowed and one past it: the window
// takes what the headless game takes, with the same length, and refuses the
// rest alike.
TEST_F(SdlAudioTest, TheWindowAndTheHeadlessGameAcceptAndRefuseTheSameTracks) {
    const auto folder = std::filesystem::temp_directory_path() / "arrowduel-audio-alike";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        int rate, channels, format;
        double seconds;
        bool accepted;
    };
    const double longest = platform::kMaxTrackSeconds;
    const Case cases[] = {
        {"u8.wav", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1.5, true},
        {"s24.wav", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0.5, true},
        {"float.wav", 22050, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.5, true},
        {"ulaw.wav", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_ULAW, 0.5, true},
        {"six.wav", 48000, 6, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.25, true},
        {"longest.wav", 1000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, longest, true},
        {"too-long.wav", 1000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, longest + 1, false},
        {"too-long.flac", 1000, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, longest + 1, false},
    };
    sdl::SdlAudio audio(&log);
    for (const Case& c : cases) {
        const auto file = folder / c.name;
        SF_INFO info{};
        info.samplerate = c.rate;
        info.channels = c.channels;
        info.format = c.format;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_TRUE(out) << c.name << ": " << sf_strerror(nullptr);
        std::vector<float> samples(static_cast<size_t>(c.seconds * c.rate) * static_cast<size_t>(c.channels));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * static_cast<float>(i % 40) / 40;
        sf_write_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(out);

        std::string error;
        auto headless = media::ProbeTrackFile(file.string(), error);
        log.lines.clear();
        auto clip = audio.LoadClip(file.string());
        EXPECT_EQ(bool(headless), c.accepted) << c.name << ": " << error;
        EXPECT_EQ(clip != nullptr, c.accepted) << c.name << ": " << (log.lines.empty() ? "" : log.lines[0]);
        if (headless && clip) {
            EXPECT_NEAR(clip->Length(), headless->seconds, 0.002) << c.name;
            EXPECT_NEAR(clip->Length(), c.seconds, 0.002) << c.name;
        }
        if (!c.accepted) {
            ASSERT_EQ(log.lines.size(), 1u) << c.name;
            EXPECT_NE(log.lines[0].find("more than a track may (20 minutes)"), std::string::npos) << log.lines[0];
        }
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
