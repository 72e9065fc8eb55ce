#pragma once
// The progress store on disk: one SQLite file in the player's data folder.
//
// Every Set is its own committed transaction, written through (WAL journal,
// synchronous=FULL) before the call returns, so a crash or a kill right after
// a Set keeps it. An Update is one immediate transaction: it takes the file's
// write lock before its first read (waiting like a write does), so two copies
// of the game on one file never lose each other's changes, and its writes
// reach the disk together or not at all. A key holds one value of one kind, as player preferences
// do: reading it as the other kind gives the absent value (0 or ""), and
// writing it as the other kind replaces it.
//
// When the file cannot be used the game keeps running:
//   - a file that is not a database or fails its check is moved aside to
//     "<file>.corrupt" and a fresh database is started in its place;
//   - a read-only file, or one in a folder or on a file system that cannot
//     be written, is read as it is (with its journal): the player's progress
//     stays, and changes are kept for this session only;
//   - a file that can be opened for writing but not read in place (its
//     journal's shared memory cannot be made on a full disk) is read from a
//     read-only copy, and changes are kept as below until one reaches it;
//   - a change that cannot be written (the disk is full, another program
//     holds the file's lock) is kept, read back for this session, and
//     written with the next change that can be, or when the store closes:
//     values as they were set, balances (AddInt) as the amounts added or
//     taken, so another copy's changes to the same balance survive. While
//     changes wait, a write tries the file once without waiting for its
//     lock, so no frame stalls on a locked file. Before the call returns
//     the kept changes are also written to progress.pending beside the
//     file (see PendingChanges.h), so that a kill or an exit while the
//     file is still locked loses none of them: the next store to open the
//     folder, or the next write that succeeds, saves them;
//   - when no file can be opened at all (no permission, no disk), progress is
//     kept in memory for this session only.
//   - a file that holds what this game never made (another table, a
//     trigger, a view) is moved aside to "<file>.foreign" and a fresh one
//     started; SQL kept in a file never runs on its own (trusted_schema is
//     off), and a stored value this game cannot have written (a kind of its
//     own, an integer beyond 32 bits) reads as never set.
// Each case writes one log line saying what happened (and one more when
// kept changes are saved after all).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/sqlite/PendingChanges.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite_store {

class SqliteStore : public platform::KeyValueStore {
public:
    enum class Mode {
        File,          // the file as it was found (or newly created)
        FreshFile,     // the old file was unusable and was moved aside
        ReadOnly,      // the file is read; changes stay in memory
        MemoryOnly,    // nothing could be opened on disk
    };

    struct Settings {
        // How long a write waits for another program holding the file's lock.
        int busyTimeoutMs = 500;
        // How long the store, when it closes, waits to save what it kept.
        int closeWaitMs = 2000;
        // The SQLite file-system layer to open the file through (empty: the
        // system's own).
        std::string vfs;
    };

    // Opens or creates `file` (its folders too). `log` may be null (stderr).
    explicit SqliteStore(std::filesystem::path file, platform::LogSink* log = nullptr, int busyTimeoutMs = 500);
    SqliteStore(std::filesystem::path file, platform::LogSink* log, const Settings& settings);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t GetInt(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override;
    std::int32_t AddInt(const std::string& key, std::int64_t delta) override;

    // Writes the changes kept since a write failed, waiting for the file's
    // lock as a first write does. True when none are left.
    bool SaveKept();
    // Changes kept in memory, not yet on disk.
    std::size_t KeptChanges() const { return kept_.size(); }

    // Every stored value, in key order (tools and scripts list the store with it).
    struct Stored {
        std::string key;
        bool isText = false;
        std::int32_t intValue = 0;
        std::string textValue;
    };
    std::vector<Stored> Entries();

    Mode OpenMode() const { return mode_; }
    const std::filesystem::path& File() const { return file_; }

private:
    struct Entry {
        int kind = 0;  // 0: integer, 1: text
        std::int32_t intValue = 0;
        std::string textValue;
    };
    // One change as it will be written: a value set, or an amount added.
    struct Change {
        std::string key;
        Entry value;            // set (when !add)
        bool add = false;
        std::int64_t delta = 0;  // added (when add)
    };
    void Open();
    bool OpenAt(const std::string& where, std::string& error);
    bool OpenReadOnly(std::string& error);
    bool ReadOnlyReady(std::string& error);
    bool ReadFromCopy();
    void DropSnapshot();
    static bool ReadRow(sqlite3_stmt* stmt, int at, Entry& out, std::string& why);
    void Refused(const std::string& key, const std::string& why);
    void Close();
    bool Read(const std::string& key, Entry& out);
    void Write(const std::string& key, const Entry& entry);
    bool WriteToFile(const std::string& key, const Entry& entry);
    bool ReadFromFile(const std::string& key, Entry& out);
    bool EnsureTable();
    bool Replay(const std::vector<Change>& changes);
    // Runs `change` as one transaction with the kept changes before it.
    bool Transaction(const std::function<void()>& change, int timeoutMs);
    void Report(const std::string& line);
    void WriteFailed(const char* what, const std::string& key);
    bool FinishUpdate();
    void AbandonUpdate();
    void ReleaseUpdateLists();
    void Keep(Change change);
    // progress.pending: what another copy or an earlier session left there,
    // and this store's own batch in it.
    void ReadPendingAtStart();
    bool ReplayPendingBatches();
    bool BatchSaved(const std::string& id);
    bool MarkBatchesSaved();
    void WriteOwnBatch(bool locked);
    void RemoveSavedBatches();
    bool UsesPending() const { return mode_ == Mode::File || mode_ == Mode::FreshFile; }

    std::filesystem::path file_;
    platform::LogSink* log_;
    int busyTimeoutMs_;
    int closeWaitMs_;
    std::string vfs_;
    Mode mode_ = Mode::File;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // A read-only copy the progress is read from while the file cannot be
    // read in place (a full disk at start), until a write reaches the file.
    sqlite3* snapshot_ = nullptr;
    sqlite3_stmt* snapshotSelect_ = nullptr;
    bool damaged_ = false;  // the last OpenAt failed because the file is damaged
    bool foreign_ = false;  // ... or because it holds what this game never made
    std::unordered_set<std::string> refusedKeys_;  // values refused, each said once
    bool writeFailureReported_ = false;
    // Changes whose write to disk failed, in order, and the values they left
    // for this session (answered before the file's).
    std::vector<Change> kept_;
    std::unordered_map<std::string, Entry> unsaved_;
    // The Update running now: how deep, whether its transaction is open on
    // disk, whether a write in it failed, and what it wrote.
    int updateDepth_ = 0;
    bool updateOpen_ = false;
    bool keptReplayed_ = false;  // the kept changes are in the open transaction
    int updateError_ = 0;
    std::unordered_map<std::string, Entry> updateWrites_;
    std::vector<Change> updateChanges_;

    PendingFile pending_;
    std::string ownBatch_;        // the id kept_ was last written under ("" when none)
    bool ownBatchStale_ = false;  // kept_ holds more than that batch (its write failed)
    bool pendingFailureReported_ = false;
    // While a transaction runs with the folder's lock: the batches of the
    // file it saves with it, and how many changes they hold.
    PendingFile::Lock pendingLock_;
    std::vector<std::string> replayedBatches_;
    std::size_t replayedChanges_ = 0;
    bool startReplay_ = false;  // the transaction that saves what an earlier session left
};

}  // namespace sqlite_store
