#pragma once
// What a backend draws: a list of coloured (optionally textured) triangles,
// pictures that do not change (drawn as one quad each) and text boxes in
// screen pixels, origin at the top-left, y growing downwards, in the order
// given. The engine builds the list; a backend only draws it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Math.h"

namespace platform {

class Texture {
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

struct Vertex {
    float x = 0, y = 0;  // pixels, top-left origin
    engine::Color color;
    float u = 0, v = 0;  // texture coordinates 0..1 (ignored without a texture)
};

// A vector picture's triangles in its own units, made once per picture and
// never changed: vertex colours are the shapes' own, texture coordinates
// unused. A renderer may draw it straight from its triangles or from a
// texture it made of it, once per size and turn on screen.
struct Art {
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // triangles
};

// Where a picture lands: picture units to screen pixels,
// x' = a x + b y + tx, y' = c x + d y + ty.
struct ArtPlace {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vertex Map(const Vertex& v) const { return {a * v.x + b * v.y + tx, c * v.x + d * v.y + ty, v.color, v.u, v.v}; }
};

// A colour times a tint, channel by channel, rounded.
inline engine::Color Tinted(engine::Color c, engine::Color tint) {
    auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
    return {m(c.r, tint.r), m(c.g, tint.g), m(c.b, tint.b), m(c.a, tint.a)};
}

struct DrawGeometry {
    std::shared_ptr<Texture> texture;  // may be null: flat colours
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // triangles
    // Set: the item is this picture put down at `place`, tinted by the
    // colour of `vertices`, which then are the four corners of the
    // picture's bounds (counter-clockwise from its lower-left, texture
    // coordinates across them) and `indices` its two triangles.
    std::shared_ptr<const Art> art;
    ArtPlace place;
};

// The triangles of an art item in screen pixels, tinted: the picture drawn
// the long way, shape by shape (what the quad stands for).
inline void ArtTriangles(const DrawGeometry& item, std::vector<Vertex>& out) {
    out.clear();
    if (!item.art) return;
    const engine::Color tint = item.vertices.empty() ? engine::Color{} : item.vertices[0].color;
    out.reserve(item.art->vertices.size());
    for (const Vertex& v : item.art->vertices) {
        Vertex p = item.place.Map(v);
        p.color = Tinted(v.color, tint);
        out.push_back(p);
    }
}

enum class TextAlign { Left, Center, Right };

// The most text one label is drawn with: far more than a screen shows, little
// enough that the font library lays it out within a frame.
inline constexpr std::size_t kMaxDrawnTextBytes = 1024;

// The text cut to at most kMaxDrawnTextBytes, at a character boundary, with
// "..." in place of what was cut.
inline std::string CapDrawnText(std::string_view text) {
    if (text.size() <= kMaxDrawnTextBytes) return std::string(text);
    std::size_t end = kMaxDrawnTextBytes - 3;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return std::string(text.substr(0, end)) + "...";
}

struct DrawText {
    std::string text;          // UTF-8
    engine::Rect box;          // pixels, top-left origin (x, y = top-left corner)
    float pixelSize = 24;      // font size in pixels
    engine::Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

struct DrawList {
    int width = 0, height = 0;  // the logical screen in pixels
    engine::Color clear{0, 0, 0, 255};
    std::vector<std::variant<DrawGeometry, DrawText>> items;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // A picture file (PNG or JPEG). Null when it cannot be read.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& filePath) = 0;
    // RGBA8 pixels, row by row from the top.
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height, const unsigned char* rgba) = 0;
    virtual void Present(const DrawList& list) = 0;
};

}  // namespace platform
