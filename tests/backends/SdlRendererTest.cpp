// The desktop renderer draws a DrawList the same way every time: with SDL's
// software renderer the pixels are reproducible, so they are compared with a
// committed golden picture. Set ARROWDUEL_UPDATE_GOLDEN=1 to rewrite it.
#include "backends/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

using engine::Color;
using platform::DrawGeometry;
using platform::DrawList;
using platform::DrawText;
using platform::TextAlign;
using platform::Vertex;

struct LinesLog : platform::LogSink {
    std::vector<std::string> lines;
    void Write(std::string_view line) override { lines.emplace_back(line); }
};

DrawGeometry Quad(float x, float y, float w, float h, Color a, Color b, Color c, Color d) {
    DrawGeometry g;
    g.vertices = {{x, y, a, 0, 0}, {x + w, y, b, 1, 0}, {x + w, y + h, c, 1, 1}, {x, y + h, d, 0, 1}};
    g.indices = {0, 1, 2, 0, 2, 3};
    return g;
}

DrawGeometry Disc(float cx, float cy, float r, Color color, int segments = 24) {
    DrawGeometry g;
    g.vertices.push_back({cx, cy, color, 0, 0});
    for (int i = 0; i <= segments; ++i) {
        float t = 6.2831853f * i / segments;
        g.vertices.push_back({cx + r * std::cos(t), cy + r * std::sin(t), color, 0, 0});
    }
    for (int i = 1; i <= segments; ++i) g.indices.insert(g.indices.end(), {0, i, i + 1});
    return g;
}

// A small scene of everything the renderer draws: flat and blended
// triangles, vertex colours, a texture, and text in three alignments.
DrawList SampleList(platform::Renderer& renderer) {
    DrawList list;
    list.width = 135;
    list.height = 240;
    list.clear = Color{24, 26, 44, 255};
    const Color red{220, 60, 70, 255}, blue{60, 120, 230, 255}, green{70, 200, 110, 255}, gold{240, 200, 60, 255};
    list.items.push_back(Quad(0, 180, 135, 60, blue, blue, Color{10, 10, 30, 255}, Color{10, 10, 30, 255}));
    // Four lane arrows as triangles, one per lane colour.
    const Color lanes[4] = {Color{200, 80, 200, 255}, Color{80, 200, 220, 255}, green, red};
    for (int lane = 0; lane < 4; ++lane) {
        DrawGeometry arrow;
        float cx = 20 + lane * 32.0f, cy = 40;
        arrow.vertices = {{cx, cy - 12, lanes[lane], 0, 0}, {cx + 12, cy + 10, lanes[lane], 0, 0},
                          {cx - 12, cy + 10, lanes[lane], 0, 0}};
        arrow.indices = {0, 1, 2};
        list.items.push_back(arrow);
    }
    list.items.push_back(Disc(45, 110, 28, gold));
    list.items.push_back(Disc(80, 120, 30, Color{60, 120, 230, 140}));  // half see-through over the gold
    // A 4x4 checker texture stretched over a square.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            bool on = (x + y) % 2 == 0;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(on ? 255 : 30), static_cast<unsigned char>(on ? 255 : 30),
                                         static_cast<unsigned char>(on ? 255 : 30), 255});
        }
    auto checker = renderer.CreateTexture(4, 4, pixels.data());
    auto textured = Quad(95, 150, 32, 32, Color{}, Color{}, Color{}, Color{});
    textured.texture = checker;
    list.items.push_back(textured);
    list.items.emplace_back(std::in_place_type<DrawText>, DrawText{"Arrow Duel", engine::Rect{0, 60, 135, 24}, 18, Color{255, 255, 255, 255}, TextAlign::Center, true});
    list.items.emplace_back(std::in_place_type<DrawText>, DrawText{"left", engine::Rect{4, 200, 127, 16}, 12, gold, TextAlign::Left, false});
    list.items.emplace_back(std::in_place_type<DrawText>, DrawText{"right", engine::Rect{4, 200, 127, 16}, 12, green, TextAlign::Right, false});
    list.items.emplace_back(std::in_place_type<DrawText>, DrawText{"two\nlines", engine::Rect{4, 150, 80, 30}, 11, Color{255, 255, 255, 200}, TextAlign::Center, false});
    return list;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Picture FromSurface(SDL_Surface* surface) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    Picture p{converted->w, converted->h, {}};
    for (int y = 0; y < converted->h; ++y) {
        auto* row = static_cast<unsigned char*>(converted->pixels) + y * converted->pitch;
        p.rgba.insert(p.rgba.end(), row, row + converted->w * 4);
    }
    SDL_FreeSurface(converted);
    return p;
}

