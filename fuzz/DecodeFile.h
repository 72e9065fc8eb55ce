#pragma once
// For the targets whose reader takes a path: each input written to one file
// of the process's own, in a folder removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz {

class InputFile {
public:
    explicit InputFile(const std::string& name) {
        char pattern[] = "/tmp/arrowduel-fuzz-XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
        path_ = folder_ / name;
    }
    ~InputFile() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    // Writes the input; the file's path.
    const std::string& Write(const std::uint8_t* data, std::size_t size) {
        if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
            if (size) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        text_ = path_.string();
        return text_;
    }

private:
    std::filesystem::path folder_, path_;
    std::string text_;
};

}  // namespace fuzz
