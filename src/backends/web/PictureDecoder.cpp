#include "backends/web/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace web {
namespace {

std::uint32_t Be16(const unsigned char* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::optional<PictureHeader> PngHeader(const unsigned char* p, std::size_t n) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature, then the IHDR chunk: length, type, width, height.
    if (n < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
    std::uint32_t w = Be32(p + 16), h = Be32(p + 20);
    if (w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return PictureHeader{PictureKind::Png, static_cast<int>(w), static_cast<int>(h)};
}

// Walks the JPEG's marker segments up to the first start-of-frame marker,
// which carries the frame's height and width.
std::optional<PictureHeader> JpegHeader(const unsigned char* p, std::size_t n) {
    if (n < 3 || p[0] != 0xFF || p[1] != 0xD8 || p[2] != 0xFF) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return std::nullopt;
        unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before any frame
        std::uint32_t length = Be16(p + i + 2);
        if (length < 2) return std::nullopt;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // length, precision, height, width
            if (i + 9 > n) return std::nullopt;
            int h = static_cast<int>(Be16(p + i + 5)), w = static_cast<int>(Be16(p + i + 7));
            return PictureHeader{PictureKind::Jpeg, w, h};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (auto png = PngHeader(p, bytes.size())) return png;
    return JpegHeader(p, bytes.size());
}

std::optional<DecodedPicture> DecodePicture(std::string_view bytes, int maxSide, std::string& error) {
    auto header = ReadPictureHeader(bytes);
    if (!header) {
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
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // The decoder of the kind the header names, and no other.
    SDL_Surface* decoded = header->kind == PictureKind::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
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
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace web
