/*
 * Checks sound and picture data against size, length and dimension limits, giving either the
 * measured facts or a reason in `error`. Track probes open the data through libsndfile, from a
 * descriptor or from memory, and meet in CheckHeader, which closes the handle and decodes to the
 * end when the format is coded or a sink wants samples. Picture probes parse PNG and JPEG headers
 * by hand and decode no pixels. The error texts are sentence fragments, so a caller can put its
 * own words before them.
 */
#include "backends/media/MediaProbe.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <filesystem>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/FileLimits.h"

namespace media {
namespace {

constexpr int kMaxSampleRate = 384000;  // Hz

// "its header names 1 channel at 0 Hz": what a sound file's header claims.
std::string HeaderNames(long long channels, long long rate) {
    return "its header names " + std::to_string(channels) + (channels == 1 ? " channel" : " channels") + " at " +
           std::to_string(rate) + " Hz";
}

// Bytes per sample of the uncompressed encodings; 0 for compressed ones.
int BytesPerSample(int format) {
    // The container is tested first because a coded one has no fixed bytes per sample. A plain
    // container can still carry a coded encoding, such as ADPCM in a WAV; the second switch gives
    // 0 for it, so CheckHeader decodes it like FLAC.
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_W64:
        case SF_FORMAT_RF64:
        case SF_FORMAT_AIFF:
        case SF_FORMAT_AU:
        case SF_FORMAT_RAW: break;
        default: return 0;  // FLAC, OGG, MP3...: the samples are coded
    }
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 4;
        case SF_FORMAT_DOUBLE: return 8;
        default: return 0;
    }
}

// Checks the header of an opened sound file, then, for a coded format
// (whose header cannot be held to the file's size), decodes it to the end
// with a running cap: its length is what it holds, not what it claims.
// Closes `file`.
std::optional<TrackInfo> CheckHeader(SNDFILE* file, const SF_INFO& info, std::uintmax_t size, std::string_view head,
                                     std::string& error, const TrackSink& sink = {}) {
    if (!file) {
        if (size == 0) {
            error = "the file is empty";
            return std::nullopt;
        }
        // 28 bytes reach just past the rate field: channels sit at 22-23 and the rate at 24-27,
        // both little-endian. This holds when "fmt " is the first chunk; with another chunk first,
        // libsndfile's own message is used.
        if (head.size() >= 28 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0 &&
            head.compare(12, 4, "fmt ") == 0) {
            // libsndfile's words for a WAV that names no rate ("SF_INFO
            // struct incomplete") say nothing to a player: name the fault.
            const auto* p = reinterpret_cast<const unsigned char*>(head.data());
            const std::uint32_t rate = p[24] | (p[25] << 8) | (p[26] << 16) | (std::uint32_t(p[27]) << 24);
            const int channels = p[22] | (p[23] << 8);
            if (rate == 0 || channels == 0) {
                error = HeaderNames(channels, rate);
                return std::nullopt;
            }
        }
        // With no handle to ask, a null argument gets libsndfile's error from the failed open.
        const char* why = sf_strerror(nullptr);
        error = std::string("it is not a sound file that can be read (") + (why ? why : "unknown format") + ")";
        return std::nullopt;
    }
    // From here on each return closes the file, refusals included. The open-failure branch above
    // must stay ahead of it, as there is no handle to close there.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    // This also keeps the divisions by the sample rate and the slice size below valid: neither
    // rate nor channel count can be zero or negative after it.
    if (info.samplerate <= 0 || info.channels <= 0 || info.channels > 64) {
        error = HeaderNames(info.channels, info.samplerate);
        return std::nullopt;
    }
    // Sound files are recorded at up to a few hundred kHz; a header that names
    // more is refused, not converted (the converter to the device's rate sizes
    // its buffers by the ratio: 1.3 GHz asked it for a size that overflows).
    if (info.samplerate > kMaxSampleRate) {
        error = "its header names a rate of " + std::to_string(info.samplerate) + " Hz, more than a sound file may (" +
                std::to_string(kMaxSampleRate) + " Hz)";
        return std::nullopt;
    }
    // SF_COUNT_MAX is what libsndfile reports when it cannot tell the length, so it must not enter
    // the arithmetic below.
    if (info.frames <= 0 || info.frames == SF_COUNT_MAX) {
        error = info.frames <= 0 ? "it holds no sound" : "its length is not known";
        return std::nullopt;
    }
    if (const int bytes = BytesPerSample(info.format); bytes > 0) {
        // Computed in double because a false frame count could overflow an integer product. For
        // example, 1,000,000 frames of 16-bit stereo claim 4,000,000 bytes, so a file of 1,000,000
        // bytes is refused.
        const double claimed = static_cast<double>(info.frames) * info.channels * bytes;
        if (claimed > static_cast<double>(size)) {
            error = "its header claims " + std::to_string(static_cast<long long>(claimed)) +
                    " bytes of sound, more than the file's " + std::to_string(size);
            return std::nullopt;
        }
    }
    TrackInfo track;
    track.frames = info.frames;
    track.sampleRate = info.samplerate;
    track.channels = info.channels;
    track.seconds = static_cast<double>(info.frames) / info.samplerate;
    // Captures by reference, so the text shows track.seconds as it stands when called, not when
    // defined.
    auto tooLong = [&] {
        error = "it lasts " + std::to_string(static_cast<long long>(track.seconds)) + " s, more than a track may (" +
                TrackLimitText() + ")";
    };
    if (track.seconds > platform::kMaxTrackSeconds) {
        tooLong();
        return std::nullopt;
    }
    const bool coded = BytesPerSample(info.format) == 0;
    // An uncompressed file has just had its claim held to the file's size, so without a sink the
    // header's length is taken and no samples are read.
    if (!coded && !sink) return track;
    // Decoded a slice at a time; never past the longest track allowed.
    const auto capFrames = static_cast<sf_count_t>(platform::kMaxTrackSeconds * info.samplerate);
    constexpr sf_count_t kSlice = 16384;
    // One slice holds 16384 frames of interleaved samples, 32768 floats for stereo. The channel
    // limit of 64 checked above bounds this buffer.
    std::vector<float> slice(static_cast<size_t>(kSlice * info.channels));
    sf_count_t decoded = 0;
    for (;;) {
        const sf_count_t n = sf_readf_float(file, slice.data(), kSlice);
        if (n <= 0) break;
        decoded += n;
        // Tested before the sink is called, so the slice that crosses the cap is never handed on.
        // Slices before it have already been delivered, so a sink may hold part of a track that
        // ends up refused.
        if (decoded > capFrames) {
            track.seconds = static_cast<double>(decoded) / info.samplerate;
            error = "it holds more sound than its header says, more than a track may (" + TrackLimitText() + ")";
            return std::nullopt;
        }
        if (sink && !sink(slice.data(), static_cast<size_t>(n), info.channels, info.samplerate, error)) return std::nullopt;
    }
    if (decoded <= 0) {
        error = "it holds no sound that can be decoded";
        return std::nullopt;
    }
    // The counted frames replace the header's figure, which may differ for a coded file.
    track.frames = decoded;
    track.seconds = static_cast<double>(decoded) / info.samplerate;
    return track;
}