// Draws `list` with a software renderer into a surface of the given size.
Picture Render(int width, int height, const std::function<DrawList(platform::Renderer&)>& make, LinesLog* log = nullptr) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(target);
    Picture picture;
    {
        sdl::SdlRenderer renderer(sdlRenderer, log);
        DrawList list = make(renderer);
        renderer.Draw(list);
        SDL_Surface* read = renderer.ReadPixels();
        picture = FromSurface(read);
        SDL_FreeSurface(read);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(target);
    return picture;
}

TEST(SdlRenderer, FindsTheDejaVuFonts) {
    auto fonts = sdl::FindFontFiles();
    ASSERT_FALSE(fonts.regular.empty()) << "install fonts-dejavu-core";
    EXPECT_NE(fonts.regular.find("DejaVuSans"), std::string::npos) << fonts.regular;
    EXPECT_NE(fonts.bold.find("Bold"), std::string::npos) << fonts.bold;
}

TEST(SdlRenderer, SameListGivesTheSamePixelsAndMatchesTheGolden) {
    LinesLog log;
    Picture first = Render(135, 240, SampleList, &log);
    Picture second = Render(135, 240, SampleList);
    ASSERT_EQ(first.rgba.size(), 135u * 240u * 4u);
    EXPECT_EQ(first.rgba, second.rgba) << "two runs drew different pixels";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    // Something of each kind was drawn: text is white on the dark clear colour,
    // the gold disc is gold.
    auto at = [&](int x, int y) { return &first.rgba[static_cast<size_t>((y * 135 + x) * 4)]; };
    EXPECT_EQ(at(30, 110)[0], 240);
    EXPECT_EQ(at(30, 110)[1], 200);
    int bright = 0;
    for (int y = 60; y < 84; ++y)
        for (int x = 0; x < 135; ++x) bright += at(x, y)[0] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(bright, 40) << "the title text is missing";

    std::filesystem::path golden = std::filesystem::path(ARROWDUEL_GOLDEN_DIR) / "drawlist.png";
    const char* update = std::getenv("ARROWDUEL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(first.rgba.data(), 135, 240, 32, 135 * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(out, golden.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(out);
    }
    SDL_Surface* loaded = IMG_Load(golden.c_str());
    ASSERT_NE(loaded, nullptr) << "no golden picture at " << golden << " (run with ARROWDUEL_UPDATE_GOLDEN=1)";
    Picture expected = FromSurface(loaded);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(expected.width, first.width);
    ASSERT_EQ(expected.height, first.height);
    // A small tolerance for font rasteriser updates: few pixels may differ,
    // and none by much on average.
    long total = 0;
    int farOff = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) {
        int d = std::abs(int(first.rgba[i]) - int(expected.rgba[i]));
        total += d;
        farOff += d > 48;
    }
    double mean = double(total) / double(first.rgba.size());
    EXPECT_LT(mean, 0.5) << "mean channel difference from the golden";
    EXPECT_LT(farOff, 200) << "channels far from the golden";
}

TEST(SdlRenderer, AWiderOutputLetterboxesTheGameArea) {
    Picture plain = Render(135, 240, SampleList);
    Picture boxed = Render(270, 240, SampleList);
    ASSERT_EQ(boxed.width, 270);
    // The game keeps its shape in the middle, with black bars either side.
    int barWidth = (270 - 135) / 2;
    for (int y = 0; y < 240; y += 7) {
        const unsigned char* left = &boxed.rgba[static_cast<size_t>((y * 270 + 3) * 4)];
        const unsigned char* right = &boxed.rgba[static_cast<size_t>((y * 270 + 266) * 4)];
        EXPECT_EQ(left[0] + left[1] + left[2], 0) << "row " << y;
        EXPECT_EQ(right[0] + right[1] + right[2], 0) << "row " << y;
    }
    int differing = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 135; ++x)
            for (int c = 0; c < 3; ++c)
                differing += std::abs(int(plain.rgba[static_cast<size_t>((y * 135 + x) * 4 + c)]) -
                                      int(boxed.rgba[static_cast<size_t>((y * 270 + x + barWidth) * 4 + c)])) > 8;
    EXPECT_LT(differing, 135 * 240 / 100);
}

