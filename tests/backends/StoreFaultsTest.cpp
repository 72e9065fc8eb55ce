// The progress store when the file is out of reach: a lock another program
// holds through a kill or an exit, and copies of the game adding to one
// balance at once. Nothing the store acknowledged may be lost.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/HeldLock.h"
#include "FaultVfs.h"
#include "app/Script.h"
#include "app/ScriptEvents.h"
#include "backends/sqlite/PendingChanges.h"
#include "backends/sqlite/SqliteStore.h"

namespace {

namespace fs = std::filesystem;
using sqlite_store::SqliteStore;

struct LinesLog : platform::LogSink {
    std::vector<std::string> lines;
    void Write(std::string_view line) override { lines.emplace_back(line); }
    std::size_t With(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
    std::string All() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }
};

// What the database file itself holds, read without the store (and so
// without what progress.pending holds).
std::int64_t IntInFile(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::int64_t value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/arrowduel-faults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "progress.sqlite";
        pending = dir / "progress.pending";
        SqliteStore seed(file, &log);
        seed.SetInt("coins", 1000);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static SqliteStore::Settings Quick() {
        SqliteStore::Settings s;
        s.busyTimeoutMs = 20;
        s.closeWaitMs = 20;
        return s;
    }
    // The 20 changes of the tests: 19 values and one amount added.
    static void WriteTwenty(platform::KeyValueStore& store, int i) {
        if (i == 20) store.AddInt("coins", 250);
        else if (i % 2) store.SetInt("value" + std::to_string(i), i * 11);
        else store.SetString("text" + std::to_string(i), "t" + std::to_string(i));
    }
    void ExpectTwenty(platform::KeyValueStore& store) {
        int missing = 0;
        for (int i = 1; i < 20; ++i) {
            if (i % 2) missing += store.GetInt("value" + std::to_string(i)) != i * 11;
            else missing += store.GetString("text" + std::to_string(i)) != "t" + std::to_string(i);
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(store.GetInt("coins"), 1250);
    }

    fs::path dir, file, pending;
    LinesLog log;
};

// A child acknowledges 20 changes while the lock is held, reports each
// through a pipe, and is killed before it can retry any.
TEST_F(StoreFaults, ChangesMadeWhileTheLockIsHeldSurviveAKill) {
    HeldLock lock(file);
    ASSERT_TRUE(lock.Ok());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        LinesLog childLog;
        SqliteStore store(file, &childLog, Quick());
        for (int i = 1; i <= 20; ++i) {
            WriteTwenty(store, i);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        for (;;) pause();  // until killed
    }
    close(fds[1]);
    int last = 0, report = 0;
    while (last < 20 && read(fds[0], &report, sizeof report) == sizeof report) last = report;
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(last, 20);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(pending)) << "the acknowledged changes were written beside the file";
    lock.Release();
    EXPECT_EQ(IntInFile(file, "coins"), 1000) << "the lock kept them out of the file";

    SqliteStore next(file, &log);
    ExpectTwenty(next);
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_EQ(log.With("saved the 20 changes that were waiting in " + pending.string()), 1u) << log.All();
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_EQ(IntInFile(file, "coins"), 1250) << "saved at the start, before anything read";
}

// A clean exit while the lock is still held waits its bound, says where the
// changes wait, and the next start saves them (and only once).
TEST_F(StoreFaults, ACleanExitWithTheLockHeldLeavesTheChangesForTheNextStart) {
    HeldLock lock(file);
    ASSERT_TRUE(lock.Ok());
    {
        SqliteStore store(file, &log, Quick());
        for (int i = 1; i <= 20; ++i) WriteTwenty(store, i);
        ExpectTwenty(store);
    }
    EXPECT_EQ(log.With("could not save"), 1u) << log.All();
    EXPECT_EQ(log.With("changes wait in " + pending.string() + " and are saved when the game next starts"), 1u)
        << log.All();
    ASSERT_TRUE(fs::exists(pending));
    {
        // Still locked at the next start: the progress reads as the last
        // session left it, and nothing is lost when it quits again.
        LinesLog again;
        SqliteStore store(file, &again, Quick());
        ExpectTwenty(store);
        EXPECT_EQ(again.With("changes of an earlier session wait in"), 1u) << again.All();
        EXPECT_EQ(again.lines.size(), 1u) << again.All();
    }
    lock.Release();
    log.lines.clear();
    {
        SqliteStore next(file, &log);
        ExpectTwenty(next);
        EXPECT_EQ(log.With("saved the 20 changes that were waiting"), 1u) << log.All();
    }
    EXPECT_FALSE(fs::exists(pending));
    SqliteStore later(file, &log);
    EXPECT_EQ(later.GetInt("coins"), 1250) << "the amount was added once";
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
}

// The next write that reaches the file saves what waits, with one line.
TEST_F(StoreFaults, TheNextWriteThatReachesTheFileSavesWhatWaitsAndRemovesTheFile) {
    SqliteStore store(file, &log, Quick());
    {
        HeldLock lock(file);
        ASSERT_TRUE(lock.Ok());
        for (int i = 1; i <= 20; ++i) WriteTwenty(store, i);
        EXPECT_TRUE(fs::exists(pending));
    }
    store.SetInt("diff", 2);
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_EQ(log.With("saved the 20 changes kept since a write failed"), 1u) << log.All();
    EXPECT_EQ(IntInFile(file, "coins"), 1250);
    EXPECT_EQ(IntInFile(file, "diff"), 2);
}

// Two copies keep changes at once: each keeps its own batch in the file, and
// whichever reaches the database first saves both, once.
TEST_F(StoreFaults, TwoCopiesKeepingChangesAtOnceLoseNeitherAndAddNothingTwice) {
    SqliteStore a(file, &log, Quick());
    SqliteStore b(file, &log, Quick());
    {
        HeldLock lock(file);
        ASSERT_TRUE(lock.Ok());
        a.AddInt("coins", 100);
        b.AddInt("coins", 20);
        a.AddInt("coins", 3);
        b.SetInt("week2unlocked", 1);
    }
    EXPECT_TRUE(a.Update([](platform::KeyValueStore&) {}));  // saves a's and b's
    EXPECT_EQ(IntInFile(file, "coins"), 1123);
    EXPECT_EQ(IntInFile(file, "week2unlocked"), 1);
    EXPECT_FALSE(fs::exists(pending));
    b.AddInt("coins", 1);  // b's kept changes were saved by a: only this one is new
    EXPECT_EQ(IntInFile(file, "coins"), 1124);
}

TEST_F(StoreFaults, WhenThePendingFileCannotBeWrittenOneLineSaysTheChangesLastUntilExit) {
    // The file is written through a temporary file of this process's id;
    // a folder in its place makes every write of it fail.
    fs::create_directory(dir / ("progress.pending.tmp-" + std::to_string(::getpid())));
    {
        HeldLock lock(file);
        ASSERT_TRUE(lock.Ok());
        SqliteStore store(file, &log, Quick());
        for (int i = 1; i <= 20; ++i) WriteTwenty(store, i);
        ExpectTwenty(store);
        EXPECT_EQ(log.With("last only until the game quits"), 1u) << log.All();
    }
    EXPECT_EQ(log.With("could not be saved anywhere and are lost"), 1u) << log.All();
}

TEST_F(StoreFaults, AnUnreadablePendingFileIsMovedAsideWithOneLine) {
    std::ofstream(pending) << "arrowduel-pending 1\nbatch 2:ab\nint 999:coins 5\n";
    SqliteStore store(file, &log);
    EXPECT_EQ(store.GetInt("coins"), 1000);
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_TRUE(fs::exists(dir / "progress.pending.unreadable"));
    EXPECT_EQ(log.With("cannot read " + pending.string()), 1u) << log.All();
}

TEST(PendingFormat, EveryChangeReadsBackAsWrittenAndDamageIsRefused) {
    using sqlite_store::PendingBatch;
    using sqlite_store::PendingChange;
    std::vector<PendingBatch> batches(2);
    batches[0].id = "first";
    batches[0].changes.push_back({"coins", true, -4000000000LL, false, 0, ""});
    batches[0].changes.push_back({"key with\nnewline and 5:colon", false, 0, false, INT32_MIN, ""});
    batches[1].id = "second";
    batches[1].changes.push_back({"gamemode", false, 0, true, 0, std::string("free\nplay\0x", 11)});
    const std::string text = sqlite_store::FormatPending(batches);
    std::vector<PendingBatch> read;
    std::string error;
    ASSERT_TRUE(sqlite_store::ParsePending(text, read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].changes[0].delta, -4000000000LL);
    EXPECT_EQ(read[0].changes[1].key, "key with\nnewline and 5:colon");
    EXPECT_EQ(read[0].changes[1].intValue, INT32_MIN);
    EXPECT_EQ(read[1].changes[0].textValue, std::string("free\nplay\0x", 11));
    // Cut anywhere, the text is refused whole or reads as a prefix of whole lines.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        std::vector<PendingBatch> part;
        if (!sqlite_store::ParsePending(text.substr(0, cut), part, error)) {
            EXPECT_TRUE(part.empty());
        }
    }
    const char* damaged[] = {"", "arrowduel-pending 2\n", "arrowduel-pending 1\nint 5:coins 1\n",
                             "arrowduel-pending 1\nbatch 1:a\nint 5:coins 99999999999\n",
                             "arrowduel-pending 1\nbatch 1:a\nadd 5:coins x\n",
                             "arrowduel-pending 1\nbatch 0:\n", "arrowduel-pending 1\nbatch 1:a\nint 5:coins 1"};
    for (const char* bad : damaged) EXPECT_FALSE(sqlite_store::ParsePending(bad, read, error)) << bad;
}

