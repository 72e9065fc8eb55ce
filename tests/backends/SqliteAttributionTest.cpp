// The local attribution service: every connect kept, with its key and time,
// in its own table of the progress file, beside the saved progress.
#include "backends/sqlite/SqliteAttribution.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends/sqlite/SqliteStore.h"

namespace {

struct LinesLog : platform::LogSink {
    std::vector<std::string> lines;
    void Write(std::string_view line) override { lines.emplace_back(line); }
};

class SqliteAttributionTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/arrowduel-attribution-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "progress.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir, file;
    LinesLog log;
};

TEST_F(SqliteAttributionTest, ConnectsSurviveAReopenAndLeaveTheProgressKeysAlone) {
    std::int64_t now = 1000;
    {
        sqlite_store::SqliteStore store(file, &log);
        store.SetInt("coins", 50);
        sqlite_store::SqliteAttribution attribution(file, &log, [&] { return now; });
        attribution.Connect("key-a");
        now = 2500;
        attribution.Connect("x'); DROP TABLE prefs; --");
    }
    sqlite_store::SqliteStore store(file, &log);
    sqlite_store::SqliteAttribution again(file, &log);
    auto connects = again.Connects();
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].sdkKey, "key-a");
    EXPECT_EQ(connects[0].atMs, 1000);
    EXPECT_EQ(connects[1].sdkKey, "x'); DROP TABLE prefs; --") << "a key is only a value";
    EXPECT_EQ(connects[1].atMs, 2500);
    EXPECT_EQ(store.GetInt("coins"), 50);
    auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 1u) << "the connects are no keys of the progress";
    EXPECT_EQ(entries[0].key, "coins");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SqliteAttributionTest, AFileThatCannotBeOpenedKeepsConnectsForTheSessionAndSaysSoOnce) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    sqlite_store::SqliteAttribution attribution(file, &log);
    attribution.Connect("k");
    attribution.Connect("k");
    EXPECT_EQ(attribution.Connects().size(), 2u);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
