/*
 * Builds pictures as lists of coloured vector shapes. Small makers produce single polygons,
 * ellipses, boxes and strokes; other functions take whole lists and return changed copies or
 * append to one, so calls can be chained before MakeSprite() wraps the result. Text is drawn from
 * a built-in stroke font, each line becoming a rounded bar. Polygons made by Poly() have their
 * winding normalised, and mirroring restores it.
 */
#include "content/Art.h"

#include <algorithm>
#include <cmath>

namespace content::art {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kClippedEllipseSides = 48;  // an ellipse is cut as a polygon of this many sides

// Turns about the origin, anticlockwise with y up: (1, 0) by 90 degrees becomes (0, 1).
Vec2 Turn(Vec2 p, float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Glyphs on a grid 4 wide and 6 tall (y up), as strokes between points.
struct Glyph {
    char c;
    float width;
    std::vector<std::pair<Vec2, Vec2>> strokes;
};

// The table is built on the first call and lives until the program ends, so the pointers
// FindGlyph() returns stay valid.
const std::vector<Glyph>& Font() {
    using S = std::pair<Vec2, Vec2>;
    static const std::vector<Glyph> font = {
        {'A', 4, {S{{0, 0}, {1.3f, 6}}, S{{1.3f, 6}, {2.7f, 6}}, S{{2.7f, 6}, {4, 0}}, S{{0.6f, 2.4f}, {3.4f, 2.4f}}}},
        {'B', 4, {S{{0, 0}, {0, 6}}, S{{0, 6}, {3, 6}}, S{{3, 6}, {3.6f, 5}}, S{{3.6f, 5}, {3, 3.2f}}, S{{0, 3.2f}, {3, 3.2f}},
                  S{{3, 3.2f}, {4, 1.8f}}, S{{4, 1.8f}, {3.2f, 0}}, S{{3.2f, 0}, {0, 0}}}},
        {'C', 4, {S{{4, 6}, {1, 6}}, S{{1, 6}, {0, 4.8f}}, S{{0, 4.8f}, {0, 1.2f}}, S{{0, 1.2f}, {1, 0}}, S{{1, 0}, {4, 0}}}},
        {'D', 4, {S{{0, 0}, {0, 6}}, S{{0, 6}, {2.5f, 6}}, S{{2.5f, 6}, {4, 4.5f}}, S{{4, 4.5f}, {4, 1.5f}}, S{{4, 1.5f}, {2.5f, 0}},
                  S{{2.5f, 0}, {0, 0}}}},
        {'E', 3.6f, {S{{0, 0}, {0, 6}}, S{{0, 6}, {3.6f, 6}}, S{{0, 3.1f}, {3, 3.1f}}, S{{0, 0}, {3.6f, 0}}}},
        {'F', 3.6f, {S{{0, 0}, {0, 6}}, S{{0, 6}, {3.6f, 6}}, S{{0, 3.1f}, {3, 3.1f}}}},
        {'G', 4, {S{{4, 6}, {1, 6}}, S{{1, 6}, {0, 4.8f}}, S{{0, 4.8f}, {0, 1.2f}}, S{{0, 1.2f}, {1, 0}}, S{{1, 0}, {4, 0}},
                  S{{4, 0}, {4, 2.8f}}, S{{4, 2.8f}, {2.2f, 2.8f}}}},
        {'I', 1, {S{{0.5f, 0}, {0.5f, 6}}}},
        {'K', 4, {S{{0, 0}, {0, 6}}, S{{0, 2.6f}, {4, 6}}, S{{1.4f, 3.6f}, {4, 0}}}},
        {'L', 3.6f, {S{{0, 6}, {0, 0}}, S{{0, 0}, {3.6f, 0}}}},
        {'M', 4.6f, {S{{0, 0}, {0, 6}}, S{{0, 6}, {2.3f, 2.5f}}, S{{2.3f, 2.5f}, {4.6f, 6}}, S{{4.6f, 6}, {4.6f, 0}}}},
        {'N', 4, {S{{0, 0}, {0, 6}}, S{{0, 6}, {4, 0}}, S{{4, 0}, {4, 6}}}},
        {'O', 4, {S{{1, 0}, {0, 1.2f}}, S{{0, 1.2f}, {0, 4.8f}}, S{{0, 4.8f}, {1, 6}}, S{{1, 6}, {3, 6}}, S{{3, 6}, {4, 4.8f}},
                  S{{4, 4.8f}, {4, 1.2f}}, S{{4, 1.2f}, {3, 0}}, S{{3, 0}, {1, 0}}}},
        {'P', 4, {S{{0, 0}, {0, 6}}, S{{0, 6}, {3, 6}}, S{{3, 6}, {4, 5}}, S{{4, 5}, {4, 3.6f}}, S{{4, 3.6f}, {3, 2.6f}},
                  S{{3, 2.6f}, {0, 2.6f}}}},
        {'R', 4, {S{{0, 0}, {0, 6}}, S{{0, 6}, {3, 6}}, S{{3, 6}, {4, 5}}, S{{4, 5}, {4, 3.6f}}, S{{4, 3.6f}, {3, 2.6f}},
                  S{{3, 2.6f}, {0, 2.6f}}, S{{2, 2.6f}, {4, 0}}}},
        {'S', 4, {S{{4, 6}, {1, 6}}, S{{1, 6}, {0, 5}}, S{{0, 5}, {0, 4}}, S{{0, 4}, {1, 3}}, S{{1, 3}, {3, 3}}, S{{3, 3}, {4, 2}},
                  S{{4, 2}, {4, 1}}, S{{4, 1}, {3, 0}}, S{{3, 0}, {0, 0}}}},
        {'T', 4, {S{{0, 6}, {4, 6}}, S{{2, 6}, {2, 0}}}},
        {'U', 4, {S{{0, 6}, {0, 1.2f}}, S{{0, 1.2f}, {1, 0}}, S{{1, 0}, {3, 0}}, S{{3, 0}, {4, 1.2f}}, S{{4, 1.2f}, {4, 6}}}},
        {'W', 4.6f, {S{{0, 6}, {1, 0}}, S{{1, 0}, {2.3f, 3.5f}}, S{{2.3f, 3.5f}, {3.6f, 0}}, S{{3.6f, 0}, {4.6f, 6}}}},
        {'Y', 4, {S{{0, 6}, {2, 3}}, S{{4, 6}, {2, 3}}, S{{2, 3}, {2, 0}}}},
        {'0', 4, {S{{1, 0}, {0, 1.2f}}, S{{0, 1.2f}, {0, 4.8f}}, S{{0, 4.8f}, {1, 6}}, S{{1, 6}, {3, 6}}, S{{3, 6}, {4, 4.8f}},
                  S{{4, 4.8f}, {4, 1.2f}}, S{{4, 1.2f}, {3, 0}}, S{{3, 0}, {1, 0}}}},
        {'1', 2.4f, {S{{0, 4.6f}, {1.8f, 6}}, S{{1.8f, 6}, {1.8f, 0}}}},
        {'2', 4, {S{{0, 5}, {1, 6}}, S{{1, 6}, {3, 6}}, S{{3, 6}, {4, 5}}, S{{4, 5}, {4, 3.8f}}, S{{4, 3.8f}, {0, 0}}, S{{0, 0}, {4, 0}}}},
        {'3', 4, {S{{0, 6}, {4, 6}}, S{{4, 6}, {1.8f, 3.4f}}, S{{1.8f, 3.4f}, {3, 3.4f}}, S{{3, 3.4f}, {4, 2.3f}}, S{{4, 2.3f}, {4, 1}},
                  S{{4, 1}, {3, 0}}, S{{3, 0}, {0, 0}}}},
        {'4', 4, {S{{3, 0}, {3, 6}}, S{{3, 6}, {0, 1.8f}}, S{{0, 1.8f}, {4, 1.8f}}}},
        {'5', 4, {S{{4, 6}, {0, 6}}, S{{0, 6}, {0, 3.4f}}, S{{0, 3.4f}, {3, 3.4f}}, S{{3, 3.4f}, {4, 2.3f}}, S{{4, 2.3f}, {4, 1}},
                  S{{4, 1}, {3, 0}}, S{{3, 0}, {0, 0}}}},
        {'6', 4, {S{{3.6f, 6}, {1, 6}}, S{{1, 6}, {0, 4.8f}}, S{{0, 4.8f}, {0, 1}}, S{{0, 1}, {1, 0}}, S{{1, 0}, {3, 0}},
                  S{{3, 0}, {4, 1}}, S{{4, 1}, {4, 2.4f}}, S{{4, 2.4f}, {3, 3.4f}}, S{{3, 3.4f}, {0, 3.4f}}}},
        {'7', 4, {S{{0, 6}, {4, 6}}, S{{4, 6}, {1.4f, 0}}}},
        {'8', 4, {S{{1, 3.2f}, {3, 3.2f}}, S{{1, 3.2f}, {0, 4.2f}}, S{{0, 4.2f}, {0, 5.1f}}, S{{0, 5.1f}, {0.9f, 6}}, S{{0.9f, 6}, {3.1f, 6}},
                  S{{3.1f, 6}, {4, 5.1f}}, S{{4, 5.1f}, {4, 4.2f}}, S{{4, 4.2f}, {3, 3.2f}}, S{{1, 3.2f}, {0, 2.2f}},
                  S{{0, 2.2f}, {0, 1}}, S{{0, 1}, {1, 0}}, S{{1, 0}, {3, 0}}, S{{3, 0}, {4, 1}}, S{{4, 1}, {4, 2.2f}},
                  S{{4, 2.2f}, {3, 3.2f}}}},
        {'9', 4, {S{{0.4f, 0}, {3, 0}}, S{{3, 0}, {4, 1.2f}}, S{{4, 1.2f}, {4, 5}}, S{{4, 5}, {3, 6}}, S{{3, 6}, {1, 6}},
                  S{{1, 6}, {0, 5}}, S{{0, 5}, {0, 3.6f}}, S{{0, 3.6f}, {1, 2.6f}}, S{{1, 2.6f}, {4, 2.6f}}}},
        {'!', 1, {S{{0.5f, 6}, {0.5f, 2}}, S{{0.5f, 0.4f}, {0.5f, 0}}}},
        {'-', 3, {S{{0.2f, 3}, {2.8f, 3}}}},
        {' ', 2.4f, {}},
    };
    return font;
}

// Lower case is folded to capitals. The font has no H, J, Q, V, X or Z and little punctuation; for
// those the result is null, and both text functions skip the character without leaving a space.
const Glyph* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : Font())
        if (g.c == c) return &g;
    return nullptr;
}

