// The checks made on a sound or picture file's header before a library
// decodes it, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/media/MediaProbe.h"
#ifdef ARROWDUEL_FUZZ_ICONS
#include "backends/web/PictureDecoder.h"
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
    // The more-games icons' header check, before SDL_image decodes a
    // download: where both readers find a size, it is the same size.
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto header = web::ReadPictureHeader(bytes)) {
        std::string probeError;
        auto probed = media::ProbePictureBytes(data, size, probeError);
        if (probed && probed->known && (probed->width != header->width || probed->height != header->height))
            __builtin_trap();
        std::string decodeError;
        if (header->width <= 64 && header->height <= 64) web::DecodePicture(bytes, 64, decodeError);
    }
#endif
    return 0;
}
