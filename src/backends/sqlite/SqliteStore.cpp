#include "backends/sqlite/SqliteStore.h"

#include "backends/sqlite/ProgressSchema.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>

namespace sqlite_store {
namespace {

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

constexpr const char* kSelect = "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "text_value = excluded.text_value";

bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a statement that returns at most one row of one text column (or none).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// A free name beside `file` to move a damaged database to.
std::filesystem::path AsideName(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path aside = file;
    aside += suffix;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = file;
        aside += suffix + "." + std::to_string(n);
    }
    return aside;
}

bool MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) return false;
    auto wal = file;
    wal += "-wal";
    if (std::filesystem::exists(wal, ec)) {
        auto walAside = aside;
        walAside += "-wal";
        std::filesystem::rename(wal, walAside, ec);
    }
    auto shm = file;
    shm += "-shm";
    std::filesystem::remove(shm, ec);
    return true;
}

// A file from elsewhere may hold triggers and views: none of its SQL runs
// outside the statements that name it, and its schema cannot be rewritten.
void Distrust(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// The disk, not the rights: no room, or the system refused the write.
bool IsDiskTrouble(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Whether the file's schema can be read where it is.
int ProbeRead(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(stmt);
    return rc;
}

// Whether every object of the file is one of the game's tables as the game
// made it; else what is not (for the log line). SQLITE_OK when it could be
// read.
int CheckSchema(sqlite3* db, std::string& foreign) {
    const char* ours[] = {schema::kPrefs, schema::kAttribution, schema::kKeptSaved, schema::kSequence};
    int count = 0;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        bool known = false;
        for (const char* table : ours) known = known || (sql && std::strcmp(sql, table) == 0);
        if (!known && ++count <= 4)
            foreign += (foreign.empty() ? "" : ", ") + std::string(type ? type : "?") + " \"" + (name ? name : "") + "\"";
        rc = SQLITE_OK;
    }
    if (count > 4) foreign += " and " + std::to_string(count - 4) + " more";
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(stmt);
    return rc;
}

// A file name as an SQLite URI with `query`.
std::string FileUri(const std::filesystem::path& file, const char* query) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    std::string out = "file:";
    for (unsigned char c : full.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out + "?" + query;
}

}  // namespace

enum class OpenResult { Ok, Damaged, Failed };

SqliteStore::SqliteStore(std::filesystem::path file, platform::LogSink* log, int busyTimeoutMs)
    : SqliteStore(std::move(file), log, Settings{busyTimeoutMs, Settings{}.closeWaitMs, {}}) {}

SqliteStore::SqliteStore(std::filesystem::path file, platform::LogSink* log, const Settings& settings)
    : file_(std::move(file)),
      log_(log),
      busyTimeoutMs_(settings.busyTimeoutMs),
      closeWaitMs_(settings.closeWaitMs),
      vfs_(settings.vfs),
      pending_(PendingFileOf(file_)) {
    Open();
    // Before anything reads the store: what an earlier session could not save.
    ReadPendingAtStart();
}

void SqliteStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    std::string error;
    OpenResult first = OpenResult::Failed;
    if (!ec) {
        first = OpenAt(file_.string(), error) ? OpenResult::Ok : OpenResult::Failed;
        if (first == OpenResult::Failed && (damaged_ || foreign_)) first = OpenResult::Damaged;
    } else {
        error = "cannot create folder " + file_.parent_path().string() + ": " + ec.message();
    }
    const std::string readOnlyLine =
        "Progress store: " + file_.string() + " is read-only: your progress is read from it, but changes will not be saved";
    if (first == OpenResult::Ok) {
        const int probe = ProbeRead(db_);
        if (probe == SQLITE_OK || IsBusy(probe)) {
            mode_ = Mode::File;
            if (sqlite3_db_readonly(db_, "main") == 1) {
                mode_ = Mode::ReadOnly;
                Report(readOnlyLine);
            }
            return;
        }
        if (IsDiskTrouble(probe) && sqlite3_db_readonly(db_, "main") == 0 && ReadFromCopy()) {
            mode_ = Mode::File;
            Report("Progress store: " + file_.string() + " cannot be read in place (" + sqlite3_errstr(probe) +
                   "; is the disk full?): your progress is read as saved, and changes are kept and saved as soon "
                   "as the file can be written");
            return;
        }
        // The file is there but cannot be read in place: its folder or its
        // file system may not be written, so its journal cannot be opened.
        // It is read without its journal's shared files instead.
        Close();
        std::string readOnlyError;
        if (OpenReadOnly(readOnlyError)) {
            mode_ = Mode::ReadOnly;
            Report(readOnlyLine);
            return;
        }
        error = std::string("read: ") + sqlite3_errstr(probe) + "; read-only: " + readOnlyError;
    }

    if (first == OpenResult::Damaged) {
        // Kept aside, never deleted: the player's data may still be in it.
        Close();
        const bool foreign = foreign_;
        auto aside = AsideName(file_, foreign ? ".foreign" : ".corrupt");
        const bool moved = MoveAside(file_, aside);
        std::string secondError;
        if (moved && OpenAt(file_.string(), secondError)) {
            mode_ = Mode::FreshFile;
            Report("Progress store: " + file_.string() + (foreign ? " is not a progress file of this game (" : " was damaged (") +
                   error + "); moved it to " + aside.string() + " and started a new one");
            return;
        }
        error += moved ? "; a new file failed too: " + secondError : "; it could not be moved aside";
    }

    Close();
    mode_ = Mode::MemoryOnly;
    std::string memoryError;
    if (!OpenAt(":memory:", memoryError)) Close();  // the unsaved map below still answers
    Report("Progress store: cannot use " + file_.string() + " (" + error +
           "); progress is kept in memory for this session only");
}

SqliteStore::~SqliteStore() {
    // At exit, what is still kept gets one more try, waiting for the lock
    // a bounded time; what still cannot be saved stays in progress.pending.
    if (!kept_.empty() && UsesPending()) {
        Transaction([] {}, closeWaitMs_);
        if (!kept_.empty()) {
            const std::string n = std::to_string(kept_.size());
            Report(ownBatchStale_ ? "Progress store: " + n + " changes could not be saved anywhere and are lost"
                                  : "Progress store: " + file_.string() + " is still out of reach; " + n +
                                        " changes wait in " + pending_.Path().string() +
                                        " and are saved when the game next starts");
        }
    }
    Close();
}