// libsndfile reading from memory.
struct Memory {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t at = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<Memory*>(user)->size; }
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : m->size + offset;
    // Keeps `at` within 0..size, which MemoryRead relies on: a seek to 150 in 100 bytes lands on
    // 100, and one to -5 lands on 0.
    m->at = std::clamp<sf_count_t>(to, 0, m->size);
    return m->at;
}
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    // Shortens a read at the end of the data: with 10 bytes left, a request for 64 copies 10, and
    // the next one returns 0.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, m->size - m->at);
    if (n > 0) std::memcpy(out, m->data + m->at, static_cast<size_t>(n));
    m->at += n;
    return n;
}
// Fills the callback slot libsndfile expects; the data is opened for reading, so nothing is
// written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<Memory*>(user)->at; }

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
int Be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

bool CheckSides(std::uint32_t w, std::uint32_t h, PictureInfo& out, std::string& error) {
    // Compared while still unsigned: a PNG side of 0xFFFFFFFF would turn negative as an int and
    // slip under the limit. `out` is filled in after both sides pass.
    if (w == 0 || h == 0 || w > std::uint32_t(kMaxPictureSide) || h > std::uint32_t(kMaxPictureSide)) {
        error = "its header claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                std::to_string(kMaxPictureSide) + " a side)";
        return false;
    }
    out.width = int(w);
    out.height = int(h);
    out.known = true;
    return true;
}

}  // namespace

std::string TrackLimitText() {
    // Whole minutes, rounded down: 3600 s reads as 60 minutes.
    const int minutes = static_cast<int>(platform::kMaxTrackSeconds / 60);
    return std::to_string(minutes) + " minutes";
}

std::optional<TrackInfo> ProbeTrackFile(const std::string& path, std::string& error) {
    platform::BoundedFile file;
    if (!file.Open(path, kTrackFile, error)) return std::nullopt;
    const std::uintmax_t size = file.Size();
    if (size == 0) {
        error = "the file is empty";
        return std::nullopt;
    }
    SF_INFO info{};
    // libsndfile reads through a copy of the descriptor opened here, and
    // closes that copy itself (also when it cannot open the file).
    const int copy = ::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        error = "it cannot be read";
        return std::nullopt;
    }
    char head[28] = {};
    // The duplicate shares its file offset with the original descriptor. pread leaves that offset
    // alone, so libsndfile still starts at byte 0.
    const ssize_t got = ::pread(file.Descriptor(), head, sizeof head, 0);
    SNDFILE* sound = sf_open_fd(copy, SFM_READ, &info, SF_TRUE);
    return CheckHeader(sound, info, size, std::string_view(head, got > 0 ? size_t(got) : 0), error);
}

