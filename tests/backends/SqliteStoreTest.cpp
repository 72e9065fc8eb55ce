/*
 * Puts SqliteStore through ordinary use and through trouble: files that are damaged, locked,
 * read-only or out of reach, and processes killed while writing. The fixture gives every test a
 * fresh temporary folder, and a second connection or a forked child plays the other program.
 * Results are read from the live store for what the session sees, from a store opened later for
 * what reached the file, and from the captured log lines. Stores that must be closed before the
 * next step sit in an inner block, because closing can itself write changes that were still kept.
 */
#include "backends/sqlite/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/HeldLock.h"

namespace {

using sqlite_store::SqliteStore;

// Keeps its own copy of every line, since a string_view need not outlive the call. Tests check the
// number of lines as well as their text, so a warning said twice fails like a missing one.
struct LinesLog : platform::LogSink {
    std::vector<std::string> lines;
    void Write(std::string_view line) override { lines.emplace_back(line); }
};

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/arrowduel-store-XXXXXX";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Neither folder exists yet, so a test that opens a store first also relies on the store
        // to create both. A test that writes the file by hand has to make them itself.
        file = dir / "nested" / "folder" / "progress.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes the write permission off this folder, and its entries could not be
        // deleted without it. The error_code overloads keep a failed cleanup from throwing.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    // Asks SQLite itself, over a separate read-only connection, whether the file's structure is
    // sound. The answer is "ok" for an intact database; "cannot open" also comes back when the
    // statement cannot be prepared or gives no row.
    std::string IntegrityCheck() {
        sqlite3* db = nullptr;
        std::string result = "cannot open";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The text column belongs to the statement, so it was copied into result before this
            // call. The statement must also go before sqlite3_close, which refuses to close a
            // connection with statements left.
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    // A child process writes group after group through `writeGroup` (false:
    // it gave up) and reports each group through a pipe once it has
    // returned; it is killed in the middle of the burst. Returns the last
    // group reported, or -1 when the child was not killed mid-burst.
    std::int32_t KillMidBurst(const std::function<bool(SqliteStore&, std::int32_t)>& writeGroup) {
        constexpr std::int32_t kBurst = 100000;   // far more than it can finish before the kill
        constexpr std::int32_t kKillAfter = 300;  // reports read before the kill
        int fds[2];
        if (pipe(fds) != 0) return -1;
        pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            // With the child's copy of the read end closed, the parent holds the only one.
            close(fds[0]);
            // Opened after the fork because an SQLite connection must not be carried from one
            // process into another.
            SqliteStore store(file, nullptr);
            for (std::int32_t i = 1; i <= kBurst; ++i) {
                // _exit leaves at once, without running the store's destructor. Returning instead
                // would send the child back into GoogleTest, where it would go on with the
                // remaining tests as a second copy.
                if (!writeGroup(store, i)) _exit(4);
                // The number is sent only after the group has returned, so each report is a
                // promise that the group was saved. Writes this small go into a pipe whole, so the
                // parent reads complete numbers.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
            _exit(0);
        }
        // The parent must drop its copy of the write end. Otherwise the pipe would still have a
        // writer after the child is dead, and the last read loop would block forever instead of
        // seeing the end.
        close(fds[1]);
        std::int32_t lastReported = 0, report = 0;
        while (lastReported < kKillAfter && read(fds[0], &report, sizeof report) == sizeof report)
            lastReported = report;
        // SIGKILL cannot be caught, so the store gets no chance to finish or close. This imitates
        // a crashed process, not a power cut: what was already handed to the system stays.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting first means the child can send nothing more, so the loop below drains a finished
        // list. If 300 was read before the kill and 301 and 302 were still in the pipe, the result
        // is 302.
        waitpid(child, &status, 0);
        // Groups reported between the last read and the kill count too.
        while (read(fds[0], &report, sizeof report) == sizeof report) lastReported = report;
        close(fds[0]);
        // A child that exited by itself, whether done or with code 3 or 4, was not killed
        // mid-burst, so its run proves nothing and counts as a failure.
        if (!WIFSIGNALED(status) || lastReported < kKillAfter) return -1;
        return lastReported;
    }

    std::filesystem::path dir, file;
    LinesLog log;
};

TEST_F(SqliteStoreTest, AbsentKeysReadZeroAndEmptyAndCreateTheFolders) {
    SqliteStore store(file, &log);
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::File);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_EQ(store.GetString("gamemode"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SqliteStoreTest, ValuesRoundTripAndOverwrite) {
    SqliteStore store(file, &log);
    // The two limits show that the full signed 32-bit range comes back unchanged.
    const std::vector<std::int32_t> ints = {0, 1, -1, 10000, INT32_MAX, INT32_MIN};
    for (auto v : ints) {
        store.SetInt("coins", v);
        EXPECT_EQ(store.GetInt("coins"), v);
    }
    // The explicit length 10 keeps the zero byte and the text after it: 3 + 1 + 6 bytes. A store
    // that took the length from a C string would give back only "nul".
    const std::vector<std::string> texts = {"freeplay", "", "storymode", "ünïcode ♪", std::string("nul\0inside", 10)};
    for (const auto& t : texts) {
        store.SetString("gamemode", t);
        EXPECT_EQ(store.GetString("gamemode"), t);
    }
}

// Writing one kind replaces the other under the same key. After the text is set, the integer reads
// 0 and not the old 3, so no stale value of the earlier kind can come back.
TEST_F(SqliteStoreTest, AKeyHoldsOneKindAndTheOtherKindReadsAbsent) {
    SqliteStore store(file, &log);
    store.SetInt("Week", 3);
    EXPECT_EQ(store.GetString("Week"), "");
    store.SetString("Week", "three");
    EXPECT_EQ(store.GetInt("Week"), 0);
    EXPECT_EQ(store.GetString("Week"), "three");
    store.SetInt("Week", 4);
    EXPECT_EQ(store.GetInt("Week"), 4);
    EXPECT_EQ(store.GetString("Week"), "");
}

TEST_F(SqliteStoreTest, KeysThatLookLikeSqlArePlainKeys) {
    const std::vector<std::string> keys = {
        "it's",          "\"quoted\"",   "x'); DROP TABLE prefs; --", "Robert'); DELETE FROM prefs;--",
        "%", "_",        "a;b",          "   ",                          "",
        "Week", "week",  "Bopeebo_price", "Song With Spaces"};
    {
        SqliteStore store(file, &log);
        // Written first as a witness: if the text of a later key ran as SQL and dropped or emptied
        // the table, this value would be gone.
        store.SetInt("sentinel", 77);
        // All keys are written before the first is read, so two keys sharing a row would show.
        // With case folding, "Week" would read 11, the value of "week", and not its own 10. Values
        // start at 1 because 0 means absent.
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<std::int32_t>(i + 1));
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetInt(keys[i]), static_cast<int>(i + 1)) << keys[i];
        // Keys are compared exactly: no case folding, no pattern matching.
        EXPECT_EQ(store.GetInt("WEEK"), 0);
        EXPECT_EQ(store.GetInt("%x"), 0);
    }
    SqliteStore reopened(file, &log);
    EXPECT_EQ(reopened.GetInt("sentinel"), 77);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<int>(i + 1)) << keys[i];
    EXPECT_EQ(IntegrityCheck(), "ok");
}

