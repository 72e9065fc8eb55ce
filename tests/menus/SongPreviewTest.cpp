// The free-play list's preview: the song of the row focused (or pressed)
// last plays a looped, faded stretch of its track once the focus rests,
// silencing the menu music, and stops when the list is left or a song starts.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MenuHarness.h"
#include "SongFolders.h"
#include "data/Catalogue.h"
#include "engine/Audio.h"
#include "engine/ObjectFwd.h"
#include "gameplay/AudioCntrl.h"
#include "gameplay/Interruptions.h"
#include "library/SongLibrary.h"
#include "menus/SongPreview.h"

namespace {

namespace fs = std::filesystem;
using library::SongCatalogue;
using testing_menus::MenuHarness;

// A preview start or stop as the scripted runs print it.
struct Heard {
    std::string call, song;
    long fromMs;
    bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Heard& h) { return o << h.call << " " << h.song << " " << h.fromMs; }

class SongPreviewList : public testing::Test {
protected:
    MenuHarness h;
    fs::path songs;
    std::vector<Heard> heard;
    void SetUp() override {
        h.store().SetInt("runForFirstTime", 1);
        songs = h.folder / "Songs";
        testsongs::SimpleSong(songs / "Alpha", "Alpha", 2, 9);  // no sample tags: 3 s in, for 6 s (its end)
        testsongs::SimfileSong(songs / "Beta", "song.sm",
                               testsongs::Sm("#TITLE:Beta;\n#MUSIC:song.wav;\n#OFFSET:0;\n#BPMS:0=120;\n"
                                             "#SAMPLESTART:1.5;\n#SAMPLELENGTH:2;\n",
                                             {{"Medium", testsongs::Walk(2)}}),
                               6);
        testsongs::SimpleSong(songs / "Gamma", "Gamma", 2, 60);  // 20 s in, for 12 s
        SongCatalogue::Config config;
        config.roots = {songs};
        SongCatalogue::Get().Configure(config);
        game::SongPreview::SetReport([this](std::string_view call, const std::string& song, long fromMs) {
            heard.push_back({std::string(call), song, fromMs});
        });
    }
    void TearDown() override {
        game::SongPreview::SetReport({});
        SongCatalogue::Get().Configure({});
    }
    void Focus(const std::string& path) { h.Nav().Focus(*h.Path(path)); }
    float MenuMusicVolume() {
        game::AudioCntrl* music = game::AudioCntrl::instance.get();
        return music ? engine::Get<engine::AudioSource>(music->gameObject())->volume : -1;
    }
    // The voice started last (the preview's, once it plays).
    const headless::HeadlessAudio::Voice& LastVoice() { return h.audio().Voices().back(); }
};

TEST_F(SongPreviewList, TheFocusedSongPlaysItsStretchOnceTheFocusRestsAndAScrollPastRowsStartsNone) {
    h.Open("FreePlayMode");
    const float music = MenuMusicVolume();
    ASSERT_GT(music, 0);
    Focus("18/Play");  // Alpha
    h.RunFor(0.2);
    EXPECT_TRUE(heard.empty()) << "not before the focus has rested 0.3 s";
    h.RunFor(0.2);
    ASSERT_EQ(heard, (std::vector<Heard>{{"preview", "@song/Alpha", 3000}}));
    EXPECT_TRUE(LastVoice().loop);
    EXPECT_DOUBLE_EQ(LastVoice().length, 6) << "from a third of the way in to the track's end";
    EXPECT_EQ(MenuMusicVolume(), 0) << "the menu music is silenced while it plays";

    // Passing Beta on the way to Gamma within the rest starts nothing for Beta.
    heard.clear();
    Focus("19/Play");
    h.RunFor(0.1);
    Focus("20/Play");
    h.RunFor(0.5);
    EXPECT_EQ(heard, (std::vector<Heard>{{"previewStop", "", 0}, {"preview", "@song/Gamma", 20000}}));
    EXPECT_DOUBLE_EQ(LastVoice().length, 12) << "12 s without sample tags";

    heard.clear();
    Focus("19/Play");
    h.RunFor(0.5);
    EXPECT_EQ(heard, (std::vector<Heard>{{"previewStop", "", 0}, {"preview", "@song/Beta", 1500}}))
        << "a simfile's #SAMPLESTART";
    EXPECT_DOUBLE_EQ(LastVoice().length, 2) << "for its #SAMPLELENGTH";
    // It loops: long past its length it still plays, from the stretch's start again.
    h.RunFor(5.1);
    EXPECT_TRUE(h.audio().IsPlaying(LastVoice().id));
    EXPECT_LT(h.audio().PlayedSeconds(LastVoice().id), 2);
    EXPECT_EQ(heard.size(), 2u) << "a loop is not a new start";

    // Back on Gamma: the same clip plays again, not a stretch made anew.
    const auto gamma = h.audio().Voices()[h.audio().Voices().size() - 2].clip;
    Focus("20/Play");
    h.RunFor(0.5);
    EXPECT_EQ(heard.back(), (Heard{"preview", "@song/Gamma", 20000}));
    EXPECT_EQ(LastVoice().clip, gamma);
}

TEST_F(SongPreviewList, AShippedRowPlaysFromAThirdOfItsTrackAndAPressedRowIsPreviewed) {
    // The shipped rows' instrumental, made as the shipped songs' are: 90 s
    // whose samples say which second they are in.
    engine::Resources::RegisterProvider<engine::SoundSource>("Clips/inst2", [] {
        platform::GeneratedSound sound;
        sound.seconds = 90;
        sound.make = [](int) {
            platform::PcmData pcm;
            pcm.sampleRate = 100;
            for (int i = 0; i < 9000; ++i) pcm.samples.push_back(static_cast<float>(i / 100));
            return pcm;
        };
        // As the browser page makes it: done at the third step.
        sound.makeInSteps = [make = sound.make](int rate) -> platform::GeneratedSound::Step {
            auto calls = std::make_shared<int>(0);
            return [make, rate, calls](std::size_t, platform::PcmData& out) {
                if (++*calls < 3) return false;
                out = make(rate);
                return true;
            };
        };
        return std::make_shared<engine::SoundSource>(engine::SoundSource{"Clips/inst2", std::move(sound)});
    });
    h.Open("FreePlayMode");
    Focus("1/Try 1 Time");
    h.RunFor(0.4);
    EXPECT_EQ(heard, (std::vector<Heard>{{"preview", "Song 2", 30000}}))
        << "a shipped row is named as its store keys are, and starts a third of the way in";
    EXPECT_DOUBLE_EQ(LastVoice().length, 12);
    auto stretch = game::PreviewOf(h.List().listSongs[1]);
    ASSERT_TRUE(stretch);
    platform::PcmData pcm = stretch->sound.make(0);
    ASSERT_EQ(pcm.samples.size(), 1200u);
    EXPECT_FLOAT_EQ(pcm.samples[600], 36) << "36 s into the track";
    EXPECT_FLOAT_EQ(pcm.samples[0], 0) << "faded in";
    // Made a piece at a time, the stretch is the same.
    auto step = stretch->sound.makeInSteps(0);
    platform::PcmData pieces;
    EXPECT_FALSE(step(1000, pieces));
    EXPECT_FALSE(step(1000, pieces));
    ASSERT_TRUE(step(1000, pieces));
    EXPECT_EQ(pieces.samples, pcm.samples);

    // A press on another row's control previews that row, the focus aside.
    heard.clear();
    h.Tap("18/DiffRight");
    h.RunFor(0.4);
    EXPECT_EQ(heard, (std::vector<Heard>{{"previewStop", "", 0}, {"preview", "@song/Alpha", 3000}}));
}

// In a window songs are read on a worker, and so is a track's length: the
// song starts once it is known.
TEST_F(SongPreviewList, WhereSongsAreReadOnAWorkerTheTracksLengthIsToo) {
    SongCatalogue::Config config;
    config.roots = {songs};
    config.mode = SongCatalogue::Mode::Worker;
    SongCatalogue::Get().Configure(config);
    h.Open("FreePlayMode");
    ASSERT_TRUE(h.RunUntil([&] { return h.List().listSongs.size() == 21; }, 600));
    testsongs::SimpleSong(songs / "Delta", "Delta", 2, 30);  // a length no earlier test has read
    ASSERT_TRUE(h.RunUntil([&] { return h.List().listSongs.size() == 22; }, 600));
    Focus("20/Play");  // by title: Alpha, Beta, Delta, Gamma
    ASSERT_TRUE(h.RunUntil([&] { return !heard.empty(); }, 600));
    EXPECT_EQ(heard, (std::vector<Heard>{{"preview", "@song/Delta", 10000}}));
    EXPECT_DOUBLE_EQ(LastVoice().length, 12);
}

TEST_F(SongPreviewList, NoPreviewStartsUnderAnAdvertOnlyAfterItHasGoneAndTheFocusRested) {
    h.Open("FreePlayMode");
    h.ads().SetDefaultDelay(1);
    Focus("18/Play");
    bool done = false;
    ASSERT_TRUE(game::interruptions::ShowRewardedVideo([&](bool) { done = true; }));
    h.RunFor(0.1);
    ASSERT_TRUE(game::interruptions::AdvertOnScreen());
    h.RunFor(0.5);
    EXPECT_TRUE(heard.empty()) << "the advert has the screen";
    ASSERT_TRUE(h.RunUntil([&] { return !game::interruptions::AdvertOnScreen(); }, 2));
    h.RunFor(0.2);
    EXPECT_TRUE(heard.empty()) << "the rest counts from the advert's end";
    h.RunFor(0.2);
    EXPECT_EQ(heard, (std::vector<Heard>{{"preview", "@song/Alpha", 3000}}));
}

TEST_F(SongPreviewList, LeavingTheListStopsThePreviewAndTheMenuMusicComesBack) {
    h.Open("FreePlayMode");
    const float music = MenuMusicVolume();
    Focus("18/Play");
    h.RunFor(0.4);
    ASSERT_EQ(heard.size(), 1u);
    const platform::VoiceId voice = LastVoice().id;
    h.Key(engine::Key::Escape);
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "GameModes"; }, 2));
    EXPECT_EQ(heard.back(), (Heard{"previewStop", "", 0}));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(h.audio().IsPlaying(voice));
    EXPECT_FLOAT_EQ(MenuMusicVolume(), music);
}

