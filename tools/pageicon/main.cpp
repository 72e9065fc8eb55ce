// pageicon: draws the game's own icon for the browser page, its home-screen
// icon and its favicon:  pageicon OUT_DIR
// writes icon-512.png, icon-192.png and favicon-32.png there: the four lane
// arrows (left, down, up, right, in their lanes' colours) two by two on the
// menus' dark purple, in a rounded square, sampled four times per pixel.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

bool InRoundedSquare(float x, float y, float r) {
    float dx = std::max(std::fabs(x - 0.5f) - (0.5f - r), 0.0f);
    float dy = std::max(std::fabs(y - 0.5f) - (0.5f - r), 0.0f);
    return dx * dx + dy * dy <= r * r;
}

// An arrow pointing up in its own unit square: a head and a shaft.
bool InUpArrow(float x, float y) {
    const bool head = y >= 0.1f && y <= 0.55f && std::fabs(x - 0.5f) <= (y - 0.1f) * 0.95f;
    const bool shaft = y > 0.5f && y <= 0.9f && std::fabs(x - 0.5f) <= 0.14f;
    return head || shaft;
}

// Whether (x, y) of a cell lies in the arrow turned to `dir` (0 left, 1 down, 2 up, 3 right).
bool InArrow(int dir, float x, float y) {
    switch (dir) {
        case 0: return InUpArrow(y, x);
        case 1: return InUpArrow(x, 1 - y);
        case 2: return InUpArrow(x, y);
        default: return InUpArrow(y, 1 - x);
    }
}

// The colour at a point of the unit square (y down); `covered` when inside.
Rgb Icon(float x, float y, bool& covered) {
    covered = InRoundedSquare(x, y, 0.2f);
    Rgb c = Mix(Hex(0x2b1d52), Hex(0x1b1035), y);
    const Rgb lanes[4] = {Hex(0xc24b99), Hex(0x00d7e8), Hex(0x12d905), Hex(0xf9393f)};
    // Two by two: left and down above, up and right below.
    const float margin = 0.12f, cell = (1 - 2 * margin) / 2;
    for (int i = 0; i < 4; ++i) {
        const float cx = margin + cell * static_cast<float>(i % 2), cy = margin + cell * static_cast<float>(i / 2);
        const float u = (x - cx) / cell, v = (y - cy) / cell;
        if (u < 0 || u > 1 || v < 0 || v > 1) continue;
        // A soft dark edge under each arrow, then the arrow.
        if (InArrow(i, (u - 0.5f) / 1.12f + 0.5f, (v - 0.5f) / 1.12f + 0.5f)) c = Mix(c, Hex(0x0b0618), 0.8f);
        if (InArrow(i, u, v)) c = lanes[i];
    }
    return c;
}

bool Write(const std::filesystem::path& file, int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* px = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    const float u = (x + 0.25f + 0.5f * sx) / side, v = (y + 0.25f + 0.5f * sy) / side;
                    bool covered = false;
                    const Rgb c = Icon(u, v, covered);
                    if (!covered) continue;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += 1;
                }
            unsigned char* p = px + y * s->pitch + x * 4;
            auto channel = [&](float sum) { return static_cast<unsigned char>(std::lround(255 * (a > 0 ? sum / a : 0))); };
            p[0] = channel(r);
            p[1] = channel(g);
            p[2] = channel(b);
            p[3] = static_cast<unsigned char>(std::lround(255 * a / 4));
        }
    const int status = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pageicon OUT_DIR   (writes icon-512.png, icon-192.png, favicon-32.png)\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (auto [name, side] : {std::pair{"icon-512.png", 512}, {"icon-192.png", 192}, {"favicon-32.png", 32}}) {
        if (!Write(dir / name, side)) {
            std::fprintf(stderr, "pageicon: cannot write %s: %s\n", (dir / name).c_str(), SDL_GetError());
            return 1;
        }
    }
    return 0;
}