TEST(SdlRenderer, PicturesLoadFromPngAndMissingOnesLogOneLine) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "arrowduel-picture-test.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(target);
    {
        LinesLog log;
        sdl::SdlRenderer renderer(sdlRenderer, &log);
        auto texture = renderer.LoadTexture(file.string());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 7);
        EXPECT_EQ(texture->Height(), 5);
        EXPECT_EQ(renderer.LoadTexture("/no/such/picture.png"), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("/no/such/picture.png"), std::string::npos);
        EXPECT_EQ(renderer.CreateTexture(0, 4, nullptr), nullptr);

        // A BMP header saved as .png, claiming 16384 x 1 073 741 824 pixels:
        // refused from its header, never handed to the decoder.
        const std::filesystem::path bmp = std::filesystem::temp_directory_path() / "arrowduel-picture-bmp.png";
        {
            std::ofstream out(bmp, std::ios::binary);
            auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
            auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
            out.write("BM", 2); u32(70); u32(0); u32(54);
            u32(40); u32(16384); u32(1u << 30); u16(1); u16(32); u32(0); u32(0); u32(2835); u32(2835); u32(0); u32(0);
            u32(0xffffffffu); u32(0xffffffffu); u32(0xffffffffu); u32(0xffffffffu);
        }
        EXPECT_EQ(renderer.LoadTexture(bmp.string()), nullptr);
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[1].find("not a PNG or JPEG picture"), std::string::npos) << log.lines[1];
        std::filesystem::remove(bmp);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(target);
    std::filesystem::remove(file);
}

TEST(SdlRenderer, AHugeTextIsCutBeforeTheFontLibraryLaysItOut) {
    // Ten megabytes in one label overflowed the font library's stack; cut,
    // it draws like any long label.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 135, 240, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(target);
    {
        LinesLog log;
        sdl::SdlRenderer renderer(sdlRenderer, &log);
        DrawList list;
        list.width = 135;
        list.height = 240;
        for (const std::string& text : {std::string(10u << 20, 'W'), std::string("\n") + std::string(1u << 20, 'a')})
            list.items.emplace_back(std::in_place_type<DrawText>,
                                    DrawText{text, engine::Rect{0, 0, 135, 240}, 18, Color{255, 255, 255, 255},
                                             TextAlign::Left, false});
        renderer.Present(list);
        EXPECT_TRUE(log.lines.empty());
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(target);
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(SdlRenderer, EveryTextStaysInItsBoxShrunkThenCut) {
    // Three rows of 40 pixels; the middle one holds a name far too long for
    // it. Nothing may be drawn in the rows above and below.
    auto rows = [](const std::string& name, float pixelSize) {
        return [name, pixelSize](platform::Renderer&) {
            DrawList list;
            list.width = 135;
            list.height = 240;
            list.clear = Color{0, 0, 0, 255};
            list.items.emplace_back(std::in_place_type<DrawText>,
                                    DrawText{name, engine::Rect{10, 100, 115, 40}, pixelSize,
                                             Color{255, 255, 255, 255}, TextAlign::Left, false});
            return list;
        };
    };
    struct Case {
        const char* what;
        std::string name;
        float pixelSize;
    };
    const Case cases[] = {
        {"a million characters", std::string(1000000, 'W'), 24},
        {"a long name of words", "The Longest Song Name Anyone Ever Gave A Song In This Game", 24},
        {"a name a little too wide", "Chrome Horizon Remix", 24},
        {"characters of two bytes", Repeat("\xC3\xA9", 3000), 24},  // "é" over and over
    };
    for (const Case& c : cases) {
        Picture p = Render(135, 240, rows(c.name, c.pixelSize));
        int inside = 0, outside = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 135; ++x) {
                const bool lit = p.rgba[static_cast<size_t>((y * 135 + x) * 4)] > 40;
                const bool inBox = x >= 10 && x < 125 && y >= 100 && y < 140;
                (inBox ? inside : outside) += lit;
            }
        EXPECT_GT(inside, 50) << c.what << ": the name is drawn";
        EXPECT_EQ(outside, 0) << c.what << ": drawn over its neighbours";
    }
}

}  // namespace

