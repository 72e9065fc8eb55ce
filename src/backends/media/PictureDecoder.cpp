#include "backends/media/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "backends/media/MediaProbe.h"
#ifndef __EMSCRIPTEN__
#include "backends/OnDemandLibrary.h"
#endif

namespace media {
namespace {

// What decoding calls of SDL2 and SDL2_image. On the desktop they are
// opened the first time a picture is decoded, not when the program starts:
// the headless game (simulate, script) starts without SDL and the dozens of
// libraries it brings, and a game with a window has them open already.
struct SdlImage {
    decltype(&SDL_RWFromConstMem) RWFromConstMem = nullptr;
    decltype(&SDL_RWclose) RWclose = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&IMG_LoadPNG_RW) LoadPNG = nullptr;
    decltype(&IMG_LoadJPG_RW) LoadJPG = nullptr;
    decltype(&SDL_ConvertSurfaceFormat) ConvertSurfaceFormat = nullptr;
    decltype(&SDL_FreeSurface) FreeSurface = nullptr;
    decltype(&SDL_LockSurface) LockSurface = nullptr;
    decltype(&SDL_UnlockSurface) UnlockSurface = nullptr;
    std::string unavailable;  // why there is no decoder, when there is none
};

#ifdef __EMSCRIPTEN__
const SdlImage& Sdl() {  // the page's game is linked with them
    static const SdlImage sdl{&SDL_RWFromConstMem, &SDL_RWclose,       &SDL_GetError,
                              &IMG_LoadPNG_RW,     &IMG_LoadJPG_RW,    &SDL_ConvertSurfaceFormat,
                              &SDL_FreeSurface,    &SDL_LockSurface,   &SDL_UnlockSurface};
    return sdl;
}
#else
const SdlImage& Sdl() {
    static const SdlImage sdl = [] {
        SdlImage s;
        // SDL2_image's handle finds SDL2's calls too: it is loaded with it.
        backends::OnDemandLibrary image("libSDL2_image-2.0.so.0");
        image.Find("SDL_RWFromConstMem", s.RWFromConstMem);
        image.Find("SDL_RWclose", s.RWclose);
        image.Find("SDL_GetError", s.GetError);
        image.Find("IMG_LoadPNG_RW", s.LoadPNG);
        image.Find("IMG_LoadJPG_RW", s.LoadJPG);
        image.Find("SDL_ConvertSurfaceFormat", s.ConvertSurfaceFormat);
        image.Find("SDL_FreeSurface", s.FreeSurface);
        image.Find("SDL_LockSurface", s.LockSurface);
        image.Find("SDL_UnlockSurface", s.UnlockSurface);
        if (!image.Unavailable().empty()) s.unavailable = "no picture decoder: " + image.Unavailable();
        return s;
    }();
    return sdl;
}
#endif

}  // namespace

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
    const SdlImage& sdl = Sdl();
    if (!sdl.unavailable.empty()) {
        error = sdl.unavailable;
        return std::nullopt;
    }
    const bool png = static_cast<unsigned char>(bytes[0]) == 0x89;  // else the probe saw a JPEG
    SDL_RWops* source = sdl.RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        error = sdl.GetError();
        return std::nullopt;
    }
    // The decoder of the kind the header names, and no other.
    SDL_Surface* decoded = png ? sdl.LoadPNG(source) : sdl.LoadJPG(source);
    sdl.RWclose(source);
    if (!decoded) {
        error = std::string("picture cannot be decoded: ") + sdl.GetError();
        return std::nullopt;
    }
    if (tooLarge(decoded->w, decoded->h)) {  // a frame other than the header said
        sdl.FreeSurface(decoded);
        error = "picture larger than its header said";
        return std::nullopt;
    }
    SDL_Surface* rgba = sdl.ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    sdl.FreeSurface(decoded);
    if (!rgba) {
        error = sdl.GetError();
        return std::nullopt;
    }
    DecodedPicture out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    sdl.LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    sdl.UnlockSurface(rgba);
    sdl.FreeSurface(rgba);
    return out;
}

}  // namespace media
