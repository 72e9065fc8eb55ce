/*
 * Turns downloaded bytes into tightly packed RGBA pixels. The probe reads the size first, so an
 * oversized picture is refused before SDL2_image unpacks it. The decoded surface is measured
 * again, converted to one pixel format and copied out row by row. Each failure path returns
 * nothing and sets `error`.
 */
#include "backends/web/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "backends/media/MediaProbe.h"

namespace web {
std::optional<DecodedPicture> DecodePicture(std::string_view bytes, int maxSide, std::string& error) {
    std::string why;
    auto header = media::ProbePictureBytes(bytes.data(), bytes.size(), why);
    if (!header) {
        error = "picture refused: " + why;
        return std::nullopt;
    }
    if (!header->known) {
        error = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    auto tooLarge = [&](int w, int h) {
        return w <= 0 || h <= 0 || w > maxSide || h > maxSide;
    };
    if (tooLarge(header->width, header->height)) {
        error = "picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                " pixels refused (at most " + std::to_string(maxSide) + " a side)";
        return std::nullopt;
    }
    // 0x89 is the first byte of the PNG signature; a JPEG starts with 0xFF.
    const bool png = static_cast<unsigned char>(bytes[0]) == 0x89;  // else the probe saw a JPEG
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // The decoder of the kind the header names, and no other.
    SDL_Surface* decoded = png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    // The IMG_Load calls used here leave the source open, so it is closed here, whether or not
    // decoding worked.
    SDL_RWclose(source);
    if (!decoded) {
        error = std::string("picture cannot be decoded: ") + IMG_GetError();
        return std::nullopt;
    }
    if (tooLarge(decoded->w, decoded->h)) {  // a frame other than the header said
        SDL_FreeSurface(decoded);
        error = "picture larger than its header said";
        return std::nullopt;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    DecodedPicture out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied singly because a surface's pitch may exceed width * 4; one block copy would
    // take the padding along and skew the picture.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace web