// The recorder of `script` passes an amount on as an amount, also inside an
// update: a balance change kept while another copy holds the lock adds to
// what that copy saved, instead of setting a balance it read before.
TEST_F(StoreFaults, TheScriptRecorderPassesAmountsOnAsAmounts) {
    SqliteStore sqlite(file, &log, Quick());
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    app::EventOutput out(sink, [] { return 0.0; });
    app::RecordingStore store(sqlite, out);
    HeldLock other(file);
    ASSERT_TRUE(other.Ok());
    EXPECT_EQ(store.AddInt("coins", 150), 1150);
    store.Update([](platform::KeyValueStore& keys) { keys.AddInt("coins", 7); });
    other.Set("UPDATE prefs SET int_value = int_value + 4000 WHERE key = 'coins'");
    other.Release();
    store.SetInt("diff", 1);
    std::fclose(sink);
    EXPECT_EQ(IntInFile(file, "coins"), 1000 + 4000 + 150 + 7);
}

// Two `script` runs on one data folder at once, each paid by the coin shop
// many times, while another program holds the file's lock for the whole of
// both runs: every reward is kept as an amount, waits in progress.pending
// past each run's exit, and is saved once the lock is gone.
struct TwoRunsCase {
    const char* name;
    bool lockHeld;
};