// ---- Pictures drawn once ------------------------------------------------------------------

// A software renderer into a surface, kept over several frames.
class SoftwareTarget {
public:
    SoftwareTarget(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)),
          renderer_(std::make_unique<sdl::SdlRenderer>(sdl_)) {}
    ~SoftwareTarget() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    sdl::SdlRenderer& renderer() { return *renderer_; }
    Picture Draw(const DrawList& list) {
        renderer_->Draw(list);
        SDL_Surface* read = renderer_->ReadPixels();
        Picture p = FromSurface(read);
        SDL_FreeSurface(read);
        return p;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
};

// A picture of the kinds of shape the game's art has, in its own units
// (y up, about 40 across): an opaque square, a half-clear disc hanging out
// of it over nothing, and a thin sliver.
std::shared_ptr<platform::Art> SamplePicture() {
    auto art = std::make_shared<platform::Art>();
    auto add = [&](std::vector<std::pair<float, float>> points, Color c) {
        const int base = static_cast<int>(art->vertices.size());
        for (auto [x, y] : points) art->vertices.push_back({x, y, c, 0, 0});
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) art->indices.insert(art->indices.end(), {base, base + i, base + i + 1});
    };
    add({{-20, -20}, {10, -20}, {10, 10}, {-20, 10}}, Color{200, 60, 40, 255});
    std::vector<std::pair<float, float>> disc;
    for (int i = 0; i < 20; ++i) disc.push_back({8 + 12 * std::cos(i * 0.31416f), 8 + 12 * std::sin(i * 0.31416f)});
    add(disc, Color{40, 160, 230, 140});
    add({{-18, 14}, {18, 19}, {-18, 15.5f}}, Color{250, 240, 90, 255});
    return art;
}

// The picture put down at `place` with `tint`: one quad of the list.
DrawGeometry ArtItem(std::shared_ptr<const platform::Art> art, platform::ArtPlace place, Color tint) {
    DrawGeometry g;
    const float xs[4] = {-20, 20, 20, -20}, ys[4] = {-20, -20, 20, 20};
    for (int i = 0; i < 4; ++i) {
        platform::Vertex corner = place.Map({xs[i], ys[i], tint, 0, 0});
        g.vertices.push_back(corner);
    }
    g.indices = {0, 1, 2, 0, 2, 3};
    g.art = std::move(art);
    g.place = place;
    return g;
}

DrawList OneItem(DrawGeometry item) {
    DrawList list;
    list.width = 135;
    list.height = 240;
    list.clear = Color{24, 26, 44, 255};
    list.items.push_back(std::move(item));
    return list;
}

// The same item drawn shape by shape, the long way.
DrawList ShapeByShape(const DrawList& list) {
    DrawList out = list;
    for (auto& item : out.items)
        if (auto* g = std::get_if<DrawGeometry>(&item); g && g->art) {
            DrawGeometry plain;
            platform::ArtTriangles(*g, plain.vertices);
            plain.indices = g->art->indices;
            *g = std::move(plain);
        }
    return out;
}

int LargestDifference(const Picture& a, const Picture& b) {
    int most = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

TEST(SdlRendererArt, APictureCopiedFromItsTextureShowsThePixelsOfItsShapes) {
    struct Case {
        const char* what;
        platform::ArtPlace place;
        Color tint;
        int most;  // levels of rounding: half-clear colours over nothing are
                   // kept as plain colours with their cover, and a tint adds one
    };
    const Case cases[] = {
        {"still, between pixels", {1.5f, 0, 0, -1.5f, 60.3f, 120.7f}, Color{}, 1},
        {"cut by the screen's top and left edges", {2, 0, 0, -2, 10.25f, 14.6f}, Color{}, 1},
        {"cut by the right and bottom edges", {2, 0, 0, -2, 125.4f, 230.2f}, Color{}, 1},
        {"tinted", {1, 0, 0, -1, 70, 100.5f}, Color{120, 255, 200, 255}, 2},
        {"turned and mirrored", {-0.9f, 1.1f, 1.1f, 0.9f, 66.6f, 130.1f}, Color{}, 1},
    };
    const auto art = SamplePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list = OneItem(ArtItem(art, c.place, c.tint));
        SoftwareTarget cached(135, 240), direct(135, 240);
        cached.Draw(list);  // a picture that stands still gets its texture
        const Picture fromTexture = cached.Draw(list);
        EXPECT_EQ(cached.renderer().ArtStats().copied, 1) << "drawn from a texture";
        const Picture fromShapes = direct.Draw(ShapeByShape(list));
        EXPECT_LE(LargestDifference(fromTexture, fromShapes), c.most);
    }
}

