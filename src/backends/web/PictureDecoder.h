#pragma once
// Downloaded pictures: PNG or JPEG only. Their width and height are read
// from the file's header first, and a picture larger than allowed is refused
// before anything is decoded, so a small file that would unpack into a huge
// bitmap costs nothing. Decoding goes through SDL2_image, in the desktop
// build and headless alike; it needs no window and runs on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

enum class PictureKind { Png, Jpeg };

struct PictureHeader {
    PictureKind kind;
    int width = 0, height = 0;
};

// Kind and pixel size from the bytes of a PNG (its IHDR) or a JPEG (its
// first frame marker). Nothing when the bytes are neither, or the header is
// cut short.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes);

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // rows from the top, 4 bytes a pixel
};

// Decodes a PNG or JPEG whose sides are at most maxSide pixels. On failure
// nothing, and `error` says why.
std::optional<DecodedPicture> DecodePicture(std::string_view bytes, int maxSide, std::string& error);

}  // namespace web