TEST_F(SqliteStoreTest, ReopeningKeepsEveryValue) {
    {
        SqliteStore store(file, &log);
        store.SetInt("coins", 12345);
        store.SetString("gamemode", "freeplay");
        store.SetInt("week3unlocked", 1);
    }
    SqliteStore store(file, &log);
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::File);
    EXPECT_EQ(store.GetInt("coins"), 12345);
    EXPECT_EQ(store.GetString("gamemode"), "freeplay");
    EXPECT_EQ(store.GetInt("week3unlocked"), 1);
}

// Both stores stay open throughout. A store answering from a copy taken when it opened would give
// 0 for the first read and 5 for the second.
TEST_F(SqliteStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    SqliteStore a(file, &log);
    SqliteStore b(file, &log);
    a.SetInt("coins", 5);
    EXPECT_EQ(b.GetInt("coins"), 5);
    b.SetInt("coins", 6);
    EXPECT_EQ(a.GetInt("coins"), 6);
}

TEST_F(SqliteStoreTest, DamagedFileIsMovedAsideWithOneLogLine) {
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream junk(file, std::ios::binary);
        // 15 bytes written 4096 times make 61440 bytes without an SQLite header, so the file has
        // content but cannot be taken for an empty database.
        for (int i = 0; i < 4096; ++i) junk << "not a database ";
    }
    SqliteStore store(file, &log);
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::FreshFile);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("damaged"), std::string::npos) << log.lines[0];
    auto aside = file;
    // += extends the file name itself, giving progress.sqlite.corrupt in the same folder; /= would
    // name an entry below the file.
    aside += ".corrupt";
    EXPECT_TRUE(std::filesystem::exists(aside));

    store.SetInt("coins", 9);
    EXPECT_EQ(store.GetInt("coins"), 9);
    SqliteStore reopened(file, &log);
    // FreshFile describes only the opening that replaced the file. The replacement is an ordinary
    // database, so the next opening reports File and logs nothing more.
    EXPECT_EQ(reopened.OpenMode(), SqliteStore::Mode::File);
    EXPECT_EQ(reopened.GetInt("coins"), 9);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SqliteStoreTest, UnopenableLocationFallsBackToMemoryWithOneLogLine) {
    if (geteuid() == 0) {
        // root ignores permissions: block the folder with a plain file instead.
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "nested") << "a file where a folder should be";
    } else {
        // Without write permission the store cannot create the nested folder. TearDown gives the
        // permission back.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    SqliteStore store(file, &log);
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::MemoryOnly);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("in memory"), std::string::npos) << log.lines[0];
    // The game keeps running on the values of this session.
    EXPECT_EQ(store.GetInt("coins"), 0);
    store.SetInt("coins", 300);
    store.SetString("gamemode", "storymode");
    EXPECT_EQ(store.GetInt("coins"), 300);
    EXPECT_EQ(store.GetString("gamemode"), "storymode");
    // Later writes are not announced again: the one line at opening already covers the whole
    // session.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SqliteStoreTest, AWriteThatCannotBeSavedIsStillReadBackAndSaidOnce) {
    // The short wait lets the blocked writes below give up quickly instead of using the store's
    // default time.
    SqliteStore store(file, &log, /*busyTimeoutMs=*/50);
    store.SetInt("coins", 100);
    // Another program holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until a later statement
    // needed it, and the store's writes would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("coins", 250);
    store.SetString("gamemode", "freeplay");
    EXPECT_EQ(store.GetInt("coins"), 250) << "the game goes on with the value it wrote";
    EXPECT_EQ(store.GetString("gamemode"), "freeplay");
    // Two writes failed, but only the first is reported.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("could not save"), std::string::npos) << log.lines[0];
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone, writes reach the file again.
    store.SetInt("coins", 300);
    SqliteStore reopened(file, &log);
    EXPECT_EQ(reopened.GetInt("coins"), 300);
}

