// The checks made on a sound or picture file's header before a library
// decodes it, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/media/MediaProbe.h"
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
    return 0;
}
