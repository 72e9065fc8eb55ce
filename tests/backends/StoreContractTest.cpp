// What every progress store does the same way, on disk and in memory: the
// game and its tests must not see a difference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/browser/BrowserStore.h"
#include "backends/sqlite/SqliteStore.h"
#include "engine/MemoryStore.h"

namespace {

// The browser's store on a disk in memory that keeps what it is given.
struct MemoryDisk : browser::ProgressDisk {
    std::vector<browser::StoredValue> values;
    bool Available() const override { return true; }
    std::vector<browser::StoredValue> ReadAll() override { return values; }
    void Write(const std::vector<browser::StoredValue>& written) override {
        // Appends without replacing, so a key written twice is in the list twice, in the order of
        // the writes.
        values.insert(values.end(), written.begin(), written.end());
    }
};
// The disk sits in a base of its own because bases are built before members: as a member of the
// store class it would not exist yet when the BrowserStore constructor receives it. DiskHolder
// must stay first in the base list, which also makes the disk outlive the store.
struct DiskHolder {
    MemoryDisk disk;
};
class BrowserStoreOnMemoryDisk : private DiskHolder, public browser::BrowserStore {
public:
    BrowserStoreOnMemoryDisk() : browser::BrowserStore(disk, nullptr) {}
};

// One row of the table below. The name ends up in the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct StoreMaker {
    const char* name;
    std::function<std::unique_ptr<platform::KeyValueStore>(const std::filesystem::path&)> make;
};

// A row added here runs the whole contract on one more store. Only the Sqlite row uses the path.
const StoreMaker kStores[] = {
    {"Memory", [](const std::filesystem::path&) { return std::make_unique<engine::MemoryStore>(); }},
    {"Sqlite", [](const std::filesystem::path& file) { return std::make_unique<sqlite_store::SqliteStore>(file); }},
    {"Browser", [](const std::filesystem::path&) { return std::make_unique<BrowserStoreOnMemoryDisk>(); }},
};

class StoreContract : public ::testing::TestWithParam<StoreMaker> {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/arrowduel-contract-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        store = GetParam().make(dir / "progress.sqlite");
    }
    void TearDown() override {
        // Destroyed before the folder goes, so that no store still has its file in there open. The
        // error_code overload keeps a failed cleanup from throwing.
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<platform::KeyValueStore> store;
};

TEST_P(StoreContract, AKeyHoldsOneValueOfOneKind) {
    auto& s = *store;
    EXPECT_EQ(s.GetInt("Week"), 0);
    EXPECT_EQ(s.GetString("Week"), "");
    s.SetInt("Week", 3);
    EXPECT_EQ(s.GetString("Week"), "") << "an integer does not read as text";
    s.SetString("Week", "three");
    EXPECT_EQ(s.GetInt("Week"), 0) << "the text replaced the integer";
    EXPECT_EQ(s.GetString("Week"), "three");
    s.SetInt("Week", 4);
    EXPECT_EQ(s.GetInt("Week"), 4);
    EXPECT_EQ(s.GetString("Week"), "") << "the integer replaced the text";
}

TEST_P(StoreContract, AnUpdateReadsItsOwnWritesAndKeepsThemAll) {
    auto& s = *store;
    s.SetInt("coins", 100);
    // 100 - 40 - 10 = 50: if the second read missed the first write, coins would end at 90.
    EXPECT_TRUE(s.Update([](platform::KeyValueStore& keys) {
        keys.SetInt("week2unlocked", 1);
        keys.SetInt("coins", keys.GetInt("coins") - 40);
        keys.SetInt("coins", keys.GetInt("coins") - 10);  // sees its own write
        keys.SetString("gamemode", "freeplay");
        keys.SetInt("gamemode", 7);  // and the kind rule holds inside
    }));
    EXPECT_EQ(s.GetInt("coins"), 50);
    EXPECT_EQ(s.GetInt("week2unlocked"), 1);
    EXPECT_EQ(s.GetString("gamemode"), "");
    EXPECT_EQ(s.GetInt("gamemode"), 7);
}

TEST_P(StoreContract, AnUpdateInsideAnUpdateIsPartOfIt) {
    auto& s = *store;
    // Coins go 1, 2, 3: the inner update must see the outer's unsaved 1, and the outer must then
    // see the inner's 2.
    s.Update([](platform::KeyValueStore& outer) {
        outer.SetInt("coins", 1);
        EXPECT_TRUE(outer.Update([](platform::KeyValueStore& inner) { inner.SetInt("coins", inner.GetInt("coins") + 1); }));
        outer.SetInt("coins", outer.GetInt("coins") + 1);
    });
    EXPECT_EQ(s.GetInt("coins"), 3);
}

TEST_P(StoreContract, AChangeThatThrowsLeavesNothingBehind) {
    auto& s = *store;
    s.SetInt("coins", 500);
    s.SetString("gamemode", "storymode");
    // The exception has to come out of Update to the caller, after the changes are undone.
    EXPECT_THROW(s.Update([](platform::KeyValueStore& keys) {
        keys.SetInt("coins", 0);
        keys.SetInt("coins", 7);  // a key written twice goes back to its value before the first
        keys.SetInt("gamemode", 1);
        keys.SetInt("week1unlocked", 1);
        keys.SetString("diff", "hard");  // a new key written in both kinds
        keys.SetInt("diff", 2);
        throw std::runtime_error("half-way");
    }),
                 std::runtime_error);
    // 500 and not 0, which is what undoing only the second write would leave.
    EXPECT_EQ(s.GetInt("coins"), 500);
    EXPECT_EQ(s.GetString("gamemode"), "storymode");
    // The old kind comes back with the old value, so no integer remains beside the text.
    EXPECT_EQ(s.GetInt("gamemode"), 0);
    EXPECT_EQ(s.GetInt("week1unlocked"), 0);
    EXPECT_EQ(s.GetInt("diff"), 0);
    EXPECT_EQ(s.GetString("diff"), "");
    // And the store takes the next change normally.
    EXPECT_TRUE(s.Update([](platform::KeyValueStore& keys) { keys.SetInt("coins", 501); }));
    EXPECT_EQ(s.GetInt("coins"), 501);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