// Every reported write must be found after a kill, in an intact database.
TEST_F(SqliteStoreTest, EveryReturnedWriteSurvivesAKillMidBurst) {
    // The three writes are separate changes, so the kill may fall between them. The counter goes
    // last: once it holds i, the key and text of group i were written before it. Multiplying by 7
    // ties each value to its key, so a mixed-up row would show.
    const std::int32_t lastReported = KillMidBurst([](SqliteStore& store, std::int32_t i) {
        store.SetInt("key" + std::to_string(i), i * 7);
        store.SetString("text" + std::to_string(i), "value " + std::to_string(i));
        store.SetInt("counter", i);
        return true;
    });
    ASSERT_GT(lastReported, 0) << "the child finished or failed before the kill";

    EXPECT_EQ(IntegrityCheck(), "ok");
    SqliteStore store(file, &log);
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::File);
    int lost = 0;
    for (std::int32_t i = 1; i <= lastReported; ++i) {
        if (store.GetInt("key" + std::to_string(i)) != i * 7) ++lost;
        if (store.GetString("text" + std::to_string(i)) != "value " + std::to_string(i)) ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << lastReported << " reported write groups";
    // The counter may be one write further than the last report, never behind.
    EXPECT_GE(store.GetInt("counter"), lastReported);
    // The child reports group i before it starts the next, so at most one group can be written but
    // unreported: after report 317 the counter is 317 or 318.
    EXPECT_LE(store.GetInt("counter"), lastReported + 1);
    // Opening after the kill must be an ordinary opening, with no line about damage.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SqliteStoreTest, AnUpdateThatCannotTakeTheLockSavesNoneOfItAndSaysSoOnce) {
    SqliteStore store(file, &log, /*busyTimeoutMs=*/50);
    store.SetInt("coins", 1000);
    store.SetInt("week1unlocked", 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The callback reads and writes through keys, so both settings form one change. The false
    // result says only that the file was not reached; the session still takes the change, 1000 -
    // 400 = 600.
    bool saved = store.Update([](platform::KeyValueStore& keys) {
        keys.SetInt("week1unlocked", 1);
        keys.SetInt("coins", keys.GetInt("coins") - 400);
    });
    EXPECT_FALSE(saved);
    // The session goes on with the change as a whole.
    EXPECT_EQ(store.GetInt("coins"), 600);
    EXPECT_EQ(store.GetInt("week1unlocked"), 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("could not save"), std::string::npos) << log.lines[0];
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    {
        // A raw connection is needed here because the store would answer with the kept 600 and
        // hide what the file holds. The query names the store's table and columns, so a change to
        // that layout has to be made here too.
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT int_value FROM prefs WHERE key = 'coins'", -1, &stmt, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 1000) << "neither half of the change reached the file";
        sqlite3_finalize(stmt);
        sqlite3_close(reader);
    }
    // The next change saves again, from the values the session sees.
    EXPECT_TRUE(store.Update([](platform::KeyValueStore& keys) { keys.SetInt("coins", keys.GetInt("coins") + 1); }));
    SqliteStore reopened(file, &log);
    // The kept change and the new one both arrive: 1000 - 400 + 1 = 601.
    EXPECT_EQ(reopened.GetInt("coins"), 601);
    EXPECT_EQ(reopened.GetInt("week1unlocked"), 1) << "the kept change was saved with the next one";
    // One line told of the failure and a second tells that the kept changes were saved.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("saved the"), std::string::npos) << log.lines[1];
}

TEST_F(SqliteStoreTest, AFileLockedAtStartStillGivesTheProgressAndTakesTheChangesLater) {
    {
        SqliteStore store(file, &log);
        store.SetInt("coins", 1200);
        store.SetInt("week1unlocked", 1);
    }
    // Taken after the first store has closed, so it is the opening of the next store that meets
    // the lock.
    HeldLock lock(file);
    ASSERT_TRUE(lock.Ok());
    SqliteStore store(file, &log, /*busyTimeoutMs=*/50);
    // A busy file is still the player's file: the store must not fall back to memory or start a
    // fresh one.
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::File);
    EXPECT_EQ(store.GetInt("coins"), 1200) << "the player's progress reads as saved";
    EXPECT_EQ(store.GetInt("week1unlocked"), 1);
    store.SetString("gamemode", "freeplay");
    EXPECT_EQ(store.GetString("gamemode"), "freeplay");
    EXPECT_EQ(store.KeptChanges(), 1u);
    lock.Release();
    // This write succeeds and takes the kept gamemode change with it, so the count falls from 1 to
    // 0.
    store.SetInt("diff", 2);
    EXPECT_EQ(store.KeptChanges(), 0u);
    SqliteStore reopened(file, &log);
    EXPECT_EQ(reopened.GetString("gamemode"), "freeplay");
    EXPECT_EQ(reopened.GetInt("diff"), 2);
}

