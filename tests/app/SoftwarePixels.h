#pragma once
// A draw list drawn by SDL's software renderer into a surface of the given
// size: RGBA bytes, row by row from the top. The same list gives the same
// bytes on every run, which is what picture tests compare.
#include <SDL.h>

#include <vector>

#include "backends/sdl/SdlRenderer.h"
#include "platform/Renderer.h"

namespace apptest {

inline std::vector<unsigned char> SoftwarePixels(const platform::DrawList& list, int width, int height) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(target);
    std::vector<unsigned char> pixels;
    {
        sdl::SdlRenderer renderer(sdlRenderer);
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

}  // namespace apptest