class TwoScriptRuns : public StoreFaults, public ::testing::WithParamInterface<TwoRunsCase> {};

TEST_P(TwoScriptRuns, AddingToOneFolderAtOnceLoseNothing) {
    constexpr int kRewards = 8;
    const fs::path play = dir / "shop.play";
    {
        std::ofstream text(play);
        text << "set GDPRSET 1\nset @menu/howToPlaySeen 1\nuntil-scene Main 12\nwait 0.1\n";
        for (int i = 0; i < kRewards; ++i)
            text << "tap CoinShop\nad next reward 1\ntap GetRewardCoin\nwait 2\ntap BackBtnFromCoinShop\nwait 0.1\n";
    }
    std::optional<HeldLock> lock;
    if (GetParam().lockHeld) {
        lock.emplace(file);
        ASSERT_TRUE(lock->Ok());
    }
    std::fflush(nullptr);
    pid_t runs[2];
    for (pid_t& run : runs) {
        run = fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string args[] = {"script", play.string(), "--data", dir.string()};
            char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
            _exit(app::RunScript(4, argv));
        }
    }
    for (pid_t run : runs) {
        int status = 0;
        waitpid(run, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    if (lock) {
        EXPECT_TRUE(fs::exists(pending));
        lock->Release();
    }
    SqliteStore after(file, &log);
    EXPECT_EQ(after.GetInt("coins"), 1000 + 2 * kRewards * 1000) << log.All();
    EXPECT_FALSE(fs::exists(pending));
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoScriptRuns,
                         ::testing::Values(TwoRunsCase{"TheFileFree", false}, TwoRunsCase{"TheLockHeldThroughout", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two copies of the game (two windows) on one folder add to the balance at
// once, waiting so little for each other's lock that many of their changes
// are kept and saved later, through progress.pending: none is lost or
// saved twice.
TEST_F(StoreFaults, TwoCopiesAddingAtOnceThroughKeptChangesLoseNothing) {
    constexpr int kAdds = 300;
    int start[2];  // both begin when it closes
    ASSERT_EQ(pipe(start), 0);
    std::fflush(nullptr);
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(start[1]);
            char none;
            if (read(start[0], &none, 1) != 0) _exit(6);
            SqliteStore::Settings settings;
            settings.busyTimeoutMs = 0;
            settings.closeWaitMs = 20000;
            LinesLog quiet;
            {
                SqliteStore store(file, &quiet, settings);
                for (int i = 0; i < kAdds; ++i) {
                    store.AddInt("coins", 3);
                    if (i % 7 == 0) store.SetInt("last" + std::to_string(::getpid()), i);
                }
                if (store.GetInt("coins") < 1000 + kAdds * 3) _exit(5);
            }
            _exit(quiet.With("are lost") == 0 ? 0 : 4);
        }
    }
    close(start[0]);
    close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(IntInFile(file, "coins"), 1000 + 2 * kAdds * 3);
    EXPECT_FALSE(fs::exists(pending));
    for (pid_t child : children) EXPECT_EQ(IntInFile(file, "last" + std::to_string(child)), (kAdds - 1) / 7 * 7);
}

// Another program holds the folder's lock (stopped, say) as well as the
// file's: the write still returns, says its changes last only until exit,
// and they are saved once both are free.
TEST_F(StoreFaults, AFolderLockHeldForLongDoesNotStopTheGame) {
    SqliteStore store(file, &log, Quick());
    {
        const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        ASSERT_EQ(::flock(folder, LOCK_EX), 0);
        HeldLock lock(file);
        ASSERT_TRUE(lock.Ok());
        EXPECT_EQ(store.AddInt("coins", 40), 1040);
        EXPECT_EQ(log.With("last only until the game quits"), 1u) << log.All();
        ::close(folder);
    }
    store.SetInt("diff", 1);
    EXPECT_EQ(IntInFile(file, "coins"), 1040);
    EXPECT_EQ(IntInFile(file, "diff"), 1);
}

// ---- a file this game did not write ----------------------------------------------------

void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "") << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

std::int64_t Count(const fs::path& file, const std::string& table) {
    sqlite3* db = nullptr;
    std::int64_t n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

struct ForeignCase {
    const char* name;
    const char* sql;   // run on a progress file the game wrote
    const char* says;  // what the line names
};

class ForeignFile : public StoreFaults, public ::testing::WithParamInterface<ForeignCase> {};

// Kept aside under another name, never deleted, never written to, and
// none of its SQL run; the game starts a fresh file, and says so once.
TEST_P(ForeignFile, IsKeptAsideUntouchedAndAFreshFileStarted) {
    Exec(file, std::string("CREATE TABLE seen (n INTEGER);") + GetParam().sql);
    {
        SqliteStore store(file, &log);
        EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::FreshFile) << log.All();
        EXPECT_EQ(store.GetInt("coins"), 0);
        store.SetInt("coins", 77);
        store.AddInt("coins", 1);
        EXPECT_EQ(store.GetInt("coins"), 78);
    }
    ASSERT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_NE(log.lines[0].find("is not a progress file of this game"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(GetParam().says), std::string::npos) << log.lines[0];
    const fs::path aside = dir / "progress.sqlite.foreign";
    EXPECT_NE(log.lines[0].find(aside.string()), std::string::npos) << log.lines[0];
    EXPECT_EQ(IntInFile(aside, "coins"), 1000) << "the file aside is as it was";
    EXPECT_EQ(Count(aside, "seen"), 0) << "none of its SQL ran";
    SqliteStore reopened(file, &log);
    EXPECT_EQ(reopened.OpenMode(), SqliteStore::Mode::File);
    EXPECT_EQ(reopened.GetInt("coins"), 78);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFile,
    ::testing::Values(
        ForeignCase{"ATriggerOnWrites",
                    "CREATE TRIGGER slow AFTER UPDATE ON prefs BEGIN INSERT INTO seen VALUES (1); END;"
                    "CREATE TRIGGER slow2 AFTER INSERT ON prefs BEGIN INSERT INTO seen VALUES (2); END;",
                    "trigger \"slow"},
        ForeignCase{"AView", "CREATE VIEW everything AS SELECT * FROM prefs;", "view \"everything\""},
        ForeignCase{"AnIndex", "CREATE INDEX by_kind ON prefs (kind);", "index \"by_kind\""},
        ForeignCase{"ATableOfItsOwn", "", "table \"seen\""},
        ForeignCase{"ADefaultThatCallsAFunction",
                    "CREATE TABLE t2 (a INTEGER DEFAULT (random()));", "table \"t2\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Values another program put in the file: each reads as never set (with one
// line per key), the others as saved.
TEST_F(StoreFaults, StoredValuesThisGameCannotHaveWrittenReadAsNeverSet) {
    Exec(file,
         "INSERT INTO prefs VALUES ('wide', 0, 4294967396, NULL);"
         "INSERT INTO prefs VALUES ('low', 0, -2147483649, NULL);"
         "INSERT INTO prefs VALUES ('kind7', 7, 5, 'five');"
         "INSERT INTO prefs VALUES ('kindText', 'x', 5, NULL);"
         "INSERT INTO prefs VALUES ('textInt', 0, 'a hundred', NULL);"
         "INSERT INTO prefs VALUES ('realInt', 0, 1.5, NULL);"
         "INSERT INTO prefs VALUES ('nullInt', 0, NULL, NULL);"
         "INSERT INTO prefs VALUES ('blobText', 1, NULL, x'00ff');"
         "INSERT INTO prefs VALUES ('edge', 0, -2147483648, NULL);"
         "INSERT INTO prefs VALUES ('name', 1, NULL, 'bopeebo');");
    SqliteStore store(file, &log);
    EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::File);
    const char* refused[] = {"wide", "low", "kind7", "kindText", "textInt", "realInt", "nullInt", "blobText"};
    for (const char* key : refused) {
        EXPECT_EQ(store.GetInt(key), 0) << key;
        EXPECT_EQ(store.GetString(key), "") << key;
        EXPECT_EQ(log.With(std::string("\"") + key + "\""), 1u) << key << "\n" << log.All();
    }
    EXPECT_EQ(log.lines.size(), std::size(refused)) << log.All();
    EXPECT_NE(log.All().find("4294967396"), std::string::npos) << log.All();
    EXPECT_EQ(store.GetInt("edge"), INT32_MIN);
    EXPECT_EQ(store.GetString("name"), "bopeebo");
    EXPECT_EQ(store.GetInt("coins"), 1000);
    // A balance refused is started again from 0 by an amount, not from a
    // value cut to 32 bits.
    EXPECT_EQ(store.AddInt("wide", 5), 5);
    EXPECT_EQ(IntInFile(file, "wide"), 5);
}

// ---- a folder or a file system that cannot be written, a full disk --------------------

// Progress written the way the game leaves it: coins 12345 and a bought
// week. With `newerInJournal`, the file holds coins 500 and its -wal the
// 12345 written after (as a copy killed before it folded its journal in).
void WriteProgress(const fs::path& file, bool newerInJournal, const char* journalMode = "WAL") {
    {
        SqliteStore store(file, nullptr);
        store.SetInt("coins", newerInJournal ? 500 : 12345);
        store.SetInt("week2unlocked", 1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journalMode).c_str(), nullptr, nullptr, nullptr);
    if (!newerInJournal) {
        sqlite3_close(db);
        return;
    }
    // Keep the journal: write through a second copy of the folder whose
    // files are taken while the connection still holds them open.
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "UPDATE prefs SET int_value = 12345 WHERE key = 'coins'", nullptr, nullptr, nullptr);
    const fs::path aside = file.parent_path() / "aside";
    fs::create_directory(aside);
    fs::copy_file(file, aside / "progress.sqlite");
    fs::copy_file(fs::path(file.string() + "-wal"), aside / "progress.sqlite-wal");
    sqlite3_close(db);
    fs::remove(file);
    fs::rename(aside / "progress.sqlite", file);
    fs::rename(aside / "progress.sqlite-wal", fs::path(file.string() + "-wal"));
    fs::remove(aside);
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct ReadOnlyFolderCase {
    const char* name;
    bool fileWritable;    // only the folder refuses writes
    bool newerInJournal;  // the newest progress is in the -wal beside the file
};

class ReadOnlyFolder : public ::testing::TestWithParam<ReadOnlyFolderCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/arrowduel-readonly-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::permissions(dir, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir / "data", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// The game itself, run as a user without special rights (root may write
// anywhere, so as "nobody" there), on a data folder it may not write.
TEST_P(ReadOnlyFolder, KeepsTheProgressAndSaysOnceThatChangesAreNotSaved) {
    const ReadOnlyFolderCase& c = GetParam();
    const fs::path data = dir / "data";
    fs::create_directory(data);
    const fs::path file = data / "progress.sqlite";
    WriteProgress(file, c.newerInJournal);
    const fs::path temp = dir / "tmp";  // where the game may copy what it reads
    fs::create_directory(temp);
    fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit);
    const fs::path play = dir / "show.play";
    std::ofstream(play) << "set diff 1\nstore\n";
    fs::permissions(play, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    for (const auto& entry : fs::directory_iterator(data)) {
        ASSERT_EQ(::chown(entry.path().c_str(), user, group), 0);
        fs::permissions(entry.path(), c.fileWritable ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read
                                                     : fs::perms::owner_read | fs::perms::others_read);
    }
    ASSERT_EQ(::chown(data.c_str(), user, group), 0);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(fds[1], 1);
        close(fds[0]);
        ::setenv("TMPDIR", temp.c_str(), 1);
        // As setpriv --reuid --regid --clear-groups would: no way back.
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                     ::setresuid(user, user, user) != 0))
            _exit(126);
        if (root && ::setuid(0) == 0) _exit(125);
        std::string args[] = {"script", play.string(), "--data", data.string()};
        // The game's program, where that user may run it (a build under a
        // private home folder may not be), else the same game in this process.
        if (::access(ARROWDUEL_BINARY, X_OK) == 0)
            ::execl(ARROWDUEL_BINARY, ARROWDUEL_BINARY, args[0].c_str(), args[1].c_str(), args[2].c_str(),
                    args[3].c_str(), static_cast<char*>(nullptr));
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
        std::fflush(nullptr);
        _exit(app::RunScript(4, argv));
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << out;
    EXPECT_EQ(Count(out, R"("values":{"coins":12345,"diff":1,"week2unlocked":1})"), 1u) << out;
    EXPECT_EQ(Count(out, "Progress store:"), 1u) << out;
    EXPECT_EQ(Count(out, "is read-only: your progress is read from it, but changes will not be saved"), 1u) << out;
    EXPECT_TRUE(fs::is_empty(temp)) << "the copy read is gone";

    fs::permissions(data, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(data)) fs::permissions(entry.path(), fs::perms::owner_all);
    SqliteStore after(file, nullptr);
    EXPECT_EQ(after.GetInt("coins"), 12345);
    EXPECT_EQ(after.GetInt("diff"), 0) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyFolder,
    ::testing::Values(ReadOnlyFolderCase{"TheFileWritable", true, false}, ReadOnlyFolderCase{"TheFileReadOnly", false, false},
                      ReadOnlyFolderCase{"NewerProgressInItsJournal", true, true},
                      ReadOnlyFolderCase{"NewerProgressInItsJournalAllReadOnly", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file system mounted read-only and a full disk, through a file-system
// layer the test controls.
class FileSystemFaults : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/arrowduel-fsfault-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "progress.sqlite";
    }
    void TearDown() override {
        fault_vfs::Set(fault_vfs::Fault::None);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static SqliteStore::Settings Through() {
        SqliteStore::Settings s;
        s.busyTimeoutMs = 20;
        s.closeWaitMs = 20;
        s.vfs = fault_vfs::kName;
        return s;
    }
    fs::path dir, file;
    LinesLog log;
};

TEST_F(FileSystemFaults, AReadOnlyMountKeepsTheProgressAndSaysOnceThatChangesAreNotSaved) {
    for (bool newerInJournal : {false, true}) {
        SCOPED_TRACE(newerInJournal ? "newer progress in the journal" : "the file alone");
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        log.lines.clear();
        WriteProgress(file, newerInJournal);
        fault_vfs::Set(fault_vfs::Fault::ReadOnlyMount);
        {
            SqliteStore store(file, &log, Through());
            EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::ReadOnly);
            EXPECT_EQ(store.GetInt("coins"), 12345);
            EXPECT_EQ(store.GetInt("week2unlocked"), 1);
            EXPECT_EQ(store.AddInt("coins", 5), 12350) << "changes are kept in memory";
            store.SetString("gamemode", "freeplay");
            EXPECT_EQ(store.GetString("gamemode"), "freeplay");
        }
        EXPECT_EQ(log.With("is read-only: your progress is read from it, but changes will not be saved"), 1u)
            << log.All();
        EXPECT_EQ(log.lines.size(), 1u) << log.All();
        EXPECT_FALSE(fs::exists(dir / "progress.pending"));
        fault_vfs::Set(fault_vfs::Fault::None);
        SqliteStore after(file, nullptr);
        EXPECT_EQ(after.GetInt("coins"), 12345);
    }
}

// A full disk at start: the progress reads whatever journal mode the file
// is in, changes are kept as amounts and values, and saved once the disk
// has room again.
TEST_F(FileSystemFaults, AFullDiskAtStartKeepsTheProgressAndSavesTheChangesLater) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        log.lines.clear();
        WriteProgress(file, false, journal);
        fault_vfs::Set(fault_vfs::Fault::DiskFull);
        SqliteStore store(file, &log, Through());
        EXPECT_EQ(store.OpenMode(), SqliteStore::Mode::File) << log.All();
        EXPECT_EQ(store.GetInt("coins"), 12345) << log.All();
        EXPECT_EQ(store.GetInt("week2unlocked"), 1);
        EXPECT_EQ(store.AddInt("coins", 300), 12645);
        store.SetInt("week3unlocked", 1);
        EXPECT_EQ(store.KeptChanges(), 2u);
        EXPECT_EQ(log.With("could not save \"coins\""), 1u) << log.All();
        // In WAL the journal's shared memory has no room either: the file
        // is read from a copy meanwhile.
        EXPECT_EQ(log.With("cannot be read in place"), std::string(journal) == "WAL" ? 1u : 0u) << log.All();
        // Another copy earns coins once there is room again.
        fault_vfs::Set(fault_vfs::Fault::None);
        {
            SqliteStore other(file, nullptr);
            other.AddInt("coins", 1000);
        }
        store.SetInt("diff", 2);
        EXPECT_EQ(store.KeptChanges(), 0u);
        EXPECT_EQ(IntInFile(file, "coins"), 12345 + 1000 + 300);
        EXPECT_EQ(IntInFile(file, "week3unlocked"), 1);
        EXPECT_EQ(IntInFile(file, "diff"), 2);
        EXPECT_EQ(store.GetInt("coins"), 12345 + 1000 + 300) << "read in place again";
        EXPECT_EQ(store.AddInt("coins", 5), 12345 + 1000 + 300 + 5);
    }
}

}  // namespace
