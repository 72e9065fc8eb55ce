#pragma once
// What is checked of a sound or picture file before a library decodes it:
// a regular file within the size caps whose header, read on its own, claims
// no more than the file holds and no more than the game accepts. Both
// backends use these checks, so a song is refused the same way with or
// without a window.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace media {

struct TrackInfo {
    std::int64_t frames = 0;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
};

// A sound file's header, through libsndfile (WAV, OGG Vorbis, FLAC, MP3),
// checked against platform::kMaxTrackBytes and platform::kMaxTrackSeconds.
// Nothing, with the reason in `error` ("it lasts 5000 s, more than ..."),
// when the file is refused.
std::optional<TrackInfo> ProbeTrackFile(const std::string& path, std::string& error);
// The same check on a file's bytes in memory.
std::optional<TrackInfo> ProbeTrackBytes(const void* data, std::size_t size, std::string& error);

struct PictureInfo {
    int width = 0;
    int height = 0;
    bool known = false;  // false: not PNG or JPEG, the size is not known
};

inline constexpr int kMaxPictureSide = 8192;
inline constexpr unsigned long long kMaxPictureBytes = 32ull << 20;

// A picture's size from its PNG or JPEG header, checked against the caps;
// other formats pass with `known` false. Nothing, with the reason, when the
// picture is refused (too big, a side of 0 or over kMaxPictureSide, a
// damaged header).
std::optional<PictureInfo> ProbePictureFile(const std::string& path, std::string& error);
std::optional<PictureInfo> ProbePictureBytes(const void* data, std::size_t size, std::string& error);

}  // namespace media
