#pragma once
// Pictures: vector shapes or part of a texture, and the triangles a
// picture's shapes are drawn with (see Render.h for what draws them).
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "platform/Renderer.h"

namespace engine {

// One filled shape of a vector picture, in the picture's own units (the
// object's scale turns them into world units; pictures are usually drawn
// around the origin, one or two units across).
struct Shape {
    enum class Kind { Polygon, Ellipse, Rect, RoundRect };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // Polygon: convex or simple, counter-clockwise
    Vec2 center;               // Ellipse, Rect, RoundRect
    Vec2 size{1, 1};           // full width and height
    float cornerRadius = 0;    // RoundRect
    float rotation = 0;        // degrees, about center (Ellipse, Rect, RoundRect)
    Color color;
};

// The outline of a shape in picture units, counter-clockwise, with ellipses
// as that many straight sides (rounded corners take six each).
std::vector<Vec2> ShapeOutline(const Shape& s, int ellipseSegments = 32);
// The area a polygon encloses: positive when it runs counter-clockwise.
float SignedArea(const std::vector<Vec2>& points);

// A vector picture ready to draw: every shape's outline and triangles, and
// the bounding box, in picture units. Made once per picture.
struct SpriteMesh {
    std::vector<Vec2> points;  // the outlines of all shapes, one after another
    std::vector<int> indices;  // triangles, three indices into points each
    struct Run {
        std::size_t end;  // points up to here (from the previous run's end) ...
        Color color;      // ... have this shape's colour
    };
    std::vector<Run> runs;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds (all 0 without points)
    // The same triangles with their colours, as the draw list hands them
    // over: a picture is one quad of the list that points here.
    std::shared_ptr<const platform::Art> art;
};

// Holds a picture's mesh once made. A copy of a picture starts without one
// (its shapes may be changed before it is drawn).
class SpriteMeshCache {
public:
    SpriteMeshCache() = default;
    SpriteMeshCache(const SpriteMeshCache&) {}
    SpriteMeshCache& operator=(const SpriteMeshCache&) {
        mesh_.reset();
        return *this;
    }

private:
    friend struct Sprite;
    std::shared_ptr<const SpriteMesh> mesh_;
    const void* shapesData_ = nullptr;  // the shape list the mesh was made from
    std::size_t shapesCount_ = 0;
};

// A picture: either a list of shapes drawn in order, or a rectangle of a
// texture with a pivot and a pixels-per-unit value. A vector picture's shapes
// are made before it is first drawn or measured and stay as they are; its
// outlines and triangles are worked out once, then (a new list of shapes
// put in its place makes them anew).
struct Sprite {
    std::string name;
    std::vector<Shape> shapes;
    std::shared_ptr<platform::Texture> texture;
    Rect textureRect;        // pixels of the texture, y from the top
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the rectangle, from the lower-left
    float pixelsPerUnit = 100;

    // A sprite made from a rectangle of a texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<platform::Texture> texture, Rect rect,
                                               Vec2 pivot, float pixelsPerUnit);
    // Width and height in picture units (shapes: their bounding box).
    Vec2 Size() const;
    // The outlines, triangles and bounds of the shapes (made on first use).
    const SpriteMesh& Mesh() const;

private:
    mutable SpriteMeshCache meshCache_;
};

}  // namespace engine