// A picture falling steadily for `frames` frames from `place`.
void Fall(sdl::SdlRenderer& renderer, const std::shared_ptr<platform::Art>& art, platform::ArtPlace place, int frames,
          long copiedEachFrame) {
    for (int frame = 0; frame < frames; ++frame) {
        place.ty = 20 + static_cast<float>(frame) * 0.913f;
        renderer.Draw(OneItem(ArtItem(art, place, Color{})));
        EXPECT_EQ(renderer.ArtStats().copied, copiedEachFrame) << "frame " << frame;
    }
}

TEST(SdlRendererArt, TexturesAreMadeOncePerSizeAndKeptWhileInUse) {
    const auto art = SamplePicture();
    SoftwareTarget target(135, 240);
    sdl::SdlRenderer& renderer = target.renderer();
    const platform::ArtPlace still{1, 0, 0, -1, 60.5f, 100.25f};
    for (int frame = 0; frame < 5; ++frame) renderer.Draw(OneItem(ArtItem(art, still, Color{})));
    EXPECT_EQ(renderer.ArtStats().made, 1) << "a picture standing still";

    // Moved by whole pixels: the same texture.
    platform::ArtPlace moved = still;
    moved.tx += 7, moved.ty -= 3;
    renderer.Draw(OneItem(ArtItem(art, moved, Color{})));
    EXPECT_EQ(renderer.ArtStats().copied, 1);
    EXPECT_EQ(renderer.ArtStats().made, 1);
    // Falling, on the software renderer: shape by shape, at its exact places.
    Fall(renderer, art, still, 40, 0);
    EXPECT_EQ(renderer.ArtStats().made, 1);

    // Not drawn for a while, its textures go.
    DrawList empty = OneItem(ArtItem(art, still, Color{}));
    empty.items.clear();
    for (int frame = 0; frame < 130; ++frame) renderer.Draw(empty);
    EXPECT_EQ(renderer.ArtStats().textures, 0u);
    EXPECT_EQ(renderer.ArtStats().bytes, 0u);
}

TEST(SdlRendererArt, AMovingOrPulsingPictureComesFromAFewTexturesWhereNearIsGoodEnough) {
    const auto art = SamplePicture();
    SoftwareTarget target(135, 240);
    sdl::SdlRenderer& renderer = target.renderer();
    renderer.SetArtExactOnly(false);  // as on a GL renderer
    // Sub-pixel places within a step of one another share a texture.
    Fall(renderer, art, {1, 0, 0, -1, 60.5f, 0}, 200, 1);
    EXPECT_LE(renderer.ArtStats().made, 33) << "one texture per thirty-second of a pixel at most";

    // Pulsing: after a few sizes it is drawn from the nearest one, sized.
    const long before = renderer.ArtStats().made;
    for (int frame = 0; frame < 120; ++frame) {
        const float k = 1 + 0.06f * std::sin(static_cast<float>(frame) * 0.2f);
        renderer.Draw(OneItem(ArtItem(art, {k, 0, 0, -k, 60.5f, 100.25f}, Color{})));
        EXPECT_EQ(renderer.ArtStats().copied, 1);
    }
    EXPECT_LE(renderer.ArtStats().made - before, 5);
}

