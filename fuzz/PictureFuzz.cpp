// A content picture made into a texture, as the window's renderer does (the
// header check, then SDL_image's decoder), on any bytes: a picture that
// loads is within the sides the game accepts.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "DecodeFile.h"
#include "backends/media/MediaProbe.h"
#include "backends/sdl/SdlRenderer.h"

namespace {

struct QuietLog : platform::LogSink {
    void Write(std::string_view) override {}
};

sdl::SdlRenderer& Renderer() {
    static QuietLog log;
    static SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    static sdl::SdlRenderer renderer(SDL_CreateSoftwareRenderer(target), &log);
    return renderer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file("picture.png");
    if (auto texture = Renderer().LoadTexture(file.Write(data, size)))
        if (texture->Width() <= 0 || texture->Width() > media::kMaxPictureSide || texture->Height() <= 0 ||
            texture->Height() > media::kMaxPictureSide)
            __builtin_trap();
    return 0;
}
