// The browser build's store and sound, on the desktop: the store answers
// from memory what its disk had and hands every change to the disk; the
// sound holds while the game pauses or the page is hidden, and generated
// sound is made a piece per frame.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "backends/browser/BrowserStore.h"
#include "backends/browser/PageAudio.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/MemoryLog.h"

namespace {

using browser::BrowserStore;
using browser::StoredValue;

// A page's disk: what was there at the start, every write since.
class FakeDisk : public browser::ProgressDisk {
public:
    bool available = true;
    std::vector<StoredValue> stored;
    std::vector<std::vector<StoredValue>> writes;

    bool Available() const override { return available; }
    std::vector<StoredValue> ReadAll() override { return stored; }
    void Write(const std::vector<StoredValue>& values) override { writes.push_back(values); }
};

StoredValue Int(const std::string& key, int value) { return {key, false, value, ""}; }
StoredValue Text(const std::string& key, const std::string& value) { return {key, true, 0, value}; }

TEST(BrowserStoreTest, AnswersWhatTheDiskHadAndTheAbsentValuesOtherwise) {
    FakeDisk disk;
    disk.stored = {Int("coins", 10250), Text("gamemode", "storymode"), Int("Week", 2)};
    headless::MemoryLog log;
    BrowserStore store(disk, &log);
    EXPECT_TRUE(store.Persistent());
    EXPECT_EQ(store.GetInt("coins"), 10250);
    EXPECT_EQ(store.GetString("gamemode"), "storymode");
    EXPECT_EQ(store.GetInt("Week"), 2);
    EXPECT_EQ(store.GetInt("never written"), 0);
    EXPECT_EQ(store.GetString("never written"), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(BrowserStoreTest, EveryChangeGoesToTheDiskAsItIsMade) {
    FakeDisk disk;
    BrowserStore store(disk, nullptr);
    store.SetInt("coins", 300);
    store.SetString("freeplaysong", "5");
    store.SetInt("coins", 600);
    ASSERT_EQ(disk.writes.size(), 3u);
    EXPECT_EQ(disk.writes[0][0].key, "coins");
    EXPECT_EQ(disk.writes[0][0].intValue, 300);
    EXPECT_TRUE(disk.writes[1][0].isText);
    EXPECT_EQ(disk.writes[1][0].textValue, "5");
    EXPECT_EQ(disk.writes[2][0].intValue, 600);
    EXPECT_EQ(store.GetInt("coins"), 600);
}

TEST(BrowserStoreTest, WithoutADiskProgressLastsForTheVisitAndTheLogSaysSo) {
    FakeDisk disk;
    disk.available = false;
    disk.stored = {Int("coins", 99)};  // not to be read from a disk that is not there
    headless::MemoryLog log;
    BrowserStore store(disk, &log);
    EXPECT_FALSE(store.Persistent());
    EXPECT_EQ(store.GetInt("coins"), 0);
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_TRUE(disk.writes.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("this visit only"), std::string::npos);
}

// The sound plays only when neither the game nor the page holds it, in
// every order the two can change.
TEST(PageAudioTest, SoundHoldsWhileTheGamePausesOrThePageIsHidden) {
    struct Step {
        const char* what;
        bool gamePaused, pageHidden;
        bool held;
    };
    const Step steps[] = {
        {"playing", false, false, false},
        {"page hidden", false, true, true},
        {"game paused while hidden", true, true, true},
        {"page shown, game still paused", true, false, true},
        {"game resumed", false, false, false},
        {"game paused", true, false, true},
        {"page hidden while paused", true, true, true},
        {"game resumed while hidden", false, true, true},
        {"page shown", false, false, false},
    };
    headless::HeadlessAudio device;
    browser::PageAudio audio(device);
    for (const Step& step : steps) {
        audio.SetPaused(step.gamePaused);
        audio.SetPageHidden(step.pageHidden);
        EXPECT_EQ(device.Paused(), step.held) << step.what;
    }
}

// The page's sound device: what it was handed to play.
class RecordingDevice : public headless::HeadlessAudio {
public:
    std::vector<platform::PcmData> made;
    std::shared_ptr<platform::SoundClip> CreateClip(platform::PcmData pcm) override {
        made.push_back(pcm);
        return headless::HeadlessAudio::CreateClip(std::move(pcm));
    }
};

// Generated sound in the page: made a piece at a time at the start of each
// frame, each piece taking one millisecond of the page's clock.
class PageSoundTest : public ::testing::Test {
protected:
    double now = 0;
    RecordingDevice device;
    browser::GenerationPace pace{0.006, 1000};  // 6 ms of each frame
    browser::PageAudio audio{device, 48000, pace, [this] { return now; }};
    int frame = 0;

    struct Making {
        int steps = 0;  // calls so far, each a millisecond of the page's clock
        std::size_t samples = 0;  // made so far
        int rate = -1;  // the rate it was asked for
    };

    // A sound of `pieces` thousand samples, made as far as each step asks.
    platform::GeneratedSound Sound(int pieces, std::shared_ptr<Making> making) {
        platform::GeneratedSound sound;
        const std::size_t total = static_cast<std::size_t>(pieces) * 1000;
        sound.seconds = total / 48000.0;
        sound.make = [](int) -> platform::PcmData { throw std::logic_error("made whole"); };
        sound.makeInSteps = [this, total, making](int rate) -> platform::GeneratedSound::Step {
            making->rate = rate;
            return [this, total, making, rate](std::size_t samples, platform::PcmData& out) {
                now += 0.001;
                ++making->steps;
                making->samples += std::min(samples, total - making->samples);
                if (making->samples < total) return false;
                out.sampleRate = rate;
                out.samples.assign(total, 0.25f);
                return true;
            };
        };
        return sound;
    }

    void Frame() { audio.Tick(++frame / 60.0); }
};

TEST_F(PageSoundTest, ATrackIsMadeAFewPiecesPerFrameAndIsReadyOnceWhole) {
    auto making = std::make_shared<Making>();
    auto clip = audio.CreateGeneratedClip(Sound(20, making));
    EXPECT_FALSE(clip->Ready());
    EXPECT_DOUBLE_EQ(clip->Length(), 20000 / 48000.0);  // known before it is made
    EXPECT_EQ(making->rate, 48000);                      // at the rate the device plays
    EXPECT_EQ(making->steps, 0) << "nothing is made until the next frame";
    // 6 ms a frame: pieces 6, 12, 18, then the last two.
    for (int expected : {6, 12, 18}) {
        Frame();
        EXPECT_EQ(making->steps, expected);
        EXPECT_FALSE(clip->Ready());
        EXPECT_TRUE(device.made.empty());
    }
    Frame();
    EXPECT_EQ(making->steps, 20);
    EXPECT_TRUE(clip->Ready());
    ASSERT_EQ(device.made.size(), 1u);
    EXPECT_EQ(device.made[0].samples.size(), 20000u);
    EXPECT_EQ(device.made[0].sampleRate, 48000);
    EXPECT_EQ(audio.ClipsBeingMade(), 0u);
    Frame();
    EXPECT_EQ(making->steps, 20) << "a made track is not made again";
}

TEST_F(PageSoundTest, TwoTracksAreMadeInTurnWithinTheSameBudget) {
    auto inst = std::make_shared<Making>(), voice = std::make_shared<Making>();
    auto first = audio.CreateGeneratedClip(Sound(4, inst));
    auto second = audio.CreateGeneratedClip(Sound(5, voice));
    EXPECT_EQ(audio.ClipsBeingMade(), 2u);
    Frame();  // the first's 4 pieces, then 2 of the second's
    EXPECT_TRUE(first->Ready());
    EXPECT_FALSE(second->Ready());
    EXPECT_EQ(voice->steps, 2);
    Frame();
    EXPECT_TRUE(second->Ready());
    EXPECT_EQ(device.made.size(), 2u);
}

TEST_F(PageSoundTest, AVoiceStartedEarlyMakesTheRestAtOnceAndPlays) {
    auto making = std::make_shared<Making>();
    auto clip = audio.CreateGeneratedClip(Sound(20, making));
    Frame();
    const platform::VoiceId voice = audio.Play(clip, false, 1);
    EXPECT_EQ(making->steps, 7) << "the rest in one step";
    EXPECT_EQ(making->samples, 20000u);
    EXPECT_TRUE(clip->Ready());
    audio.Commit();
    EXPECT_GE(voice, 0);
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_EQ(audio.ClipsBeingMade(), 0u);
}

TEST_F(PageSoundTest, ADroppedTrackIsNotMadeOn) {
    auto making = std::make_shared<Making>();
    auto clip = audio.CreateGeneratedClip(Sound(20, making));
    Frame();
    clip.reset();  // the scene closed before its song started
    EXPECT_EQ(audio.ClipsBeingMade(), 0u);
    Frame();
    Frame();
    EXPECT_EQ(making->steps, 6);
    EXPECT_TRUE(device.made.empty());
}

// The device's conversion, by hand: a piece per step, each a millisecond.
struct CountedHandOver : browser::HandOver {
    double* now;
    int* steps;
    std::size_t left;
    std::shared_ptr<platform::SoundClip> clip;
    bool Step(std::size_t samples) override {
        *now += 0.001;
        ++*steps;
        left -= std::min(left, samples);
        return left == 0;
    }
    std::shared_ptr<platform::SoundClip> Clip() override { return left == 0 ? clip : nullptr; }
};

TEST_F(PageSoundTest, TheSamplesGoOverToTheDeviceAPiecePerStepToo) {
    int handOverSteps = 0;
    std::size_t handedOver = 0;
    browser::PageAudio paced(device, 48000, pace, [this] { return now; }, [&](platform::PcmData pcm) {
        auto h = std::make_unique<CountedHandOver>();
        h->now = &now;
        h->steps = &handOverSteps;
        h->left = handedOver = pcm.samples.size();
        h->clip = device.CreateClip(std::move(pcm));
        return h;
    });
    auto making = std::make_shared<Making>();
    auto clip = paced.CreateGeneratedClip(Sound(4, making));
    // Frame 1: the 4 pieces of synthesis, then 2 of the 4 going over.
    paced.Tick(1 / 60.0);
    EXPECT_EQ(making->steps, 4);
    EXPECT_EQ(handedOver, 4000u);
    EXPECT_EQ(handOverSteps, 2);
    EXPECT_FALSE(clip->Ready());
    paced.Tick(2 / 60.0);
    EXPECT_EQ(handOverSteps, 4);
    EXPECT_TRUE(clip->Ready());
    const platform::VoiceId voice = paced.Play(clip, false, 1);
    paced.Commit();
    EXPECT_TRUE(paced.IsPlaying(voice));
    EXPECT_NEAR(paced.LongestStep(), 0.001, 1e-9);
}

TEST_F(PageSoundTest, SoundThatCanOnlyBeMadeWholeIsMadeAtOnce) {
    platform::GeneratedSound sound;
    int askedRate = -1;
    sound.seconds = 0.5;
    sound.make = [&](int rate) {
        askedRate = rate;
        platform::PcmData pcm;
        pcm.sampleRate = rate;
        pcm.samples.assign(24000, 0.1f);
        return pcm;
    };
    auto clip = audio.CreateGeneratedClip(std::move(sound));
    EXPECT_TRUE(clip->Ready());
    EXPECT_EQ(askedRate, 48000);
    ASSERT_EQ(device.made.size(), 1u);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
}

}  // namespace

namespace {

// A purchase: the balance read and written back with the unlock, as one
// transaction on the disk; nested changes are part of the outer one.
TEST(BrowserStoreTest, AnUpdateWritesItsKeysTogetherOnce) {
    FakeDisk disk;
    disk.stored = {Int("coins", 1000)};
    BrowserStore store(disk, nullptr);
    const bool saved = store.Update([](platform::KeyValueStore& keys) {
        keys.SetInt("coins", keys.GetInt("coins") - 400);
        keys.Update([](platform::KeyValueStore& inner) { inner.SetInt("week2", 1); });
        keys.SetInt("coins", keys.GetInt("coins") - 100);
    });
    EXPECT_TRUE(saved);
    ASSERT_EQ(disk.writes.size(), 1u);
    ASSERT_EQ(disk.writes[0].size(), 2u);
    std::map<std::string, int> written;
    for (const StoredValue& v : disk.writes[0]) written[v.key] = v.intValue;
    EXPECT_EQ(written["coins"], 500);
    EXPECT_EQ(written["week2"], 1);
    EXPECT_EQ(store.GetInt("coins"), 500);
}

// (The values after a change that throws are the store contract's.)
TEST(BrowserStoreTest, NothingOfAnUpdateThatThrowsReachesTheDisk) {
    FakeDisk disk;
    BrowserStore store(disk, nullptr);
    EXPECT_THROW(store.Update([](platform::KeyValueStore& keys) {
        keys.SetInt("coins", 0);
        keys.SetString("gamemode", "freeplay");
        throw std::runtime_error("the change failed half way");
    }),
                 std::runtime_error);
    EXPECT_TRUE(disk.writes.empty());
    EXPECT_TRUE(store.Update([](platform::KeyValueStore& keys) { keys.SetInt("coins", 1); }));
    EXPECT_EQ(disk.writes.size(), 1u);
}

TEST(BrowserStoreTest, WithoutADiskAnUpdateSaysItWasNotSaved) {
    FakeDisk disk;
    disk.available = false;
    BrowserStore store(disk, nullptr);
    EXPECT_FALSE(store.Update([](platform::KeyValueStore& keys) { keys.SetInt("coins", 3); }));
    EXPECT_EQ(store.GetInt("coins"), 3);
}

}  // namespace