// A shape placed by its centre and size (ellipses and rectangles).
Shape Centred(Shape::Kind kind, Vec2 center, Vec2 size, Color color, float rotation) {
    Shape s;
    s.kind = kind;
    s.center = center;
    s.size = size;
    s.rotation = rotation;
    s.color = color;
    return s;
}

}  // namespace

Shape Poly(std::vector<Vec2> points, Color color) {
    // A negative signed area means the points run the other way round; reversing them gives every
    // polygon made here the same winding.
    if (engine::SignedArea(points) < 0) std::reverse(points.begin(), points.end());
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = std::move(points);
    s.color = color;
    return s;
}

Shape Circle(Vec2 center, float radius, Color color) { return Oval(center, {radius * 2, radius * 2}, color); }

Shape Oval(Vec2 center, Vec2 size, Color color, float rotation) {
    return Centred(Shape::Kind::Ellipse, center, size, color, rotation);
}

Shape Box(Vec2 center, Vec2 size, Color color, float rotation) {
    return Centred(Shape::Kind::Rect, center, size, color, rotation);
}

Shape Round(Vec2 center, Vec2 size, float radius, Color color, float rotation) {
    Shape s = Centred(Shape::Kind::RoundRect, center, size, color, rotation);
    // The radius is capped at half the shorter side, so that opposite corners cannot overlap: a 10
    // x 4 box asked for radius 3 gets 2.
    s.cornerRadius = std::min(radius, std::min(size.x, size.y) * 0.5f);
    return s;
}

