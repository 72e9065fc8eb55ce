#pragma once
// Downloaded pictures: PNG or JPEG only. Their width and height are read
// from the file's header first (the media probe's check), and a picture
// larger than allowed is refused before anything is decoded, so a small file
// that would unpack into a huge bitmap costs nothing. Decoding goes through
// SDL2_image, in the desktop build and headless alike; it needs no window and
// runs on any thread. On the desktop SDL2_image is opened by the first
// picture decoded, so a program that decodes none never loads SDL.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // rows from the top, 4 bytes a pixel
};

// Decodes a PNG or JPEG whose sides are at most maxSide pixels. On failure
// nothing, and `error` says why.
std::optional<DecodedPicture> DecodePicture(std::string_view bytes, int maxSide, std::string& error);

}  // namespace media