TEST_F(SongPreviewList, PlayStopsThePreviewAndNoneStartsWhileTheSongLoads) {
    h.Open("FreePlayMode");
    Focus("18/Play");
    h.RunFor(0.4);
    const platform::VoiceId voice = LastVoice().id;
    h.Tap("18/Play");
    EXPECT_EQ(heard, (std::vector<Heard>{{"preview", "@song/Alpha", 3000}, {"previewStop", "", 0}}));
    EXPECT_FALSE(h.audio().IsPlaying(voice));
    EXPECT_EQ(MenuMusicVolume(), 0) << "the menu music stays silent while the song loads";
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "Prototype_Protrait"; }, 3));
    EXPECT_EQ(heard.size(), 2u) << "the focus still on the row starts no preview";
}

// A WAV (8 kHz, 8-bit) whose samples say which second they are in.
void WriteSteps(const fs::path& file, int seconds) {
    const std::uint32_t rate = 8000, bytes = rate * static_cast<std::uint32_t>(seconds);
    std::string wav = testwav::Wav(rate, bytes, 0);
    for (std::uint32_t i = 0; i < bytes; ++i) wav += static_cast<char>(128 + 10 * (i / rate));
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << wav;
}

TEST_F(SongPreviewList, TheStretchIsDecodedFromItsTrackAndFadedAtBothEnds) {
    WriteSteps(songs / "Beta" / "song.wav", 6);  // Beta: from 1.5 s for 2 s
    h.Open("FreePlayMode");
    const data::FreePlaySong* beta = nullptr;
    for (const data::FreePlaySong& s : h.List().listSongs)
        if (s.songKey == "@song/Beta") beta = &s;
    ASSERT_NE(beta, nullptr);
    auto stretch = game::PreviewOf(*beta);
    ASSERT_TRUE(stretch);
    platform::PcmData pcm = stretch->sound.make(0);
    ASSERT_EQ(pcm.sampleRate, 8000);
    ASSERT_EQ(pcm.samples.size(), 16000u);
    EXPECT_FLOAT_EQ(pcm.samples.front(), 0) << "faded in";
    EXPECT_NEAR(pcm.samples.back(), 0, 0.01) << "faded out";
    EXPECT_NEAR(pcm.samples[5000], 20 / 128.0, 0.005) << "1.5 s + 0.625 s: second 2 of the track, unfaded";
    EXPECT_NEAR(pcm.samples[14000], 30 / 128.0 * 1999 / 4000, 0.005) << "3.25 s: second 3, half faded out";
}

