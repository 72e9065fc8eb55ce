/*
 * Moves songs between disk and memory: description text is read under a size limit and parsed, and
 * finished charts and sound are written out. LoadDescription builds on ReadFile and puts the
 * file's path in front of whichever reason comes back, from reading or from parsing. The writers
 * take finished data and report failure by returning false.
 */
#include "songgen/SongFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/FileLimits.h"

namespace songgen {

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error,
                                    const std::filesystem::path& folder) {
    std::string text, why;
    if (!platform::ReadBoundedFile(file, platform::kDescriptionFile, text, why, folder)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return text;
}

std::optional<SongDescription> LoadDescription(const std::filesystem::path& file, std::string* error,
                                               const std::filesystem::path& folder) {
    std::string why;
    auto text = ReadFile(file, &why, folder);
    if (!text) {
        if (error) *error = file.string() + " cannot be read: " + why;
        return std::nullopt;
    }
    // Some editors put a UTF-8 byte order mark first; it is not JSON, so it goes before parsing.
    if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    auto desc = ParseDescription(*text, &why);
    if (!desc && error) *error = file.string() + ": " + why;
    return desc;
}

bool WriteCharts(const Composition& song, const std::filesystem::path& songsFolder, std::string* error) {
    // With ec the call does not throw; a folder that could not be made shows up as a failed write
    // below.
    std::error_code ec;
    auto folder = songsFolder / song.desc.id;
    std::filesystem::create_directories(folder, ec);
    for (Difficulty d : {Difficulty::Normal, Difficulty::Easy, Difficulty::Hard}) {
        auto file = folder / (std::string(DifficultyFile(d)) + ".json");
        std::ofstream out(file, std::ios::binary);
        out << WriteChart(song, d);
        if (!out) {
            if (error) *error = file.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

bool WriteWav(const Pcm& pcm, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = std::uint32_t(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(pcm.sampleRate));
    u32(std::uint32_t(pcm.sampleRate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : pcm.samples) {
        // Clamping first keeps the product within 16 bits: 1.0 gives 32767 and anything below -1
        // gives -32767.
        auto v = std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        u16(std::uint16_t(v));
    }
    return bool(out);
}

}  // namespace songgen
