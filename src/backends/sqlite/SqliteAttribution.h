#pragma once
// The local install-attribution service: every connect is recorded, with its
// key and the time, in a table of its own in the progress file (beside the
// saved progress, outside its keys). Connect never waits for the file (it is
// called on the game's thread, at every start and every return to the
// foreground): a record is on disk when Connect returns unless another
// program holds the file's write lock at that moment; it is then kept and
// written, with any others kept, by the next connect that finds the file
// free, or at the latest when the service closes (which waits for the lock
// at most kCloseWaitMs). When the file cannot be used, connects are kept in
// memory for the session. Each of these says so in one log line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Attribution.h"
#include "platform/LogSink.h"

struct sqlite3;

namespace sqlite_store {

class SqliteAttribution : public platform::Attribution {
public:
    struct Record {
        std::string sdkKey;
        std::int64_t atMs;  // ms since 1970 (UTC)
    };
    using Clock = std::function<std::int64_t()>;

    static constexpr int kCloseWaitMs = 2000;

    // `clock` gives the time of a connect (the system's clock by default).
    explicit SqliteAttribution(std::filesystem::path file, platform::LogSink* log = nullptr, Clock clock = {});
    ~SqliteAttribution() override;
    SqliteAttribution(const SqliteAttribution&) = delete;
    SqliteAttribution& operator=(const SqliteAttribution&) = delete;

    void Connect(const std::string& sdkKey) override;
    // Every connect recorded, oldest first.
    std::vector<Record> Connects();

private:
    enum class Saved { All, Busy, Failed };
    // Writes the kept records, oldest first, in one transaction.
    Saved SaveKept(int waitMs);
    void Report(const std::string& line);
    sqlite3* db_ = nullptr;
    platform::LogSink* log_;
    Clock clock_;
    bool tableMade_ = false;
    bool reportedBusy_ = false;
    bool reportedFailure_ = false;
    std::vector<Record> kept_;  // not in the file (yet), oldest first
};

}  // namespace sqlite_store