TEST(SongPreviewExcerpt, TakesTheStretchAndStopsAtTheTracksEnd) {
    platform::PcmData whole;
    whole.sampleRate = 10;
    whole.channels = 2;
    for (int f = 0; f < 50; ++f) whole.samples.insert(whole.samples.end(), {1.0f * f, -1.0f * f});
    struct Case {
        double from, seconds;
        size_t frames;
        float first;  // the left sample of the stretch's first frame, before its fade
    } cases[] = {{1, 2, 20, 10}, {4, 3, 10, 40}, {6, 1, 0, 0}};
    for (const Case& c : cases) {
        platform::PcmData out = game::Excerpt(whole, c.from, c.seconds, 0);
        ASSERT_EQ(out.samples.size(), c.frames * 2) << c.from;
        if (c.frames) {
            EXPECT_FLOAT_EQ(out.samples[0], c.first);
            EXPECT_FLOAT_EQ(out.samples[1], -c.first) << "channels kept in step";
        }
    }
    platform::PcmData faded = game::Excerpt(whole, 1, 2, 0.5);  // 5 frames of fade at each end
    EXPECT_FLOAT_EQ(faded.samples[0], 0);
    EXPECT_FLOAT_EQ(faded.samples[2 * 10], 20) << "the middle is untouched";
    EXPECT_FLOAT_EQ(faded.samples[2 * 19], 0) << "the last frame faded to nothing";
}

}  // namespace
