#pragma once
// progress.pending: the changes the progress store acknowledged but could not
// write to its database (another program held the lock, the disk refused).
// It sits beside progress.sqlite so that a change survives a kill or an exit
// while the database is still out of reach; the next copy of the game that
// can write the database saves what it holds and removes it.
//
// Several copies of the game may keep changes at once, so the file holds one
// batch per copy, each under an id of its own; a copy rewrites only its own
// batch (the whole file written to a temporary file, synced, then renamed
// over the old one). Every reader and writer holds the folder's lock
// (flock on the folder) while it reads, rewrites or saves the file.
//
// The file is text, every key and text with its length in bytes before it:
//   arrowduel-pending 1
//   batch 16:<id>
//   int 5:coins 1200
//   text 8:gamemode 8:freeplay
//   add 5:coins -400
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sqlite_store {

struct PendingChange {
    std::string key;
    bool add = false;            // an amount added to an integer
    std::int64_t delta = 0;      // when add
    bool isText = false;         // when a value is set
    std::int32_t intValue = 0;
    std::string textValue;
};

struct PendingBatch {
    std::string id;
    std::vector<PendingChange> changes;
};

// The name of the file beside a progress database.
std::filesystem::path PendingFileOf(const std::filesystem::path& database);

// A new batch id, unlike any other copy's.
std::string NewPendingBatchId();

std::string FormatPending(const std::vector<PendingBatch>& batches);
// False (with what is wrong) for a text that is not such a file.
bool ParsePending(const std::string& text, std::vector<PendingBatch>& out, std::string& error);

class PendingFile {
public:
    explicit PendingFile(std::filesystem::path file) : file_(std::move(file)) {}

    // The folder's lock, held until the guard goes (not held when it could
    // not be had within 2 s).
    class Lock {
    public:
        Lock() = default;
        explicit Lock(int fd) : fd_(fd) {}
        Lock(Lock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
        Lock& operator=(Lock&& other) noexcept;
        ~Lock() { Release(); }
        void Release();
        bool Held() const { return fd_ >= 0; }

    private:
        int fd_ = -1;
    };
    Lock Hold() const;

    enum class ReadResult { Absent, Ok, Unreadable };
    ReadResult Read(std::vector<PendingBatch>& out, std::string& error) const;
    // Writes `batches` as the whole file (none: the file is removed).
    bool Write(const std::vector<PendingBatch>& batches, std::string& error) const;
    bool Exists() const;
    // Moves an unreadable file aside, kept for whoever wants to look; returns its new name.
    std::filesystem::path MoveAside() const;
    const std::filesystem::path& Path() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace sqlite_store