// A line with round ends, made as a rounded box turned to the line's angle. The box is one width
// longer than the line, half a width past each end, so strokes that share an end point join
// without a notch. From (0, 0) to (3, 4) with width 1 the box is 6 x 1, centred on (1.5, 2). When
// both points are equal it becomes a round dot.
Shape Stroke(Vec2 a, Vec2 b, float width, Color color) {
    Vec2 d = b - a;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    float angle = std::atan2(d.y, d.x) * 180.0f / kPi;
    return Round((a + b) * 0.5f, {length + width, width}, width * 0.5f, color, angle);
}

Shape Grown(const Shape& s, float by, Color color) {
    Shape g = s;
    g.color = color;
    if (s.kind == Shape::Kind::Polygon) {
        // Push each point away from the centroid (right for convex shapes).
        Vec2 c;
        for (const Vec2& p : s.points) c = c + p;
        c = c * (1.0f / float(s.points.size()));
        for (Vec2& p : g.points) {
            Vec2 d = p - c;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            // The factor 1.4 makes up for corners moving diagonally: a square's corner pushed out
            // by 1.4 shifts each adjoining side by about 1. A point exactly on the centroid has no
            // direction and stays put, which also avoids dividing by zero.
            if (len > 0) p = p + d * (by * 1.4f / len);
        }
    } else {
        // `by` is added on both sides, so a width of 10 grown by 1 becomes 12.
        g.size = {s.size.x + 2 * by, s.size.y + 2 * by};
        if (s.kind == Shape::Kind::RoundRect) g.cornerRadius = s.cornerRadius + by;
    }
    return g;
}

