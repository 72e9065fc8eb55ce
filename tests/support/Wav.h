#pragma once
// Small WAV files for tests: 8-bit mono PCM, silent.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testwav {

// A WAV whose data chunk claims `claimed` bytes of sound and holds `held`.
inline std::string Wav(std::uint32_t rate, std::uint32_t claimed, std::uint32_t held) {
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + le32(36 + claimed) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate) +
           le16(1) + le16(8) + "data" + le32(claimed) + std::string(held, char(128));
}

// Writes an honest silent WAV (8 kHz) of the given length, and its folders.
inline void WriteSilence(const std::filesystem::path& file, double seconds) {
    const auto bytes = static_cast<std::uint32_t>(seconds * 8000);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << Wav(8000, bytes, bytes);
}

}  // namespace testwav