// A balance change that could not be saved is saved later as the amount it
// added: coins another copy of the game earned meanwhile are not overwritten.
TEST_F(SqliteStoreTest, AKeptBalanceChangeIsSavedAsTheAmountAddedOrTaken) {
    SqliteStore store(file, &log, /*busyTimeoutMs=*/50);
    store.SetInt("coins", 1000);
    HeldLock other(file);
    ASSERT_TRUE(other.Ok());
    // AddInt returns the balance as the session sees it, saved or not: 1000 + 150 = 1150, then
    // 1150 - 50 = 1100.
    EXPECT_EQ(store.AddInt("coins", 150), 1150);
    EXPECT_EQ(store.AddInt("coins", -50), 1100);
    store.SetInt("week2unlocked", 1);
    EXPECT_EQ(store.GetInt("coins"), 1100) << "the session sees its own changes";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("could not save \"coins\""), std::string::npos) << log.lines[0];
    // The other copy adds 4000 while it holds the lock.
    other.Set("UPDATE prefs SET int_value = int_value + 4000 WHERE key = 'coins'");
    other.Release();
    // The kept amounts are applied to what the file holds now: 5000 + 150 - 50 + 1 = 5101. Saving
    // the session's total instead would give 1101 and wipe out the other copy's 4000.
    EXPECT_EQ(store.AddInt("coins", 1), 1000 + 4000 + 150 - 50 + 1);
    SqliteStore reopened(file, &log);
    EXPECT_EQ(reopened.GetInt("coins"), 5101);
    EXPECT_EQ(reopened.GetInt("week2unlocked"), 1);
}