// Every grown copy goes in before the first original. With a single loop, the outline of the
// second shape would follow the fill of the first and, in list order, cover it where they touch.
// `out` must not be the same list as `shapes`, because appending can move the elements being
// walked.
void AddOutlined(Shapes& out, const Shapes& shapes, float by, Color outline) {
    for (const Shape& s : shapes) out.push_back(Grown(s, by, outline));
    for (const Shape& s : shapes) out.push_back(s);
}

Shapes Transformed(const Shapes& shapes, Vec2 scale, Vec2 offset) {
    Shapes out = shapes;
    // Exactly one negative scale is a reflection, which reverses polygon winding and the sense of
    // rotation; both are put right below. Two negative scales amount to a half turn and need
    // neither. With scale (-1, 1) a rotation of 30 becomes -30.
    bool mirror = (scale.x < 0) != (scale.y < 0);
    for (Shape& s : out) {
        for (Vec2& p : s.points) p = {p.x * scale.x + offset.x, p.y * scale.y + offset.y};
        if (mirror) std::reverse(s.points.begin(), s.points.end());
        s.center = {s.center.x * scale.x + offset.x, s.center.y * scale.y + offset.y};
        s.size = {s.size.x * std::fabs(scale.x), s.size.y * std::fabs(scale.y)};
        // The smaller factor keeps the radius within half the shorter side: 10 x 4 with radius 2,
        // scaled by (1, 0.5), becomes 10 x 2 with radius 1.
        s.cornerRadius *= std::min(std::fabs(scale.x), std::fabs(scale.y));
        if (mirror) s.rotation = -s.rotation;
    }
    return out;
}

// The turn is about the origin, not about each shape's own centre, so shapes keep their places
// relative to each other. A box centred on (2, 0) turned by 90 moves to (0, 2) and its own
// rotation rises by 90.
Shapes Rotated(const Shapes& shapes, float degrees) {
    Shapes out = shapes;
    for (Shape& s : out) {
        for (Vec2& p : s.points) p = Turn(p, degrees);
        s.center = Turn(s.center, degrees);
        s.rotation += degrees;
    }
    return out;
}

void Append(Shapes& out, const Shapes& more) { out.insert(out.end(), more.begin(), more.end()); }

