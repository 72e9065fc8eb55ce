/*
 * Stores batches of unsaved changes as text and replaces the file in one step, so a reader finds
 * either the old or the new content. FormatPending and ParsePending turn batches into text and
 * back; PendingFile::Read and Write add the file handling around them. Neither takes the lock
 * itself: a caller that changes the file has to keep the guard from Hold() over its Read and the
 * Write that follows, or a batch another copy adds in between is lost.
 */
#include "backends/sqlite/PendingChanges.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>

namespace sqlite_store {
namespace {

constexpr const char* kHeader = "arrowduel-pending 1\n";
// Far above what a session keeps (a few hundred short keys), far below what
// would hurt to read.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Writes "coins" as 5:coins. With the length in front, a key or text may itself hold spaces,
// colons or line breaks without any escaping.
void AppendSized(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

// Reads the text in front of `at`, checking each step.
class Cursor {
public:
    explicit Cursor(const std::string& text) : text_(text) {}
    bool Done() const { return at_ == text_.size(); }
    bool Literal(const char* word) {
        const std::size_t n = std::strlen(word);
        // Near the end of the text compare sees fewer than n characters and reports a difference,
        // so a cut-off word fails instead of reading past the end.
        if (text_.compare(at_, n, word) != 0) return false;
        at_ += n;
        return true;
    }
    // Leaves the space or line break after the word unread, for the caller to check. An empty
    // word, or one that runs to the end of the text, is refused.
    bool Word(std::string& out) {
        const std::size_t end = text_.find_first_of(" \n", at_);
        if (end == std::string::npos || end == at_) return false;
        out = text_.substr(at_, end - at_);
        at_ = end;
        return true;
    }
    template <typename Int>
    bool Number(Int& out) {
        const char* begin = text_.data() + at_;
        const char* end = text_.data() + text_.size();
        // from_chars skips no blanks and fails on a number too large for Int, so an int value of
        // 3000000000 makes the file unreadable rather than wrapping.
        auto [ptr, ec] = std::from_chars(begin, end, out);
        if (ec != std::errc() || ptr == begin) return false;
        at_ += static_cast<std::size_t>(ptr - begin);
        return true;
    }
    bool Sized(std::string& out) {
        std::size_t n = 0;
        // Compared with what is left rather than as at_ + n, which could wrap around for a huge
        // length. at_ never passes the size, so the subtraction cannot wrap.
        if (!Number(n) || !Literal(":") || n > text_.size() - at_) return false;
        out = text_.substr(at_, n);
        at_ += n;
        return true;
    }
    std::size_t At() const { return at_; }

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

// A rename or an unlink changes the folder, not the file, so it is the folder that has to be
// synced for the change to outlast a power cut.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// write may take only part of the bytes, so it goes on from where it stopped. A result of 0 counts
// as a failure, which keeps the loop from spinning forever.
bool WriteAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path PendingFileOf(const std::filesystem::path& database) {
    return database.parent_path() / "progress.pending";
}

// Two 64-bit draws give 32 hex digits. The process id, the time and a counter are mixed into the
// seed, so copies and repeated calls differ by more than the random device alone.
std::string NewPendingBatchId() {
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq seed{device(), device(), static_cast<unsigned>(::getpid()), static_cast<unsigned>(now),
                       counter.fetch_add(1)};
    std::mt19937_64 random(seed);
    char id[33];
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return id;
}

std::string FormatPending(const std::vector<PendingBatch>& batches) {
    std::string out = kHeader;
    for (const PendingBatch& batch : batches) {
        out += "batch ";
        AppendSized(out, batch.id);
        out += '\n';
        for (const PendingChange& c : batch.changes) {
            // add is tested first: when it is set, isText and both values are ignored.
            if (c.add) {
                out += "add ";
                AppendSized(out, c.key);
                out += ' ' + std::to_string(c.delta);
            } else if (c.isText) {
                out += "text ";
                AppendSized(out, c.key);
                out += ' ';
                AppendSized(out, c.textValue);
            } else {
                out += "int ";
                AppendSized(out, c.key);
                out += ' ' + std::to_string(c.intValue);
            }
            out += '\n';
        }
    }
    return out;
}

// All or nothing: on any error out is left empty, so a half-read file never passes for a complete
// one. The header alone is valid and gives no batches.
bool ParsePending(const std::string& text, std::vector<PendingBatch>& out, std::string& error) {
    out.clear();
    Cursor in(text);
    if (!in.Literal(kHeader)) {
        error = "it does not start with \"arrowduel-pending 1\"";
        return false;
    }
    while (!in.Done()) {
        // Kept because the cursor may stop in the middle of a line; the error names the byte where
        // the bad line begins.
        const std::size_t lineStart = in.At();
        std::string word;
        bool ok = in.Word(word) && in.Literal(" ");
        if (ok && word == "batch") {
            PendingBatch batch;
            ok = in.Sized(batch.id) && !batch.id.empty();
            if (ok) out.push_back(std::move(batch));
        } else if (ok && !out.empty() && (word == "int" || word == "text" || word == "add")) {
            PendingChange c;
            ok = in.Sized(c.key) && in.Literal(" ");
            if (ok && word == "int") ok = in.Number(c.intValue);
            if (ok && word == "text") {
                c.isText = true;
                ok = in.Sized(c.textValue);
            }
            if (ok && word == "add") {
                c.add = true;
                ok = in.Number(c.delta);
            }
            // A change belongs to the last batch line before it. One that comes before any batch
            // line is refused by the out.empty() test above.
            if (ok) out.back().changes.push_back(std::move(c));
        } else {
            ok = false;
        }
        // The last line needs its line break too, so a file cut off inside its last number is
        // refused instead of giving a shorter number.
        if (!ok || !in.Literal("\n")) {
            error = "cannot read it at byte " + std::to_string(lineStart);
            out.clear();
            return false;
        }
    }
    return true;
}

PendingFile::Lock& PendingFile::Lock::operator=(Lock&& other) noexcept {
    if (this != &other) {
        // The lock already held is let go first, and the other guard is emptied below, so each
        // descriptor is closed by one guard only.
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void PendingFile::Lock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

// Every call opens the folder anew, and flock belongs to that opening, so two guards in one
// process shut each other out as well. On failure the guard comes back empty: check Held() before
// touching the file.
PendingFile::Lock PendingFile::Hold() const {
    const auto folder = file_.parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Lock();
    // Others hold it only to read or rewrite the small file; one that holds
    // it longer (stopped, say) does not stop this game for more than 2 s.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
            ::close(fd);
            return Lock();
        }
        // 2 ms between tries, so at most about 1000 tries before giving up.
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return Lock(fd);
}

// lstat does not follow links, so a link that points nowhere still counts as existing; Read then
// reports it as unreadable, not absent.
bool PendingFile::Exists() const {
    struct stat st {};
    return ::lstat(file_.c_str(), &st) == 0;
}

PendingFile::ReadResult PendingFile::Read(std::vector<PendingBatch>& out, std::string& error) const {
    out.clear();
    // O_NONBLOCK keeps the open from hanging on a named pipe, which the regular-file test below
    // then refuses. O_NOFOLLOW makes a link in the file's place an error.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Absent;
        error = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = std::strerror(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        error = "it is not a regular file";
    }
    if (ok && static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        ok = false;
        error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    }
    if (ok) {
        // One byte more than the limit: the file may have grown since fstat, and filling that
        // extra byte is how it shows.
        bytes.resize(kMaxFileBytes + 1);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                error = std::strerror(errno);
            }
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (ok && got > kMaxFileBytes) {
            ok = false;
            error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (ok) ok = ParsePending(bytes, out, error);
    return ok ? ReadResult::Ok : ReadResult::Unreadable;
}

bool PendingFile::Write(const std::vector<PendingBatch>& batches, std::string& error) const {
    const auto folder = file_.parent_path();
    if (batches.empty()) {
        // A file that is already gone counts as removed.
        if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
            error = std::strerror(errno);
            return false;
        }
        SyncFolder(folder);
        return true;
    }
    auto temp = file_;
    // In the same folder, because rename cannot cross file systems, and with the process id, so
    // two copies never write to one temporary file.
    temp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteAllBytes(fd, FormatPending(batches));
    // Synced before the rename; otherwise a power cut could leave the new name on a file whose
    // bytes never reached the disk.
    if (ok) ok = ::fsync(fd) == 0;
    // A write that returns 0 need not set errno, so EIO stands in when it is 0.
    if (!ok) error = std::strerror(errno ? errno : EIO);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::filesystem::path PendingFile::MoveAside() const {
    std::error_code ec;
    std::filesystem::path aside = file_;
    aside += ".unreadable";
    // Tries .unreadable, then .unreadable.1, .unreadable.2 and so on up to .unreadable.999, so
    // files put aside earlier keep their names while a number is free.
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = file_;
        aside += ".unreadable." + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    return aside;
}

}  // namespace sqlite_store