std::optional<TrackInfo> ProbeTrackBytes(const void* data, std::size_t size, std::string& error) {
    // The empty sink makes this a check: uncompressed sound stops after the header, coded sound is
    // still decoded to be measured.
    return DecodeTrackBytes(data, size, error, {});
}

std::optional<TrackInfo> DecodeTrackBytes(const void* data, std::size_t size, std::string& error,
                                          const TrackSink& sink) {
    if (size > platform::kMaxTrackBytes) {
        error = "it holds more than a track may (" + platform::CapText(platform::kMaxTrackBytes) + ")";
        return std::nullopt;
    }
    if (size == 0) {
        error = "the file is empty";
        return std::nullopt;
    }
    // Lives on this stack frame, which is long enough because CheckHeader closes the file before
    // returning.
    Memory memory{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    return CheckHeader(file, info, size, std::string_view(static_cast<const char*>(data), std::min<size_t>(size, 28)),
                       error, sink);
}

std::optional<PictureInfo> ProbePictureBytes(const void* data, std::size_t size, std::string& error) {
    const auto* p = static_cast<const unsigned char*>(data);
    PictureInfo info;
    if (size > kMaxPictureBytes) {
        error = "it holds more than a picture may (" + std::to_string(kMaxPictureBytes >> 20) + " MiB)";
        return std::nullopt;
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0) {
        // A PNG opens with its 8-byte signature, then the IHDR chunk: length at 8 (13), type at
        // 12, width at 16, height at 20. The 24 bytes required reach the end of the height.
        if (size < 24 || std::memcmp(p + 12, "IHDR", 4) != 0 || Be32(p + 8) != 13) {
            error = "its PNG header is damaged";
            return std::nullopt;
        }
        if (!CheckSides(Be32(p + 16), Be32(p + 20), info, error)) return std::nullopt;
        return info;
    }
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        // Segments up to the first frame header, which holds the size.
        std::size_t at = 2;
        while (at + 4 <= size) {
            // A segment must begin with 0xFF; otherwise the walk has lost its place and the header
            // counts as damaged.
            if (p[at] != 0xFF) break;
            const int marker = p[at + 1];
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            // These markers stand alone, so the two bytes after them are the next marker and not a
            // length.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
                at += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) break;  // end of image or start of scan: no frame header
            const int length = Be16(p + at + 2);
            // The length counts its own two bytes, so less than 2 is malformed.
            if (length < 2) break;
            // Frame headers are C0 to CF, except C4 (Huffman tables), C8 (reserved) and CC
            // (arithmetic coding conditions), which share the range but hold no picture size.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // Length (2), precision (1), height (2) and width (2) make 7 bytes. Height comes
                // first, at `at + 5`, and width ends at `at + 8`, hence the need for 9 bytes from
                // the marker.
                if (length < 7 || at + 9 > size) break;
                if (!CheckSides(std::uint32_t(Be16(p + at + 7)), std::uint32_t(Be16(p + at + 5)), info, error))
                    return std::nullopt;
                return info;
            }
            // Adds the marker's 2 bytes to the length: a segment at 2 with length 16 puts the next
            // marker at 20.
            at += 2 + std::size_t(length);
        }
        error = "its JPEG header is damaged";
        return std::nullopt;
    }
    return info;  // another format: its own decoder checks it
}

std::optional<PictureInfo> ProbePictureFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadPictureFile(path, bytes, error)) return std::nullopt;
    return ProbePictureBytes(bytes.data(), bytes.size(), error);
}

bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& error) {
    return platform::ReadBoundedFile(path, kPictureFile, bytes, error);
}

std::optional<PictureInfo> ProbeContentPicture(const void* data, std::size_t size, std::string& error) {
    auto info = ProbePictureBytes(data, size, error);
    // Turns the probe's pass for other formats into a refusal. Empty data arrives here too, as it
    // matches neither signature, and gets its own message.
    if (info && !info->known) {
        error = size == 0 ? "the file is empty" : "it is not a PNG or JPEG picture, whatever its name";
        return std::nullopt;
    }
    return info;
}

bool ReadTrackFile(const std::string& path, std::string& bytes, std::string& error) {
    return platform::ReadBoundedFile(path, kTrackFile, bytes, error);
}

}  // namespace media