TEST(SdlRendererArt, APictureOffTheScreenOrFullyClearDrawsNothing) {
    const auto art = SamplePicture();
    SoftwareTarget target(135, 240);
    const Picture blank = target.Draw(OneItem(ArtItem(art, {1, 0, 0, -1, -300, 100}, Color{})));
    EXPECT_EQ(target.renderer().ArtStats().made, 0) << "no texture for a picture nobody sees";
    SoftwareTarget plain(135, 240);
    DrawList nothing = OneItem(ArtItem(art, {1, 0, 0, -1, -300, 100}, Color{}));
    nothing.items.clear();
    EXPECT_EQ(LargestDifference(blank, plain.Draw(nothing)), 0);
}

// ---- What an opaque picture hides ---------------------------------------------------------

// A panel of the kind menus have: an opaque octagon (corners cut), big and
// simple, `width` by `height` pixels at scale 1.
std::shared_ptr<platform::Art> PanelPicture(float width, float height, float cut) {
    auto art = std::make_shared<platform::Art>();
    const float x = width / 2, y = height / 2;
    const std::pair<float, float> points[8] = {{-x + cut, -y}, {x - cut, -y}, {x, -y + cut}, {x, y - cut},
                                               {x - cut, y},   {-x + cut, y}, {-x, y - cut}, {-x, -y + cut}};
    for (auto [px, py] : points) art->vertices.push_back({px, py, Color{70, 40, 160, 255}, 0, 0});
    for (int i = 1; i + 1 < 8; ++i) art->indices.insert(art->indices.end(), {0, i, i + 1});
    return art;
}

DrawGeometry PanelItem(std::shared_ptr<const platform::Art> art, float width, float height, platform::ArtPlace place,
                       Color tint) {
    DrawGeometry g = ArtItem(std::move(art), place, tint);
    const float xs[4] = {-width / 2, width / 2, width / 2, -width / 2}, ys[4] = {-height / 2, -height / 2, height / 2, height / 2};
    for (int i = 0; i < 4; ++i) g.vertices[static_cast<size_t>(i)] = place.Map({xs[i], ys[i], tint, 0, 0});
    return g;
}

TEST(SdlRendererArt, WhatAnOpaqueItemHidesIsNotFilledAndThePixelsStayTheSame) {
    const auto art = SamplePicture();
    const auto panel = PanelPicture(120, 150, 14);
    struct Case {
        const char* what;
        Color panelTint;
        float secondFrameShift;  // the panel's move between the frames (pixels)
        bool plainRectangleOnTop;
        long hidden, drawnAround;  // in the second frame
    };
    const Case cases[] = {
        {"under an opaque panel", Color{}, 0, false, 1, 3},
        {"under a faded panel: all drawn", Color{255, 255, 255, 200}, 0, false, 0, 0},
        {"the panel just moved half a pixel: its opaque part is not known there yet", Color{}, 0.5f, false, 0, 0},
        {"under a plain opaque rectangle", Color{}, 0, true, 2, 3},
    };
    // At the game's own size, and on an output 1.4 times as large (whose
    // strips round the hidden part in its own pixels).
    const std::pair<int, int> outputs[] = {{135, 240}, {189, 336}};
    for (auto [width, height] : outputs)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(width);
        auto make = [&](float shift) {
            DrawList list = OneItem(Quad(0, 0, 135, 240, Color{200, 30, 90, 120}, Color{200, 30, 90, 120},
                                         Color{30, 200, 90, 120}, Color{30, 200, 90, 120}));  // a dimmed screen
            list.items.push_back(ArtItem(art, {1, 0, 0, -1, 67.5f, 120.25f}, Color{}));  // wholly under the panel
            list.items.push_back(ArtItem(art, {1, 0, 0, -1, 12.5f, 60.5f}, Color{}));    // half under its edge
            list.items.emplace_back(std::in_place_type<DrawText>,
                                    DrawText{"under", engine::Rect{20, 200, 95, 20}, 14, Color{255, 255, 255, 255}});
            list.items.push_back(Disc(67, 200, 30, Color{240, 200, 60, 160}));  // triangles round the panel's foot
            list.items.push_back(PanelItem(panel, 120, 150, {1, 0, 0, -1, 67.5f + shift, 120.5f}, c.panelTint));
            if (c.plainRectangleOnTop)
                list.items.push_back(Quad(0, 100, 135, 140, Color{10, 90, 40, 255}, Color{10, 90, 40, 255},
                                          Color{10, 90, 40, 255}, Color{10, 90, 40, 255}));
            return list;
        };
        SoftwareTarget target(width, height);
        for (int frame = 0; frame < 2; ++frame) target.Draw(make(0));  // the panel stands still: its texture
        const Picture drawn = target.Draw(make(c.secondFrameShift));
        EXPECT_EQ(target.renderer().ArtStats().hidden, c.hidden);
        EXPECT_EQ(target.renderer().ArtStats().drawnAround, c.drawnAround);

        // The same list with nothing known to be opaque: the pictures as
        // their shapes, a plain rectangle as its two halves.
        DrawList plain = ShapeByShape(make(c.secondFrameShift));
        if (c.plainRectangleOnTop) {
            DrawGeometry top = std::get<DrawGeometry>(plain.items.back()), half = top;
            plain.items.pop_back();
            top.indices = {0, 1, 2};
            half.indices = {0, 2, 3};
            plain.items.push_back(top);
            plain.items.push_back(half);
        }
        SoftwareTarget reference(width, height);
        reference.Draw(plain);
        // A level at most: the small pictures' own rounding from their textures.
        EXPECT_LE(LargestDifference(drawn, reference.Draw(plain)), 1);
    }
}