TEST_F(SqliteStoreTest, WhatIsStillKeptAtExitIsSavedThen) {
    {
        SqliteStore store(file, &log, /*busyTimeoutMs=*/50);
        store.SetInt("coins", 10);
        HeldLock other(file);
        ASSERT_TRUE(other.Ok());
        store.AddInt("coins", 5);
        EXPECT_EQ(store.KeptChanges(), 1u);
        // Nothing is called on the store after the release, so its destructor is what has to write
        // the kept 5 on top of the saved 10.
        other.Release();
    }  // the store closes
    SqliteStore reopened(file, &log);
    EXPECT_EQ(reopened.GetInt("coins"), 15);
}

// A progress file the player may read but not write: opened as it is, its
// progress read, changes kept for the session, said once. Root may write any
// file, so the store runs as another user there.
TEST_F(SqliteStoreTest, AReadOnlyFileKeepsItsProgressAndSaysOnceThatChangesAreNotSaved) {
    {
        SqliteStore store(file, &log);
        store.SetInt("coins", 4321);
        store.SetInt("week3unlocked", 1);
    }
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();
    // When run as root, the folder tree is handed to the user the child will become, so that the
    // missing write permission on the file is what stops the child and not a foreign owner.
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir)) ASSERT_EQ(::chown(entry.path().c_str(), user, user), 0);
    ASSERT_EQ(::chown(dir.c_str(), user, user), 0);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The group must change first: once setuid has given up root, setgid would no longer be
        // allowed.
        if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(3);
        // The child has its own memory, so lines it logs would not appear in the parent's log.
        // They travel back as text in the report.
        LinesLog childLog;
        SqliteStore store(file, &childLog);
        store.AddInt("coins", 100);
        store.SetInt("diff", 1);
        // The fields are the mode, coins, week3unlocked, diff, the number of log lines and the
        // first line, parted by spaces. The prefix check in the parent depends on this order.
        std::string report = std::to_string(int(store.OpenMode())) + " " + std::to_string(store.GetInt("coins")) + " " +
                             std::to_string(store.GetInt("week3unlocked")) + " " + std::to_string(store.GetInt("diff")) +
                             " " + std::to_string(childLog.lines.size()) + " " +
                             (childLog.lines.empty() ? "" : childLog.lines[0]);
        if (write(fds[1], report.data(), report.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    // A pipe may deliver the text in pieces, so this reads until the child's end closes. Reading
    // before waitpid also keeps the child from getting stuck on a full pipe.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string readOnly = std::to_string(int(SqliteStore::Mode::ReadOnly));
    // rfind with position 0 tests for a prefix. 4421 is the saved 4321 plus the session's 100, and
    // the last 1 is the log count: two unsaved changes, one line.
    EXPECT_EQ(report.rfind(readOnly + " 4421 1 1 1 ", 0), 0u) << report;
    EXPECT_NE(report.find("read-only"), std::string::npos) << report;
    EXPECT_NE(report.find("will not be saved"), std::string::npos) << report;
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    SqliteStore onDisk(file, &log);
    EXPECT_EQ(onDisk.GetInt("coins"), 4321) << "nothing was written";
}

// Two copies of the game on one file each add to the balance many times; an
// increment read by one and overwritten by the other would be lost.
TEST_F(SqliteStoreTest, TwoCopiesAddingToTheBalanceLoseNoIncrement) {
    {
        // Closed again before the forks, so the children inherit no open connection.
        SqliteStore store(file, &log);
        store.SetInt("coins", 0);
    }
    constexpr int kAdds = 200;
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The long wait lets a child sit out its sibling's turns at the lock instead of
            // failing a change.
            SqliteStore store(file, nullptr, /*busyTimeoutMs=*/10000);
            int saved = 0;
            // Each successful Update adds 1 to saved. The read inside it must be covered by the
            // same lock as the write: otherwise both children could read 300 and both write 303,
            // losing one addition.
            for (int i = 0; i < kAdds; ++i)
                saved += store.Update([](platform::KeyValueStore& keys) { keys.SetInt("coins", keys.GetInt("coins") + 3); });
            _exit(saved == kAdds ? 0 : 4);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a change was not saved";
    }
    SqliteStore store(file, &log);
    // 2 children times 200 additions of 3 make 1200.
    EXPECT_EQ(store.GetInt("coins"), 2 * kAdds * 3);
}

