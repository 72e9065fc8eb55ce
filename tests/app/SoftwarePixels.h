#pragma once
// A draw list drawn by SDL's software renderer into a surface of the given
// size (its second frame): RGBA bytes, row by row from the top. The same
// list gives the same bytes on every run, which is what picture tests
// compare.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backends/sdl/SdlRenderer.h"
#include "platform/Renderer.h"

namespace apptest {

inline std::vector<unsigned char> SoftwarePixels(const platform::DrawList& list, int width, int height) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(target);
    std::vector<unsigned char> pixels;
    {
        // Drawn twice, the way a window shows a scene that stands still:
        // from the second frame on, pictures come from their textures.
        sdl::SdlRenderer renderer(sdlRenderer);
        renderer.Draw(list);
        renderer.Draw(list);
        SDL_Surface* read = renderer.ReadPixels();
        auto* bytes = static_cast<unsigned char*>(read->pixels);
        for (int y = 0; y < read->h; ++y)
            pixels.insert(pixels.end(), bytes + y * read->pitch, bytes + y * read->pitch + read->w * 4);
        SDL_FreeSurface(read);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(target);
    return pixels;
}

// How far two pictures of the same size (RGBA bytes) are apart: the pixels
// that differ in any channel, and the largest difference of one channel.
struct PixelDifference {
    long pixels = 0;
    int most = 0;
};

inline PixelDifference ComparePixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    PixelDifference d;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        if (worst > 0) ++d.pixels;
        d.most = std::max(d.most, worst);
    }
    return d;
}

}  // namespace apptest