namespace {

// One side of the box at a time (the shapes cut are convex or nearly so).
std::vector<Vec2> ClipSide(const std::vector<Vec2>& in, int axis, float limit, bool keepBelow) {
    // Walks the edges of the polygon, keeping the corners on the wanted side of the line and
    // adding a point wherever an edge crosses it. An empty input gives an empty output, so the
    // cuts can follow one another without checks.
    std::vector<Vec2> out;
    auto value = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return keepBelow ? value(p) <= limit : value(p) >= limit; };
    for (size_t i = 0; i < in.size(); ++i) {
        // The modulo joins the last point to the first, closing the polygon.
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // The two ends lie on different sides of the limit, so their values differ and the
            // divisor is not zero. From 0 to 10 with a limit of 4, t is 0.4.
            float t = (limit - value(a)) / (value(b) - value(a));
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

}  // namespace

// A shape whose outline lies wholly within the box, edges included, is passed on unchanged and so
// stays a true ellipse or rounded box. One that sticks out is replaced by a polygon cut from its
// outline, which keeps only the colour.
Shapes ClippedToBox(const Shapes& shapes, Vec2 lo, Vec2 hi) {
    Shapes out;
    for (const Shape& s : shapes) {
        std::vector<Vec2> pts = engine::ShapeOutline(s, kClippedEllipseSides);
        bool inside = true;
        for (const Vec2& p : pts) inside = inside && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
        if (inside) {
            out.push_back(s);
            continue;
        }
        // Each cut works on what the one before left, so after four of them only the part within
        // the box remains.
        pts = ClipSide(pts, 0, lo.x, false);
        pts = ClipSide(pts, 0, hi.x, true);
        pts = ClipSide(pts, 1, lo.y, false);
        pts = ClipSide(pts, 1, hi.y, true);
        // A shape wholly outside leaves no points, and one that only touches an edge leaves a
        // sliver without area; both are dropped.
        if (pts.size() >= 3 && std::fabs(engine::SignedArea(pts)) > 1e-6f) out.push_back(Poly(pts, s.color));
    }
    return out;
}

// Stacks plain boxes from the bottom up. From 0 to 10 in 5 bands each is 2 apart and 2.04 tall, so
// the outermost ones reach 0.02 past the given bottom and top.
Shapes Gradient(float left, float right, float bottom, float top, Color bottomColor, Color topColor, int bands) {
    Shapes out;
    float h = (top - bottom) / bands;
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 gives the first and last bands the exact end colours: 5 bands use
        // t = 0, 0.25, 0.5, 0.75 and 1. A single band takes the bottom colour and avoids 0 / 0.
        float t = bands > 1 ? float(i) / (bands - 1) : 0;
        // a hair of overlap so that no seam shows between bands
        out.push_back(Box({(left + right) * 0.5f, bottom + h * (i + 0.5f)}, {right - left, h * 1.02f}, Mix(bottomColor, topColor, t)));
    }
    return out;
}

float TextWidth(std::string_view text, float height) {
    float unit = height / 6.0f, w = 0;
    for (char c : text)
        if (const Glyph* g = FindGlyph(c)) w += (g->width + 1.2f) * unit;
    // Each glyph added a gap of 1.2 units after it, and the last one is taken off again. At height
    // 6 a unit is 1, so "IT" measures 1 + 1.2 + 4 = 6.2. Text with no known character measures 0.
    return w > 0 ? w - 1.2f * unit : 0;
}

Shapes Text(std::string_view text, Vec2 center, float height, float weight, Color color) {
    Shapes out;
    float unit = height / 6.0f;
    // Centring relies on TextWidth() advancing exactly as the loop below does; a change to the gap
    // or to the skipping of unknown characters must be made in both. The stroke weight is not part
    // of the measure, so the ink reaches half a weight beyond it.
    float x = center.x - TextWidth(text, height) * 0.5f;
    float y = center.y - height * 0.5f;
    for (char c : text) {
        const Glyph* g = FindGlyph(c);
        if (!g) continue;
        for (auto& [a, b] : g->strokes)
            out.push_back(Stroke({x + a.x * unit, y + a.y * unit}, {x + b.x * unit, y + b.y * unit}, weight, color));
        x += (g->width + 1.2f) * unit;
    }
    return out;
}

Color Mix(Color a, Color b, float t) {
    // The difference is computed as an int, so going from a bright channel to a dark one works.
    // Rounding takes halves upwards: 0 to 255 at t = 0.5 gives 128. t must stay within 0 to 1,
    // because a result outside 0 to 255 would wrap in the cast.
    auto m = [t](uint8_t u, uint8_t v) { return uint8_t(std::lround(u + (v - u) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
// The black mixed in carries the colour's own alpha, so the transparency does not change;
// Lighter() does the same with white.
Color Darker(Color c, float amount) { return Mix(c, Color(0, 0, 0, c.a), amount); }
Color Lighter(Color c, float amount) { return Mix(c, Color(255, 255, 255, c.a), amount); }

std::shared_ptr<engine::Sprite> MakeSprite(std::string name, Shapes shapes) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = std::move(name);
    sprite->shapes = std::move(shapes);
    return sprite;
}

}  // namespace content::art
