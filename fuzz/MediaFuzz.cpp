// The checks made on a sound or picture file's header before a library
// decodes it, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/media/MediaProbe.h"
#ifdef ARROWDUEL_FUZZ_ICONS
#include "backends/media/PictureDecoder.h"
#endif
#include "platform/AudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto track = media::ProbeTrackBytes(data, size, error)) {
        // What passes is within the caps.
        if (!(track->seconds > 0 && track->seconds <= platform::kMaxTrackSeconds)) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    error.clear();
    if (auto picture = media::ProbePictureBytes(data, size, error)) {
        if (picture->known && (picture->width <= 0 || picture->width > media::kMaxPictureSide ||
                               picture->height <= 0 || picture->height > media::kMaxPictureSide))
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
#ifdef ARROWDUEL_FUZZ_ICONS
    // A more-games icon is decoded only after that header check: what it
    // decodes is within the side asked for.
    std::string decodeError;
    if (auto decoded = media::DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size), 64, decodeError))
        if (decoded->width > 64 || decoded->height > 64 ||
            decoded->rgba.size() != std::size_t(decoded->width) * std::size_t(decoded->height) * 4)
            __builtin_trap();
#endif
    return 0;
}