// The same kill, with every group written as one change: the first write of
// a group is its counter, so a group cut in half by the kill would show as a
// counter without its values.
TEST_F(SqliteStoreTest, EveryReturnedUpdateSurvivesAKillAndNoneIsHalfWritten) {
    // Passing on the result of Update ends the child at the first change that was not saved, and
    // KillMidBurst then returns -1.
    const std::int32_t lastReported = KillMidBurst([](SqliteStore& store, std::int32_t i) {
        return store.Update([i](platform::KeyValueStore& keys) {
            keys.SetInt("counter", i);
            keys.SetInt("coins", keys.GetInt("coins") + 5);
            keys.SetInt("key" + std::to_string(i), i * 7);
            keys.SetString("text" + std::to_string(i), "value " + std::to_string(i));
        });
    });
    ASSERT_GT(lastReported, 0) << "the child finished or failed before the kill";

    EXPECT_EQ(IntegrityCheck(), "ok");
    SqliteStore store(file, &log);
    // The checks below run up to this counter and not to the last report: a group that was saved
    // but not yet reported must be complete as well.
    const std::int32_t counter = store.GetInt("counter");
    EXPECT_GE(counter, lastReported) << "a returned change was lost";
    EXPECT_LE(counter, lastReported + 1);
    int broken = 0;
    for (std::int32_t i = 1; i <= counter; ++i) {
        if (store.GetInt("key" + std::to_string(i)) != i * 7) ++broken;
        if (store.GetString("text" + std::to_string(i)) != "value " + std::to_string(i)) ++broken;
    }
    EXPECT_EQ(broken, 0) << "of " << counter << " saved groups";
    // The balance grows by 5 in the same change as the counter, so a counter of 318 requires 1590.
    EXPECT_EQ(store.GetInt("coins"), counter * 5) << "the balance moved with every group and no other";
    EXPECT_EQ(store.GetInt("key" + std::to_string(counter + 1)), 0) << "a value of an unsaved group";
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
