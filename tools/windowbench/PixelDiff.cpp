// pixeldiff A.png B.png [DIFF.png]: how far two pictures of one size are
// apart: the pixels that differ in any channel (and their share), the
// largest difference of one channel, the box the differences lie in, and
// how many differ by more than 24. DIFF.png shows the differing pixels in
// red over a dimmed A. Exit status 0 when the pictures are the same size.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

SDL_Surface* Load(const char* file) {
    SDL_Surface* loaded = IMG_Load(file);
    if (!loaded) {
        std::fprintf(stderr, "pixeldiff: cannot read %s (%s)\n", file, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixeldiff A.png B.png [DIFF.png]\n");
        return 2;
    }
    SDL_Surface* a = Load(argv[1]);
    SDL_Surface* b = Load(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "pixeldiff: %dx%d and %dx%d differ in size\n", a->w, a->h, b->w, b->h);
        return 1;
    }
    long differing = 0, beyond = 0;
    int most = 0, x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<unsigned char*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<unsigned char*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(pa[x * 4 + c] - pb[x * 4 + c]));
            if (worst > 0) {
                ++differing;
                beyond += worst > 24;
                if (worst > 24 && std::getenv("PIXELDIFF_LIST"))
                    std::fprintf(stderr, "%d,%d: %d %d %d %d / %d %d %d %d\n", x, y, pa[x * 4], pa[x * 4 + 1],
                                 pa[x * 4 + 2], pa[x * 4 + 3], pb[x * 4], pb[x * 4 + 1], pb[x * 4 + 2], pb[x * 4 + 3]);
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            most = std::max(most, worst);
            if (argc > 3) {
                for (int c = 0; c < 3; ++c) pa[x * 4 + c] = static_cast<unsigned char>(pa[x * 4 + c] / 4);
                if (worst > 0) pa[x * 4] = 255, pa[x * 4 + 1] = worst > 24 ? 0 : 160, pa[x * 4 + 2] = 0;
            }
        }
    }
    const long total = static_cast<long>(a->w) * a->h;
    std::printf("{\"pixels\":%ld,\"differing\":%ld,\"share_percent\":%.3f,\"most\":%d,\"beyond_24\":%ld", total,
                differing, 100.0 * static_cast<double>(differing) / static_cast<double>(total), most, beyond);
    if (differing > 0) std::printf(",\"box\":[%d,%d,%d,%d]", x0, y0, x1, y1);
    std::printf("}\n");
    if (argc > 3) IMG_SavePNG(a, argv[3]);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return 0;
}
