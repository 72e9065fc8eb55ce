// A track file decoded whole, as the window's sound device does (the header
// check, then SDL_mixer's decoder), on any bytes: a track that loads is
// within the length the game accepts, and decoding stays within the memory
// the fuzzer allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "DecodeFile.h"
#include "backends/sdl/SdlAudio.h"
#include "platform/AudioDevice.h"

namespace {

struct QuietLog : platform::LogSink {
    void Write(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietLog log;
    static sdl::SdlAudio audio(&log);
    static fuzz::InputFile file("track.wav");
    if (auto clip = audio.LoadClip(file.Write(data, size)))
        if (!(clip->Length() >= 0 && clip->Length() <= platform::kMaxTrackSeconds)) __builtin_trap();
    return 0;
}
