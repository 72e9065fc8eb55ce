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

int CreateTable(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'attribution_connects'",
                                -1, &stmt, nullptr);
    bool exists = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        exists = rc == SQLITE_ROW;
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK || exists) return rc;
    return sqlite3_exec(db, sqlite_store::schema::kAttribution, nullptr, nullptr, nullptr);
}

}  // namespace

SqliteAttribution::SqliteAttribution(std::filesystem::path file, platform::LogSink* log, Clock clock)
    : log_(log), clock_(clock ? std::move(clock) : Clock(NowMs)) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int rc = sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // SQL kept in the file (a trigger, a view) never runs on its own.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = CreateTable(db_);
    }
    if (rc != SQLITE_OK) {
        Report("Attribution: cannot use " + file.string() + " (" + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
               "); connects are kept for this session only");
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

SqliteAttribution::~SqliteAttribution() {
    if (db_) sqlite3_close_v2(db_);
}

void SqliteAttribution::Report(const std::string& line) {
    if (reported_) return;
    reported_ = true;
    if (log_) log_->Write(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void SqliteAttribution::Connect(const std::string& sdkKey) {
    const std::int64_t at = clock_();
    if (db_) {
        sqlite3_stmt* insert = nullptr;
        int rc = sqlite3_prepare_v2(db_, "INSERT INTO attribution_connects (sdk_key, at_ms) VALUES (?1, ?2)", -1,
                                    &insert, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(insert, 1, sdkKey.c_str(), static_cast<int>(sdkKey.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, at);
            rc = sqlite3_step(insert);
        }
        sqlite3_finalize(insert);
        if (rc == SQLITE_DONE) return;
        Report(std::string("Attribution: a connect could not be saved (") + sqlite3_errmsg(db_) +
               "); kept for this session");
    }
    unsaved_.push_back({sdkKey, at});
}

std::vector<SqliteAttribution::Record> SqliteAttribution::Connects() {
    std::vector<Record> out;
    if (db_) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT sdk_key, at_ms FROM attribution_connects ORDER BY id", -1, &select,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                const unsigned char* key = sqlite3_column_text(select, 0);
                out.push_back({key ? reinterpret_cast<const char*>(key) : "", sqlite3_column_int64(select, 1)});
            }
        }
        sqlite3_finalize(select);
    }
    out.insert(out.end(), unsaved_.begin(), unsaved_.end());
    return out;
}

}  // namespace sqlite_store
