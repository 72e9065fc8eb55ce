// A song description (songs/<id>.json, the game's own or a player's) on any
// bytes: one that is accepted composes into a song of bounded length, as the
// game does when a song's tracks are asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AudioDevice.h"
#include "songgen/Song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto description = songgen::ParseDescription(text, &error);
    if (!description) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const songgen::Composition song = songgen::Compose(*description);
    const double seconds = song.LengthSeconds();
    if (!(seconds >= 0 && seconds <= platform::kMaxTrackSeconds)) __builtin_trap();
    return 0;
}
