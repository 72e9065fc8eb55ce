#pragma once
// Sound files in the formats libsndfile writes (OGG Vorbis, FLAC, ...), for
// tests that drop a player's own tracks into a content folder.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsound {

// Writes `seconds` of a quiet tone in `format` (e.g. SF_FORMAT_OGG |
// SF_FORMAT_VORBIS), and its folders. False when libsndfile cannot.
inline bool WriteTone(const std::filesystem::path& file, double seconds, int format) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!out) return false;
    std::vector<float> samples(static_cast<size_t>(seconds * info.samplerate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * static_cast<float>(i % 50) / 50;
    const bool ok = sf_write_float(out, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                    static_cast<sf_count_t>(samples.size());
    return sf_close(out) == 0 && ok;
}

// A FLAC of `seconds` at `rate` Hz whose header says it lasts `claimed`
// frames: the header's total sits in the low 36 bits of bytes 18 to 25.
inline std::string WriteLyingFlac(const std::filesystem::path& file, int rate, double seconds, std::uint64_t claimed) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) return file.string();
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * float(i % 7) / 7;
    sf_write_float(out, samples.data(), sf_count_t(samples.size()));
    sf_close(out);
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    unsigned char b[8];
    f.seekg(18);
    f.read(reinterpret_cast<char*>(b), 8);
    std::uint64_t v = 0;
    for (unsigned char c : b) v = (v << 8) | c;
    v = (v & ~((std::uint64_t(1) << 36) - 1)) | (claimed & ((std::uint64_t(1) << 36) - 1));
    for (int i = 7; i >= 0; --i, v >>= 8) b[i] = static_cast<unsigned char>(v);
    f.seekp(18);
    f.write(reinterpret_cast<const char*>(b), 8);
    return file.string();
}

}  // namespace testsound