// A convex shape drawn round an opaque panel may be sent as other
// triangles of its corners: only when its own triangles tile exactly that
// shape in one opaque colour, and the new ones tile it too.
TEST(SdlRendererArt, OnlyAFlatConvexShapeIsSentAsBandsAndTheBandsTileIt) {
    // A rounded frame like a menu panel's: corners in turn, clockwise.
    std::vector<Vertex> frame;
    const Color violet{110, 90, 240, 255};
    const float cx[4] = {472, 68, 68, 472}, cy[4] = {732, 732, 228, 228};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 6; ++step) {
            const float t = 1.5707963f * static_cast<float>(corner + step / 6.0f);
            frame.push_back({cx[corner] + 28 * std::cos(t), cy[corner] + 28 * std::sin(t), violet, 0, 0});
        }
    const int n = static_cast<int>(frame.size());
    auto fanFrom = [&](int apex) {
        std::vector<int> fan;
        for (int k = 1; k + 1 < n; ++k) fan.insert(fan.end(), {apex, (apex + k) % n, (apex + k + 1) % n});
        return fan;
    };
    std::vector<Vertex> faded = frame, twoColours = frame, dented = frame;
    for (Vertex& v : faded) v.color.a = 200;
    twoColours[5].color = Color{255, 255, 255, 255};
    dented[10].x = 300, dented[10].y = 480;  // a corner pulled into the middle
    std::vector<int> gap = fanFrom(0);
    gap.resize(gap.size() - 3);
    gap.insert(gap.end(), {0, 1, 2});  // one triangle twice, one missing
    DrawGeometry disc = Disc(67, 200, 30, violet);  // a fan from its centre
    struct Case {
        const char* what;
        const std::vector<Vertex>& vertices;
        std::vector<int> indices;
        bool banded;
    };
    const Case cases[] = {
        {"a fan from the first corner", frame, fanFrom(0), true},
        {"a fan from the last corner", frame, fanFrom(n - 1), true},
        {"a fan from a corner in between", frame, fanFrom(13), true},
        {"faded", faded, fanFrom(0), false},
        {"of two colours", twoColours, fanFrom(0), false},
        {"not convex", dented, fanFrom(0), false},
        {"its triangles leave a gap", frame, gap, false},
        {"a disc's fan from its centre", disc.vertices, disc.indices, false},
    };
    auto area = [](const Vertex& p, const Vertex& q, const Vertex& r) {
        return std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(sdl::SdlRenderer::FlatConvexFan(c.vertices, c.indices), c.banded);
        if (!c.banded) continue;
        std::vector<int> bands;
        sdl::SdlRenderer::SweepIndices(c.vertices, bands);
        ASSERT_EQ(bands.size(), c.indices.size());
        double given = 0, banded = 0;
        for (size_t i = 0; i < bands.size(); i += 3) {
            for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(bands[i + k] >= 0 && bands[i + k] < n);
            banded += area(c.vertices[size_t(bands[i])], c.vertices[size_t(bands[i + 1])], c.vertices[size_t(bands[i + 2])]);
            given += area(c.vertices[size_t(c.indices[i])], c.vertices[size_t(c.indices[i + 1])],
                          c.vertices[size_t(c.indices[i + 2])]);
        }
        EXPECT_NEAR(banded, given, 1e-3 * given);
        EXPECT_TRUE(sdl::SdlRenderer::FlatConvexFan(c.vertices, bands)) << "the bands tile the same shape";
    }
}

