#pragma once
// What is checked of a sound or picture file before a library decodes it:
// a regular file within the size caps whose header, read on its own, claims
// no more than the file holds and no more than the game accepts. Both
// backends use these checks, so a song is refused the same way with or
// without a window.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/AudioDevice.h"
#include "platform/FileLimits.h"

namespace media {

struct TrackInfo {
    std::int64_t frames = 0;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
};

inline constexpr platform::FileCap kTrackFile{"a track", platform::kMaxTrackBytes};

// The longest track, in the player's terms ("60 minutes").
std::string TrackLimitText();

// A sound file's header, through libsndfile (WAV, OGG Vorbis, FLAC, MP3),
// checked against platform::kMaxTrackBytes and platform::kMaxTrackSeconds.
// A coded format (FLAC, OGG, MP3) is decoded to its end with a running cap,
// so its length is what it holds, whatever its header claims. Nothing, with
// the reason in `error` ("it lasts 5000 s, more than ..."), when the file is
// refused. The file is opened by the bounded reader and libsndfile reads
// its descriptor.
std::optional<TrackInfo> ProbeTrackFile(const std::string& path, std::string& error);
// The same check on a file's bytes in memory.
std::optional<TrackInfo> ProbeTrackBytes(const void* data, std::size_t size, std::string& error);

// Receives decoded sound a slice at a time: `frames` frames of interleaved
// float samples, `channels` a frame at `sampleRate`. False (with the reason
// in `error`) stops the decoding.
using TrackSink = std::function<bool(const float* samples, std::size_t frames, int channels, int sampleRate,
                                     std::string& error)>;
// Decodes a sound file's bytes to their end, every format alike, handing
// each slice to `sink`, and stops, refusing the track, as soon as it holds
// more than the longest track allowed.
std::optional<TrackInfo> DecodeTrackBytes(const void* data, std::size_t size, std::string& error,
                                          const TrackSink& sink);
// A track file's bytes, through the bounded reader.
bool ReadTrackFile(const std::string& path, std::string& bytes, std::string& error);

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

inline constexpr platform::FileCap kPictureFile{"a picture", kMaxPictureBytes};
// A content picture: a PNG or JPEG by its first bytes, whatever its file is
// named, of at most kMaxPictureSide a side; anything else is refused before
// a decoder sees it.
std::optional<PictureInfo> ProbeContentPicture(const void* data, std::size_t size, std::string& error);
// A picture file's bytes, through the bounded reader.
bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace media