void SqliteStore::Close() {
    DropSnapshot();
    if (select_) sqlite3_finalize(select_);
    if (upsert_) sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::OpenAt(const std::string& where, std::string& error) {
    damaged_ = false;
    foreign_ = false;
    auto fail = [&](int rc, const std::string& what) {
        damaged_ = IsDamage(rc);
        error = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return false;
    };
    // Opened for reading and writing, or for reading only when the file
    // may not be written.
    const char* vfs = vfs_.empty() || where == ":memory:" ? nullptr : vfs_.c_str();
    int rc = sqlite3_open_v2(where.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    Distrust(db_);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);

    // WAL with a full sync at every commit: a returned write is on disk. A
    // file that cannot take WAL now (locked by another program, read-only,
    // on a full disk) keeps the journal mode it has; its progress is read
    // all the same.
    std::string journal;
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", journal);
    if (IsDamage(rc)) return fail(rc, "journal mode");
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (IsDamage(rc)) return fail(rc, "synchronous mode");

    // A check or a table that cannot be read or made now is no fault of the
    // file: whether it can be read is tried once it is open.
    std::string check;
    rc = QueryText(db_, "PRAGMA quick_check", check);
    if (IsDamage(rc)) return fail(rc, "check");
    if (rc == SQLITE_OK && check != "ok") {
        damaged_ = true;
        error = "check: " + check;
        return false;
    }
    std::string foreign;
    if (CheckSchema(db_, foreign) == SQLITE_OK && !foreign.empty()) {
        foreign_ = true;
        error = "it holds " + foreign + ", which this game never made";
        return false;
    }
    rc = EnsureTable() ? SQLITE_OK : sqlite3_extended_errcode(db_);
    if (IsDamage(rc)) return fail(rc, "create table");
    return true;
}

// A file that may only be read where it is: opened read-only and, when it
// has no journal beside it, as unchanging, so that no shared file has to be
// made next to it. A journal (-wal) holding newer progress than the file is
// not left out: the two are copied to a temporary folder, read there, and
// the result kept in memory.
bool SqliteStore::OpenReadOnly(std::string& error) {
    auto wal = file_;
    wal += "-wal";
    std::error_code ec;
    const bool hasJournal = std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec;
    const char* vfs = vfs_.empty() ? nullptr : vfs_.c_str();
    if (!hasJournal) {
        const std::string uri = FileUri(file_, "mode=ro&immutable=1");
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
        if (rc == SQLITE_OK) {
            Distrust(db_);
            rc = ProbeRead(db_);
        }
        if (rc != SQLITE_OK) {
            error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            Close();
            return false;
        }
        return ReadOnlyReady(error);
    }
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    std::string folder = (temp / "arrowduel-progress-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        error = std::string("cannot make a temporary folder in ") + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    const std::filesystem::path copy = std::filesystem::path(folder) / "progress.sqlite";
    auto copyWal = copy;
    copyWal += "-wal";
    std::error_code copyError;
    if (std::filesystem::copy_file(file_, copy, copyError)) std::filesystem::copy_file(wal, copyWal, copyError);
    bool ok = !copyError;
    if (!ok) error = "cannot copy it to " + folder + ": " + copyError.message();
    sqlite3* source = nullptr;
    if (ok && sqlite3_open_v2(copy.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ok = false;
    if (source) Distrust(source);
    if (ok && sqlite3_open(":memory:", &db_) != SQLITE_OK) ok = false;
    if (db_) Distrust(db_);
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    if (!ok && error.empty()) error = source ? sqlite3_errmsg(source) : "cannot read the copy";
    sqlite3_close_v2(source);
    std::filesystem::remove_all(folder, ec);
    if (!ok) {
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    return ReadOnlyReady(error);
}

// The file can be written but not read in place (its journal's shared
// memory cannot be made, as on a full disk): reads go to a read-only copy
// of it until a write reaches the file, and writes to the file itself.
bool SqliteStore::ReadFromCopy() {
    sqlite3* writer = db_;
    sqlite3_stmt* writerSelect = select_;
    sqlite3_stmt* writerUpsert = upsert_;
    db_ = nullptr;
    select_ = upsert_ = nullptr;
    std::string error;
    const bool ok = OpenReadOnly(error);
    if (ok) {
        snapshot_ = db_;
        snapshotSelect_ = select_;
        if (upsert_) sqlite3_finalize(upsert_);
    }
    db_ = writer;
    select_ = writerSelect;
    upsert_ = writerUpsert;
    return ok;
}

void SqliteStore::DropSnapshot() {
    if (snapshotSelect_) sqlite3_finalize(snapshotSelect_);
    snapshotSelect_ = nullptr;
    if (snapshot_) sqlite3_close_v2(snapshot_);
    snapshot_ = nullptr;
}

// A file opened for reading only is read if it is one of ours.
bool SqliteStore::ReadOnlyReady(std::string& error) {
    std::string foreign;
    if (CheckSchema(db_, foreign) == SQLITE_OK && !foreign.empty()) {
        error = "it holds " + foreign + ", which this game never made";
        Close();
        return false;
    }
    EnsureTable();
    return true;
}

// The table and the two statements, once the file allows them (a locked or
// read-only file without the table gets them at a later write).
bool SqliteStore::EnsureTable() {
    if (select_ && upsert_) return true;
    std::string name;
    int rc = QueryText(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", name);
    if (rc != SQLITE_OK) return false;
    if (name.empty() && sqlite3_exec(db_, schema::kPrefs, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (!select_ && sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK)
        return false;
    if (!upsert_ && sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
        return false;
    return true;
}

void SqliteStore::Report(const std::string& line) {
    if (log_)
        log_->Write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SqliteStore::WriteFailed(const char* what, const std::string& key) {
    if (writeFailureReported_) return;
    writeFailureReported_ = true;
    Report(std::string("Progress store: could not save \"") + key + "\" (" + what +
           "); it and later changes are kept and saved as soon as the file can be written");
}

bool SqliteStore::Read(const std::string& key, Entry& out) {
    if (updateDepth_ > 0) {
        if (auto it = updateWrites_.find(key); it != updateWrites_.end()) {
            out = it->second;
            return true;
        }
    }
    // Once the kept changes are written in the open transaction, the file
    // holds them (merged with what others wrote).
    if (!keptReplayed_) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) {
            out = it->second;
            return true;
        }
    }
    return ReadFromFile(key, out);
}

// One stored value, from column `at` on (kind, integer, text). A value this
// game cannot have written (a kind of its own, an integer outside 32 bits or
// of another type) is refused and reads as absent.
bool SqliteStore::ReadRow(sqlite3_stmt* stmt, int at, Entry& out, std::string& why) {
    const sqlite3_int64 kind = sqlite3_column_int64(stmt, at);
    if (sqlite3_column_type(stmt, at) != SQLITE_INTEGER || (kind != kKindInt && kind != kKindText)) {
        why = "a kind of value this game does not store";
        return false;
    }
    out.kind = static_cast<int>(kind);
    out.intValue = 0;
    out.textValue.clear();
    if (kind == kKindInt) {
        const sqlite3_int64 value = sqlite3_column_int64(stmt, at + 1);
        if (sqlite3_column_type(stmt, at + 1) != SQLITE_INTEGER || value < INT32_MIN || value > INT32_MAX) {
            const auto* shown = reinterpret_cast<const char*>(sqlite3_column_text(stmt, at + 1));
            why = std::string("the integer ") + (shown ? std::string(shown).substr(0, 40) : "NULL") +
                  ", which is not a 32-bit integer";
            return false;
        }
        out.intValue = static_cast<std::int32_t>(value);
        return true;
    }
    const int type = sqlite3_column_type(stmt, at + 2);
    if (type != SQLITE_TEXT && type != SQLITE_NULL) {
        why = "a text that is not text";
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, at + 2));
    out.textValue.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, at + 2)));
    return true;
}

void SqliteStore::Refused(const std::string& key, const std::string& why) {
    if (!refusedKeys_.insert(key).second) return;
    Report("Progress store: \"" + key + "\" in " + file_.string() + " holds " + why + "; it reads as never set");
}

bool SqliteStore::ReadFromFile(const std::string& key, Entry& out) {
    // Inside a transaction the file itself is read; else the copy, while
    // there is one.
    sqlite3_stmt* select = snapshot_ && !updateOpen_ ? snapshotSelect_ : select_;
    if (!select) return false;
    bool found = false;
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(select) == SQLITE_ROW) {
        std::string why;
        found = ReadRow(select, 0, out, why);
        if (!found) Refused(key, why);
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return found;
}

bool SqliteStore::WriteToFile(const std::string& key, const Entry& entry) {
    if (!upsert_) return false;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, entry.kind);
    if (entry.kind == kKindInt) {
        sqlite3_bind_int64(upsert_, 3, entry.intValue);
        sqlite3_bind_null(upsert_, 4);
    } else {
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_text(upsert_, 4, entry.textValue.data(), static_cast<int>(entry.textValue.size()),
                          SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

// Writes changes inside the open transaction: a value as set, an amount
// added to what the file holds now.
bool SqliteStore::Replay(const std::vector<Change>& changes) {
    for (const Change& change : changes) {
        Entry value = change.value;
        if (change.add) {
            Entry now;
            const std::int32_t base = ReadFromFile(change.key, now) && now.kind == kKindInt ? now.intValue : 0;
            value = Entry{kKindInt, SaturatedSum(base, change.delta), {}};
        }
        if (!WriteToFile(change.key, value)) return false;
    }
    return true;
}

void SqliteStore::Write(const std::string& key, const Entry& entry) {
    if (updateDepth_ > 0) {
        updateWrites_[key] = entry;
        updateChanges_.push_back({key, entry, false, 0});
        return;
    }
    Update([&](KeyValueStore&) { Write(key, entry); });
}

std::int32_t SqliteStore::GetInt(const std::string& key) {
    Entry entry;
    return Read(key, entry) && entry.kind == kKindInt ? entry.intValue : 0;
}

std::string SqliteStore::GetString(const std::string& key) {
    Entry entry;
    return Read(key, entry) && entry.kind == kKindText ? entry.textValue : std::string();
}

void SqliteStore::SetInt(const std::string& key, std::int32_t value) {
    Write(key, Entry{kKindInt, value, {}});
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Entry{kKindText, 0, value});
}

std::int32_t SqliteStore::AddInt(const std::string& key, std::int64_t delta) {
    std::int32_t value = 0;
    Update([&](KeyValueStore&) {
        value = SaturatedSum(GetInt(key), delta);
        updateWrites_[key] = Entry{kKindInt, value, {}};
        updateChanges_.push_back({key, {}, true, delta});
    });
    return value;
}

bool SqliteStore::Update(const std::function<void(KeyValueStore& keys)>& change) {
    if (updateDepth_ > 0) {
        change(*this);
        return true;
    }
    // While changes are kept, the file is tried without waiting for its
    // lock: a locked file costs no frame its seconds.
    return Transaction([&] { change(*this); }, kept_.empty() ? busyTimeoutMs_ : 0);
}

bool SqliteStore::SaveKept() {
    if (kept_.empty()) return true;
    Transaction([] {}, busyTimeoutMs_);
    return kept_.empty();
}

bool SqliteStore::Transaction(const std::function<void()>& change, int timeoutMs) {
    updateDepth_ = 1;
    updateError_ = SQLITE_OK;
    updateWrites_.clear();
    updateChanges_.clear();
    keptReplayed_ = false;
    const bool writable = db_ && mode_ != Mode::ReadOnly;
    // IMMEDIATE: the write lock is taken now, before the change reads.
    if (writable) {
        sqlite3_busy_timeout(db_, timeoutMs);
        updateError_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, busyTimeoutMs_);
    } else {
        updateError_ = SQLITE_READONLY;
    }
    updateOpen_ = writable && updateError_ == SQLITE_OK;
    if (updateOpen_ && !EnsureTable()) updateError_ = sqlite3_extended_errcode(db_);
    if (updateOpen_ && updateError_ == SQLITE_OK) {
        bool replayed = true;
        if (!kept_.empty() || (UsesPending() && pending_.Exists())) {
            pendingLock_ = pending_.Hold();
            // Another copy may have saved this store's batch from the file.
            if (!ownBatch_.empty() && !ownBatchStale_ && BatchSaved(ownBatch_)) kept_.clear();
            // Without the folder's lock the file is left alone: only what
            // this store keeps is saved.
            replayed = Replay(kept_) && (!pendingLock_.Held() || ReplayPendingBatches());
        }
        // Once the kept changes are written in the open transaction, the
        // file holds them (merged with what others wrote).
        keptReplayed_ = replayed;
        if (!replayed) updateError_ = sqlite3_extended_errcode(db_);
    }
    try {
        change();
    } catch (...) {
        AbandonUpdate();
        throw;
    }
    return FinishUpdate();
}

bool SqliteStore::FinishUpdate() {
    if (updateOpen_ && updateError_ == SQLITE_OK && !Replay(updateChanges_)) updateError_ = sqlite3_extended_errcode(db_);
    if (updateOpen_ && updateError_ == SQLITE_OK && !MarkBatchesSaved())
        updateError_ = sqlite3_extended_errcode(db_);
    if (updateOpen_ && updateError_ == SQLITE_OK) {
        int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) updateError_ = rc;
    }
    if (updateOpen_ && updateError_ != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const bool committed = updateOpen_ && updateError_ == SQLITE_OK;
    if (committed) {
        DropSnapshot();  // the file reads in place again
        if (pendingLock_.Held()) RemoveSavedBatches();
        if (!kept_.empty() && writeFailureReported_)
            Report("Progress store: saved the " + std::to_string(kept_.size() + replayedChanges_) +
                   " changes kept since a write failed");
        else if (replayedChanges_ > 0)
            Report("Progress store: saved the " + std::to_string(replayedChanges_) + " changes that were waiting in " +
                   pending_.Path().string());
        kept_.clear();
        unsaved_.clear();
        ownBatch_.clear();
        ownBatchStale_ = false;
        writeFailureReported_ = false;
        pendingFailureReported_ = false;
    } else {
        pendingLock_.Release();
        PendingFile::Lock lock;
        const bool toFile = !updateChanges_.empty() && UsesPending();
        if (toFile) {
            WriteFailed(sqlite3_errstr(updateError_), updateChanges_.front().key);
            lock = pending_.Hold();
            // What this store kept before may have been saved by another
            // copy from the file meanwhile: only the rest is still kept, and
            // the file answers for the rest.
            if (!ownBatch_.empty() && !ownBatchStale_ && BatchSaved(ownBatch_)) {
                kept_.clear();
                unsaved_.clear();
            }
        }
        for (auto& change : updateChanges_) Keep(std::move(change));
        for (auto& [key, entry] : updateWrites_) unsaved_[key] = std::move(entry);
        if (toFile) WriteOwnBatch(lock.Held());
    }
    pendingLock_.Release();
    replayedBatches_.clear();
    replayedChanges_ = 0;
    ReleaseUpdateLists();
    updateDepth_ = 0;
    updateOpen_ = false;
    keptReplayed_ = false;
    return committed && mode_ != Mode::MemoryOnly;
}

// What an Update wrote goes with it, and so does the room it took: the first
// open of the song list writes thousands of keys in one Update, and a
// cleared list would keep their room for the rest of the session.
void SqliteStore::ReleaseUpdateLists() {
    std::unordered_map<std::string, Entry>().swap(updateWrites_);
    std::vector<Change>().swap(updateChanges_);
}

// Adds a change to those kept, merged with the kept ones of its key: a value
// set replaces what came before it, amounts add up.
void SqliteStore::Keep(Change change) {
    if (!change.add) {
        std::erase_if(kept_, [&](const Change& c) { return c.key == change.key; });
    } else {
        // Changes of other keys do not touch this one: the last change of the
        // key, if an amount, takes this amount too.
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->key != change.key) continue;
            if (!it->add) break;
            it->delta += change.delta;
            return;
        }
    }
    kept_.push_back(std::move(change));
}

void SqliteStore::AbandonUpdate() {
    if (updateOpen_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    pendingLock_.Release();
    replayedBatches_.clear();
    replayedChanges_ = 0;
    ReleaseUpdateLists();
    updateDepth_ = 0;
    updateOpen_ = false;
    keptReplayed_ = false;
}

std::vector<SqliteStore::Stored> SqliteStore::Entries() {
    std::map<std::string, Entry> all;
    if (sqlite3* reader = snapshot_ ? snapshot_ : db_) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(reader, "SELECT key, kind, int_value, text_value FROM prefs", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                Entry e;
                std::string why;
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
                if (ReadRow(stmt, 1, e, why)) all[name] = e;
                else Refused(name, why);
            }
        }
        sqlite3_finalize(stmt);
    }
    for (const auto& [key, e] : unsaved_) all[key] = e;
    std::vector<Stored> out;
    for (const auto& [key, e] : all)
        out.push_back({key, e.kind == kKindText, e.intValue, e.textValue});
    return out;
}

// ---- progress.pending ----------------------------------------------------------------

namespace {

PendingChange ToPending(const std::string& key, bool add, std::int64_t delta, int kind, std::int32_t intValue,
                        const std::string& text) {
    PendingChange c;
    c.key = key;
    c.add = add;
    c.delta = delta;
    c.isText = !add && kind == kKindText;
    c.intValue = intValue;
    c.textValue = c.isText ? text : std::string();
    return c;
}

}  // namespace

bool SqliteStore::BatchSaved(const std::string& id) {
    if (!db_ || id.empty()) return false;
    sqlite3_stmt* stmt = nullptr;
    bool saved = false;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM kept_saved WHERE id = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        saved = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return saved;
}

// Inside the open transaction: the batches it saves are marked, so that a
// kill before the file is rewritten does not save them twice.
bool SqliteStore::MarkBatchesSaved() {
    std::vector<std::string> ids = replayedBatches_;
    if (!ownBatch_.empty()) ids.push_back(ownBatch_);
    if (ids.empty()) return true;
    std::string name;
    if (QueryText(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kept_saved'", name) != SQLITE_OK)
        return false;
    if (name.empty() && sqlite3_exec(db_, schema::kKeptSaved, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO kept_saved (id) VALUES (?1)", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const std::string& id : ids) {
        sqlite3_bind_text(stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Inside the open transaction, with the folder's lock: every other batch of
// the file is written as its changes say.
bool SqliteStore::ReplayPendingBatches() {
    replayedBatches_.clear();
    replayedChanges_ = 0;
    std::vector<PendingBatch> batches;
    std::string error;
    const auto read = pending_.Read(batches, error);
    if (read == PendingFile::ReadResult::Unreadable) {
        const auto aside = pending_.MoveAside();
        Report("Progress store: cannot read " + pending_.Path().string() + " (" + error + "); moved it to " +
               aside.string() + " and left its changes unsaved");
        return true;
    }
    for (const PendingBatch& batch : batches) {
        if (batch.id == ownBatch_) continue;  // kept_ holds it, and more
        replayedBatches_.push_back(batch.id);
        if (BatchSaved(batch.id)) continue;  // saved already; only the file was left behind
        std::vector<Change> changes;
        for (const PendingChange& c : batch.changes)
            changes.push_back({c.key, Entry{c.isText ? kKindText : kKindInt, c.intValue, c.textValue}, c.add, c.delta});
        if (!Replay(changes)) return false;
        replayedChanges_ += changes.size();
    }
    return true;
}

// After a commit, with the folder's lock: the batches saved leave the file.
void SqliteStore::RemoveSavedBatches() {
    std::vector<PendingBatch> batches;
    std::string error;
    if (pending_.Read(batches, error) != PendingFile::ReadResult::Ok) return;
    std::erase_if(batches, [&](const PendingBatch& b) {
        return b.id == ownBatch_ ||
               std::find(replayedBatches_.begin(), replayedBatches_.end(), b.id) != replayedBatches_.end();
    });
    pending_.Write(batches, error);
}

// With the folder's lock: this store's batch becomes what it keeps now.
void SqliteStore::WriteOwnBatch(bool locked) {
    std::vector<PendingBatch> batches;
    std::string error;
    if (!locked) {
        error = "its folder's lock cannot be had";
    } else if (pending_.Read(batches, error) == PendingFile::ReadResult::Unreadable) {
        const auto aside = pending_.MoveAside();
        Report("Progress store: cannot read " + pending_.Path().string() + " (" + error + "); moved it to " +
               aside.string());
        batches.clear();
    }
    std::erase_if(batches, [&](const PendingBatch& b) { return b.id == ownBatch_; });
    PendingBatch mine{NewPendingBatchId(), {}};
    for (const Change& c : kept_)
        mine.changes.push_back(ToPending(c.key, c.add, c.delta, c.value.kind, c.value.intValue, c.value.textValue));
    batches.push_back(std::move(mine));
    if (locked && pending_.Write(batches, error)) {
        ownBatch_ = batches.back().id;
        ownBatchStale_ = false;
        return;
    }
    ownBatchStale_ = true;
    if (pendingFailureReported_) return;
    pendingFailureReported_ = true;
    Report("Progress store: cannot write " + pending_.Path().string() + " (" + error +
           "): the changes not yet saved last only until the game quits");
}

// What an earlier session (or another copy) left in progress.pending is saved
// now if the file can be written, else read back for this session.
void SqliteStore::ReadPendingAtStart() {
    if (!pending_.Exists()) return;
    if (UsesPending()) {
        startReplay_ = true;
        Transaction([] {}, busyTimeoutMs_);
        startReplay_ = false;
        if (!pending_.Exists()) return;
    }
    PendingFile::Lock lock = pending_.Hold();
    std::vector<PendingBatch> batches;
    std::string error;
    const auto read = pending_.Read(batches, error);
    if (read == PendingFile::ReadResult::Unreadable) {
        if (!UsesPending()) {
            Report("Progress store: cannot read " + pending_.Path().string() + " (" + error + ")");
            return;
        }
        const auto aside = pending_.MoveAside();
        Report("Progress store: cannot read " + pending_.Path().string() + " (" + error + "); moved it to " +
               aside.string() + " and left its changes unsaved");
        return;
    }
    std::size_t count = 0;
    for (const PendingBatch& batch : batches) {
        if (BatchSaved(batch.id)) continue;
        for (const PendingChange& c : batch.changes) {
            ++count;
            if (c.add) {
                Entry now;
                const std::int32_t base = Read(c.key, now) && now.kind == kKindInt ? now.intValue : 0;
                unsaved_[c.key] = Entry{kKindInt, SaturatedSum(base, c.delta), {}};
            } else {
                unsaved_[c.key] = Entry{c.isText ? kKindText : kKindInt, c.intValue, c.textValue};
            }
        }
    }
    if (count == 0) return;
    Report("Progress store: " + std::to_string(count) + " changes of an earlier session wait in " +
           pending_.Path().string() +
           (UsesPending() ? "; they are read back and saved as soon as the file can be written"
                          : "; they are read back but cannot be saved"));
}

}  // namespace sqlite_store
