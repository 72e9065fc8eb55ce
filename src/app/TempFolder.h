#pragma once
// A folder of its own under the system's temporary folder, removed with the object.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace app {

class TempFolder {
public:
    // Under TMPDIR, or /tmp when TMPDIR is missing, not a folder or not
    // writable (as the C library's own temporary files do); when neither
    // takes it, Ok() is false and Error() says why.
    explicit TempFolder(const std::string& prefix) {
        std::error_code ec;
        std::vector<std::filesystem::path> places;
        std::filesystem::path asked = std::filesystem::temp_directory_path(ec);
        if (!ec && !asked.empty()) places.push_back(asked);
        if (places.empty() || places[0] != "/tmp") places.emplace_back("/tmp");
        for (const auto& place : places) {
            std::string pattern = (place / (prefix + "-XXXXXX")).string();
            std::vector<char> buf(pattern.begin(), pattern.end());
            buf.push_back('\0');
            if (::mkdtemp(buf.data())) {
                path_ = buf.data();
                error_.clear();
                return;
            }
            if (!error_.empty()) error_ += "; ";
            error_ += place.string() + ": " + std::strerror(errno);
        }
    }
    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool Ok() const { return !path_.empty(); }
    // Where it could not be made, and why ("" once made).
    const std::string& Error() const { return error_; }

private:
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace app
