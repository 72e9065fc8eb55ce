// The browser build's store and sound, on the desktop: the store answers
// from memory what its disk had and hands every change to the disk; the
// sound holds while the game pauses or the page is hidden.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "backends/browser/BrowserStore.h"
#include "backends/browser/PageAudio.h"
#include "backends/headless/Headless.h"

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
