// The local attribution service: every connect kept, with its key and time,
// in its own table of the progress file, beside the saved progress.
#include "backends/sqlite/SqliteAttribution.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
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

// Another program's write lock on the progress file, held for the scope
// (or until Release).
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock() {
        Release();
        sqlite3_close_v2(db_);
    }
    bool Held() const { return held_; }
    void Release() {
        if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// Far less than the 2 s a busy file used to hold every connect for, far more
// than a connect takes.
constexpr auto kNoWait = std::chrono::milliseconds(1000);

template <typename F>
std::chrono::steady_clock::duration Timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::steady_clock::now() - start;
}

std::vector<std::string> Keys(const std::vector<sqlite_store::SqliteAttribution::Record>& records) {
    std::vector<std::string> keys;
    for (const auto& r : records) keys.push_back(r.sdkKey);
    return keys;
}

TEST_F(SqliteAttributionTest, AConnectNeverWaitsForAHeldLockAndIsSavedOnceTheFileIsFree) {
    // The table already made by an earlier start, or a file another program
    // made and locked before the game ever connected.
    for (bool tableBefore : {true, false}) {
        SCOPED_TRACE(tableBefore ? "table made before" : "no table yet");
        TearDown();
        SetUp();
        log.lines.clear();
        if (tableBefore) sqlite_store::SqliteAttribution(file, &log).Connect("earlier");
        HeldLock lock(file);
        ASSERT_TRUE(lock.Held());
        std::optional<sqlite_store::SqliteAttribution> attribution;
        EXPECT_LT(Timed([&] { attribution.emplace(file, &log); }), kNoWait);
        for (const char* key : {"start", "foreground"})
            EXPECT_LT(Timed([&] { attribution->Connect(key); }), kNoWait) << key;
        std::vector<std::string> expected = {"start", "foreground"};
        if (tableBefore) expected.insert(expected.begin(), "earlier");
        EXPECT_EQ(Keys(attribution->Connects()), expected) << "kept meanwhile";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("busy"), std::string::npos) << log.lines[0];

        lock.Release();
        attribution->Connect("free again");  // writes what was kept, in order
        attribution.reset();
        expected.push_back("free again");
        EXPECT_EQ(Keys(sqlite_store::SqliteAttribution(file, &log).Connects()), expected);
        EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
    }
}

TEST_F(SqliteAttributionTest, WhatABusyFileKeptIsSavedAtExitOrSaidLostInOneLine) {
    {
        HeldLock lock(file);
        sqlite_store::SqliteAttribution attribution(file, &log);
        attribution.Connect("kept");
        lock.Release();  // free before the game quits
    }
    EXPECT_EQ(Keys(sqlite_store::SqliteAttribution(file, &log).Connects()), std::vector<std::string>{"kept"});
    log.lines.clear();
    {
        HeldLock lock(file);
        std::optional<sqlite_store::SqliteAttribution> attribution(std::in_place, file, &log);
        attribution->Connect("a");
        attribution->Connect("b");
        // Held through the quit: the close waits its bounded time, then says so.
        EXPECT_LT(Timed([&] { attribution.reset(); }), std::chrono::seconds(30));
    }
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("2 connects could not be saved at exit"), std::string::npos) << log.lines[1];
    EXPECT_EQ(Keys(sqlite_store::SqliteAttribution(file, &log).Connects()), std::vector<std::string>{"kept"});
}

}  // namespace
