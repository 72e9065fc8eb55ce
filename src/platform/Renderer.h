#pragma once
// What a backend draws: a list of coloured (optionally textured) triangles and
// text boxes in screen pixels, origin at the top-left, y growing downwards,
// in the order given. The engine builds the list; a backend only draws it.
#include <cstddef>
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

struct DrawGeometry {
    std::shared_ptr<Texture> texture;  // may be null: flat colours
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // triangles
};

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
