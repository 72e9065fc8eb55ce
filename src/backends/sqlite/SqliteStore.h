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
//   - when no file can be opened at all (no permission, no disk), progress is
//     kept in memory for this session only.
// Each case writes one log line saying what happened.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
        MemoryOnly,    // nothing could be opened on disk
    };

    // Opens or creates `file` (its folders too). `log` may be null (stderr).
    // A write waits up to `busyTimeoutMs` for another program holding the
    // file's write lock.
    explicit SqliteStore(std::filesystem::path file, platform::LogSink* log = nullptr, int busyTimeoutMs = 2000);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t GetInt(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override;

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
    bool OpenAt(const std::string& where, std::string& error);
    void Close();
    bool Read(const std::string& key, Entry& out);
    void Write(const std::string& key, const Entry& entry);
    void Report(const std::string& line);
    void WriteFailed(const char* what, const std::string& key);
    bool FinishUpdate();
    void AbandonUpdate();

    std::filesystem::path file_;
    platform::LogSink* log_;
    int busyTimeoutMs_;
    Mode mode_ = Mode::File;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool damaged_ = false;  // the last OpenAt failed because the file is damaged
    bool writeFailureReported_ = false;
    // Values whose write to disk failed: still answered for this session.
    std::unordered_map<std::string, Entry> unsaved_;
    // The Update running now: how deep, whether its transaction is open on
    // disk, whether a write in it failed, and what it wrote.
    int updateDepth_ = 0;
    bool updateOpen_ = false;
    int updateError_ = 0;
    std::unordered_map<std::string, Entry> updateWrites_;
};

}  // namespace sqlite_store
