#pragma once
// Small PNG and JPEG files made on the spot with SDL2_image, and hostile
// variants of them, for the web tests.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_web {

// A w x h picture with a gradient, as PNG (or JPEG) bytes.
inline std::string MakePicture(int w, int h, bool jpeg = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 128;
            p[3] = 255;
        }
    auto file = std::filesystem::temp_directory_path() /
                ("arrowduel-picture-" + std::to_string(reinterpret_cast<std::uintptr_t>(s)) + (jpeg ? ".jpg" : ".png"));
    if (jpeg)
        IMG_SaveJPG(s, file.c_str(), 90);
    else
        IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
}

// A PNG whose header claims w x h pixels (its body is a small picture's).
inline std::string PngClaiming(unsigned w, unsigned h) {
    std::string bytes = MakePicture(4, 4);
    auto put = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, w);
    put(20, h);
    return bytes;
}

// A JPEG whose frame header claims w x h pixels.
inline std::string JpegClaiming(unsigned w, unsigned h) {
    std::string bytes = MakePicture(8, 8, true);
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (static_cast<unsigned char>(bytes[i + 1]) == 0xC0 ||
                                                             static_cast<unsigned char>(bytes[i + 1]) == 0xC2)) {
            bytes[i + 5] = static_cast<char>(h >> 8);
            bytes[i + 6] = static_cast<char>(h & 0xFF);
            bytes[i + 7] = static_cast<char>(w >> 8);
            bytes[i + 8] = static_cast<char>(w & 0xFF);
            break;
        }
    return bytes;
}

}  // namespace testing_web
