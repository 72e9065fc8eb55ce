#pragma once
// What a backend draws: a list of coloured (optionally textured) triangles and
// text boxes in screen pixels, origin at the top-left, y growing downwards,
// in the order given. The engine builds the list; a backend only draws it.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Math.h"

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
