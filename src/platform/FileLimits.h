#pragma once
// The one way the game reads a file that came from outside it (a chart, a
// record, a song description, a track, a picture, the settings, a script):
// opened without blocking (a pipe or a device never holds the game up),
// checked on the descriptor it was opened as (a regular file, no bigger than
// the cap of its kind), read to that cap and no further. A file named inside
// a folder may also be held to that folder: its real place, symbolic links
// followed, must lie inside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

// What one file of a kind may be: far above any real piece, low enough that
// a wrong or hostile file is refused before it is read.
struct FileCap {
    const char* kind;  // "a chart", in messages
    std::uintmax_t maxBytes;
};

inline std::string CapText(std::uintmax_t bytes) {
    if (bytes >= (std::uintmax_t(1) << 20) && bytes % (std::uintmax_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// An open, checked file: a regular file of at most its kind's cap. Closes
// its descriptor when it goes.
class BoundedFile {
public:
    BoundedFile() = default;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;
    BoundedFile(BoundedFile&& o) noexcept : fd_(o.fd_), size_(o.size_) { o.fd_ = -1; }
    BoundedFile& operator=(BoundedFile&& o) noexcept {
        if (this != &o) {
            Close();
            fd_ = o.fd_;
            size_ = o.size_;
            o.fd_ = -1;
        }
        return *this;
    }
    ~BoundedFile() { Close(); }

    // Opens `file` as the kind. When `folder` is not empty the file's real
    // place must lie inside the folder's real place. False, with the reason
    // in one line ("it is not a regular file", "it holds 52428800 bytes, more
    // than a chart may (16 MiB)"), when the file is refused.
    bool Open(const std::filesystem::path& file, const FileCap& cap, std::string& error,
              const std::filesystem::path& folder = {}) {
        Close();
        std::filesystem::path target = file;
        std::filesystem::path root;
        if (!folder.empty()) {
            std::error_code ec;
            root = std::filesystem::canonical(folder, ec);
            if (ec) {
                error = "its folder " + folder.string() + " cannot be found";
                return false;
            }
            target = std::filesystem::weakly_canonical(file, ec);
            if (ec) target = file;
            if (!Inside(target, root)) {
                error = "it leads outside its folder (to " + target.string() + ")";
                return false;
            }
        }
        int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            const int why = errno;
            error = why == ENOENT ? "the file does not exist" : std::string("it cannot be opened (") + std::strerror(why) + ")";
            return false;
        }
        return Check(fd, cap, error, root);
    }

    // Takes over a descriptor opened (without blocking) and already held to
    // its folder by the caller, and checks it as Open does; closes it when
    // it is refused.
    bool Adopt(int fd, const FileCap& cap, std::string& error) {
        Close();
        return Check(fd, cap, error, {});
    }

    // Reads the whole file from its start, never more than the cap (a file
    // that grew past it since it was opened is refused).
    bool ReadAll(std::string& bytes, std::string& error) {
        bytes.clear();
        if (fd_ < 0) {
            error = "the file is not open";
            return false;
        }
        if (::lseek(fd_, 0, SEEK_SET) < 0) {
            error = std::string("it cannot be read (") + std::strerror(errno) + ")";
            return false;
        }
        bytes.resize(static_cast<size_t>(size_) + 1);
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = std::string("it cannot be read (") + std::strerror(errno) + ")";
                bytes.clear();
                return false;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
            if (got > maxBytes_) {
                error = std::string("it grew past what ") + kind_ + " may hold (" + CapText(maxBytes_) + ")";
                bytes.clear();
                return false;
            }
            if (got == bytes.size() && got <= maxBytes_) bytes.resize(std::min<size_t>(got * 2, maxBytes_ + 1));
        }
        bytes.resize(got);
        return true;
    }

    int Descriptor() const { return fd_; }
    std::uintmax_t Size() const { return size_; }
    // Hands the descriptor over (to a library that closes it itself).
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    static bool Inside(const std::filesystem::path& file, const std::filesystem::path& root) {
        const auto rel = file.lexically_relative(root);
        return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
    }

private:
    // The checks on an open descriptor: a regular file within the cap, and,
    // when `root` is not empty, really inside it.
    bool Check(int fd, const FileCap& cap, std::string& error, const std::filesystem::path& root) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            error = std::string("it cannot be examined (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = S_ISDIR(st.st_mode) ? "it is not a regular file (a folder)" : "it is not a regular file";
            ::close(fd);
            return false;
        }
        if (static_cast<std::uintmax_t>(st.st_size) > cap.maxBytes) {
            error = "it holds " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than " + cap.kind +
                    " may (" + CapText(cap.maxBytes) + ")";
            ::close(fd);
            return false;
        }
#ifndef __EMSCRIPTEN__
        if (!root.empty()) {
            // The place the descriptor really reached, in case a link in the
            // path changed between the check above and the open.
            char real[4096];
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t n = ::readlink(self.c_str(), real, sizeof real - 1);
            if (n > 0 && real[0] == '/') {
                real[n] = '\0';
                if (!Inside(std::filesystem::path(real), root)) {
                    error = std::string("it leads outside its folder (to ") + real + ")";
                    ::close(fd);
                    return false;
                }
            }
        }
#endif
        // Reads block from here on (a regular file never holds them up).
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        fd_ = fd;
        size_ = static_cast<std::uintmax_t>(st.st_size);
        maxBytes_ = cap.maxBytes;
        kind_ = cap.kind;
        return true;
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::uintmax_t maxBytes_ = 0;
    const char* kind_ = "";
};

// Reads a whole file of the kind (see BoundedFile::Open for `folder`).
inline bool ReadBoundedFile(const std::filesystem::path& file, const FileCap& cap, std::string& bytes, std::string& error,
                            const std::filesystem::path& folder = {}) {
    BoundedFile f;
    return f.Open(file, cap, error, folder) && f.ReadAll(bytes, error);
}

inline constexpr FileCap kSettingsFile{"a settings file", std::uintmax_t(1) << 20};
inline constexpr FileCap kDescriptionFile{"a song description", std::uintmax_t(1) << 20};

}  // namespace platform