// ---- Outputs of other sizes ---------------------------------------------------------------

TEST(SdlRendererArt, OnAScaledOutputPicturesComeFromTexturesAtItsOwnScale) {
    struct Case {
        const char* what;
        int width, height;  // of the output, for the game's 135x240
    };
    const Case cases[] = {{"twice the size", 270, 480}, {"1.4 times", 189, 336}, {"smaller", 108, 192},
                          {"wider: letterboxed", 400, 336}};
    const auto art = SamplePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list = OneItem(ArtItem(art, {1.5f, 0, 0, -1.5f, 60.3f, 120.7f}, Color{}));
        list.items.push_back(ArtItem(art, {-0.9f, 1.1f, 1.1f, 0.9f, 10.6f, 30.1f}, Color{}));  // cut by the edge
        SoftwareTarget cached(c.width, c.height), direct(c.width, c.height);
        cached.Draw(list);
        const Picture fromTextures = cached.Draw(list);
        EXPECT_EQ(cached.renderer().ArtStats().copied, 2);
        const Picture fromShapes = direct.Draw(ShapeByShape(list));
        ASSERT_EQ(fromTextures.rgba.size(), fromShapes.rgba.size());
        // As at the game's own size: a level of rounding of the half-clear disc.
        EXPECT_LE(LargestDifference(fromTextures, fromShapes), 1);
        // Textures at the output's scale: twice the size has four times the pixels.
        if (c.width == 270) {
            SoftwareTarget game(135, 240);
            game.Draw(list);
            game.Draw(list);
            EXPECT_GE(cached.renderer().ArtStats().bytes, 3 * game.renderer().ArtStats().bytes);
        }
    }
}

TEST(SdlRendererArt, APictureShownStillAndPulsingAtOnceGetsItsOwnTextureWhereItIsStill) {
    struct Case {
        const char* what;
        int width, height;  // of the output, for the game's 135x240
        int resizeAt;       // the output takes this size from this frame on (0: from the start)
    };
    const Case cases[] = {{"at the game's size", 135, 240, 0}, {"the window made larger while it pulses", 270, 480, 20}};
    const auto art = SamplePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = [&](int n) {
            const float k = 1.2f + 0.1f * std::sin(static_cast<float>(n) * 0.3f);
            DrawList list = OneItem(ArtItem(art, {k, 0, 0, -k, 40.5f, 60.25f}, Color{}));  // pulsing
            list.items.push_back(ArtItem(art, {1.5f, 0, 0, -1.5f, 80.5f, 180.25f}, Color{}));  // still
            return list;
        };
        auto still = [&] {
            DrawList list = frame(0);
            list.items.erase(list.items.begin());
            return list;
        };
        // Before the window grows, the game's picture fills it at one
        // output pixel per pixel: a list the output's size.
        SoftwareTarget target(c.width, c.height);
        target.renderer().SetArtExactOnly(false);  // as on a GL renderer
        Picture both;
        for (int n = 0; n < 60; ++n) {
            DrawList list = frame(n);
            if (n < c.resizeAt) list.width = c.width, list.height = c.height;
            both = target.Draw(list);
        }
        SoftwareTarget direct(c.width, c.height);
        const Picture alone = direct.Draw(ShapeByShape(still()));
        // The still one's half of the screen, drawn from a texture of its
        // own size: its shapes' pixels within a level.
        int most = 0;
        for (int y = both.height / 2; y < both.height; ++y)
            for (int x = 0; x < both.width * 4; ++x) {
                const size_t i = static_cast<size_t>(y * both.width * 4 + x);
                most = std::max(most, std::abs(int(both.rgba[i]) - int(alone.rgba[i])));
            }
        EXPECT_LE(most, 1);
    }
}
