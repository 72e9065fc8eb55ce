#pragma once
// The local install-attribution service: every connect is recorded, with its
// key and the time, in a table of its own in the progress file (beside the
// saved progress, outside its keys). Each record is on disk when Connect
// returns. When the file cannot be used, connects are kept in memory for the
// session and one log line says so.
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

    // `clock` gives the time of a connect (the system's clock by default).
    explicit SqliteAttribution(std::filesystem::path file, platform::LogSink* log = nullptr, Clock clock = {});
    ~SqliteAttribution() override;
    SqliteAttribution(const SqliteAttribution&) = delete;
    SqliteAttribution& operator=(const SqliteAttribution&) = delete;

    void Connect(const std::string& sdkKey) override;
    // Every connect recorded, oldest first.
    std::vector<Record> Connects();

private:
    void Report(const std::string& line);
    sqlite3* db_ = nullptr;
    platform::LogSink* log_;
    Clock clock_;
    bool reported_ = false;
    std::vector<Record> unsaved_;
};

}  // namespace sqlite_store
