#pragma once
// Another program holds a progress file's write lock until released (as a
// second copy of the game in the middle of a long change would).
#include <sqlite3.h>

#include <filesystem>
#include <string>

class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        ok_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Ok() const { return ok_; }
    // Writes inside the held transaction, as the other program.
    void Set(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};
