// fuzz_media_seeds DIR: writes small sound and picture files of our own into
// DIR, the seeds of the media fuzz target (WAV, FLAC, OGG, PNG and JPEG
// headers).
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes a tenth of a second of mono tone, 800 samples at 8000 a second, in the given format. A
// file that cannot be opened is reported and skipped, so the other seeds are still written and the
// exit status stays 0.
void Sound(const std::string& path, int format) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!out) {
        std::fprintf(stderr, "fuzz_media_seeds: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return;
    }
    std::vector<float> tone(800);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.4f * std::sin(float(i) * 0.3f);
    sf_write_float(out, tone.data(), sf_count_t(tone.size()));
    // Closing completes the file, header included.
    sf_close(out);
}

// Most significant byte first, as PNG stores its numbers: Be32(64) gives the bytes 0, 0, 0, 64.
std::string Be32(unsigned v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_media_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    Sound(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Sound(dir + "/tone8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    Sound(dir + "/tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    Sound(dir + "/tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    // Only the signature and the IHDR fields, for a picture 64 wide and 32 high. The explicit
    // lengths keep the zero bytes, at which a plain literal would be cut short.
    std::ofstream(dir + "/logo.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(64) + Be32(32) + std::string("\x08\x06\0\0\0", 5);
    std::ofstream(dir + "/logo.jpg", std::ios::binary)
        << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) +
               std::string("\xFF\xC0\x00\x11\x08\x00\x20\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19) +
               std::string("\xFF\xD9", 2);
    return 0;
}
