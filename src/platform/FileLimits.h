#pragma once
// The first check made on any file the game reads whole: it must be a
// regular file (not a device, a pipe or a folder) no bigger than the cap of
// its kind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

// True, with the file's size, when `file` is a regular file of at most
// `maxBytes`; else false with the reason in `error` ("it is not a regular
// file", "it holds 52428800 bytes, more than a chart may (16 MiB)").
inline bool CheckFileSize(const std::filesystem::path& file, std::uintmax_t maxBytes, const char* kind,
                          std::uintmax_t& size, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "the file does not exist";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "it is not a regular file";
        return false;
    }
    size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "its size cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > maxBytes) {
        error = "it holds " + std::to_string(size) + " bytes, more than " + kind + " may (" +
                std::to_string(maxBytes >> 20) + " MiB)";
        return false;
    }
    return true;
}

}  // namespace platform
