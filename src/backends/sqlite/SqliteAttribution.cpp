/*
 * Records connects in a table of the progress file, by way of a queue in memory. Connect puts each
 * record into kept_ and SaveKept tries to write the whole queue in one transaction, clearing it
 * only after the commit; what fails stays for the next connect or the destructor. A null db_ means
 * the file could not be used, and then the queue is all there is. The two reported flags hold each
 * kind of trouble to one log line.
 */
#include "backends/sqlite/SqliteAttribution.h"

#include "backends/sqlite/ProgressSchema.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace sqlite_store {
namespace {


std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Makes the table unless the file has it (its text is checked with the
// store's other tables: see ProgressSchema.h).
int CreateTable(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'attribution_connects'",
                                -1, &stmt, nullptr);
    bool exists = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        exists = rc == SQLITE_ROW;
        // A row means the table is there and DONE means it is not; both are answers, so only other
        // codes are passed on as errors.
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK || exists) return rc;
    return sqlite3_exec(db, sqlite_store::schema::kAttribution, nullptr, nullptr, nullptr);
}

// Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

}  // namespace

SqliteAttribution::SqliteAttribution(std::filesystem::path file, platform::LogSink* log, Clock clock)
    : log_(log), clock_(clock ? std::move(clock) : Clock(NowMs)) {
    std::error_code ec;
    // The error is not looked at here: without the folder the open below fails and is reported.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int rc = sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // SQL kept in the file (a trigger, a view) never runs on its own.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // Never a wait on the game's thread: a busy file is tried again later.
        sqlite3_busy_timeout(db_, 0);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // In WAL mode FULL syncs the log at each commit, which is what puts a record on disk by
        // the time Connect returns.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // Made now, or by the first connect that finds the file free.
            const int made = CreateTable(db_);
            tableMade_ = made == SQLITE_OK;
            // A busy file is no reason to give up the database: tableMade_ stays false and
            // SaveKept makes the table later.
            if (!tableMade_ && !IsBusy(made)) rc = made;
        }
    }
    if (rc != SQLITE_OK) {
        reportedFailure_ = true;
        Report("Attribution: cannot use " + file.string() + " (" + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
               "); connects are kept for this session only");
        // SQLite usually hands out a connection even when opening fails. It carries the message
        // used above and still has to be closed.
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

SqliteAttribution::~SqliteAttribution() {
    if (!db_) return;
    if (!kept_.empty()) {
        // The last chance for what a busy file kept back: a bounded wait.
        const std::size_t count = kept_.size();
        // With reportedFailure_ set the log already has its line about records that cannot be
        // saved, so nothing is added at exit.
        if (SaveKept(kCloseWaitMs) != Saved::All && !reportedFailure_)
            Report("Attribution: " + std::to_string(count) + " connect" + (count == 1 ? "" : "s") +
                   " could not be saved at exit (" + sqlite3_errmsg(db_) + ")");
    }
    sqlite3_close_v2(db_);
}

void SqliteAttribution::Report(const std::string& line) {
    if (log_) log_->Write(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

// Saves everything or nothing. After a failure kept_ is unchanged and the transaction rolled back,
// so a later try neither loses nor doubles a record.
SqliteAttribution::Saved SqliteAttribution::SaveKept(int waitMs) {
    if (!db_ || kept_.empty()) return Saved::All;
    sqlite3_busy_timeout(db_, waitMs);
    int rc = tableMade_ ? SQLITE_OK : CreateTable(db_);
    if (rc == SQLITE_OK) {
        tableMade_ = true;
        // IMMEDIATE takes the write lock at the start, so a busy file shows up here, before any
        // insert.
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* insert = nullptr;
        rc = sqlite3_prepare_v2(db_, "INSERT INTO attribution_connects (sdk_key, at_ms) VALUES (?1, ?2)", -1,
                                &insert, nullptr);
        for (std::size_t i = 0; rc == SQLITE_OK && i < kept_.size(); ++i) {
            sqlite3_bind_text(insert, 1, kept_[i].sdkKey.c_str(), static_cast<int>(kept_[i].sdkKey.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, kept_[i].atMs);
            rc = sqlite3_step(insert);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            // A statement has to be reset before new values can be bound for the next record.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        // Some errors make SQLite roll back by itself; autocommit is then on again and there is
        // nothing left to undo.
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Back to no waiting, since the destructor's wait must not carry over to other calls on this
    // connection.
    sqlite3_busy_timeout(db_, 0);
    if (rc == SQLITE_OK) {
        kept_.clear();
        return Saved::All;
    }
    return IsBusy(rc) ? Saved::Busy : Saved::Failed;
}

void SqliteAttribution::Connect(const std::string& sdkKey) {
    // Queued before any attempt to save, so older kept records and the new one go the same way, in
    // order.
    kept_.push_back({sdkKey, clock_()});
    if (!db_) return;
    switch (SaveKept(0)) {
        case Saved::All: return;
        case Saved::Busy:
            if (!reportedBusy_) {
                reportedBusy_ = true;
                Report(std::string("Attribution: the progress file is busy (") + sqlite3_errmsg(db_) +
                       "); connects are kept and saved once it is free");
            }
            return;
        case Saved::Failed:
            if (!reportedFailure_) {
                reportedFailure_ = true;
                Report(std::string("Attribution: a connect could not be saved (") + sqlite3_errmsg(db_) +
                       "); kept for this session");
            }
            return;
    }
}

// Saved rows come first, then the queue. As SaveKept empties the queue as a whole, what is still
// kept here is newer than what this object has saved.
std::vector<SqliteAttribution::Record> SqliteAttribution::Connects() {
    std::vector<Record> out;
    if (db_) {
        sqlite3_stmt* select = nullptr;
        // When this fails, for instance because the table is not made yet, select stays null,
        // finalizing it does nothing, and the kept records are still returned.
        if (sqlite3_prepare_v2(db_, "SELECT sdk_key, at_ms FROM attribution_connects ORDER BY id", -1, &select,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                const unsigned char* key = sqlite3_column_text(select, 0);
                out.push_back({key ? reinterpret_cast<const char*>(key) : "", sqlite3_column_int64(select, 1)});
            }
        }
        sqlite3_finalize(select);
    }
    out.insert(out.end(), kept_.begin(), kept_.end());
    return out;
}

}  // namespace sqlite_store
