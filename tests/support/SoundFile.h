#pragma once
// Sound files in the formats libsndfile writes (OGG Vorbis, FLAC, ...), for
// tests that drop a player's own tracks into a content folder.
#include <sndfile.h>

#include <filesystem>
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

}  // namespace testsound
