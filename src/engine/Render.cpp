// Pictures, renderers, trails and the camera, and the draw list the host
// hands to the backend each frame.
#include "engine/Render.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/HostImpl.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Ui.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Each corner takes six steps and so seven points, which gives a rounded rectangle 28 points.
constexpr int kCornerSegments = 6;

// Turns counterclockwise where y grows upwards: (1, 0) by 90 degrees becomes (0, 1). Zero degrees
// returns the point untouched, free of rounding.
Vec2 Rotated(Vec2 p, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * kPi / 180;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Color Multiply(Color a, Color b) {
    // The products are worked out as int, so they cannot overflow a byte, and adding 127 rounds to
    // nearest: 128 * 128 gives (16384 + 127) / 255 = 64, and 255 * 255 stays 255.
    auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color Mix(Color a, Color b, float t) {
    // The difference is a signed int, so fading downwards works too: 200 to 100 at t = 0.25 gives
    // 175. t has to lie in [0, 1] for the result to be sure to fit a byte.
    auto l = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

}  // namespace

std::vector<Vec2> ShapeOutline(const Shape& s, int ellipseSegments) {
    std::vector<Vec2> pts;
    switch (s.kind) {
        // A polygon's points come back as they are; the turn and the move to the centre at the end
        // apply to the other kinds only.
        case Shape::Kind::Polygon: return s.points;
        case Shape::Kind::Ellipse:
            for (int i = 0; i < ellipseSegments; ++i) {
                // The last point stops one step short of the first, because users of the outline
                // close it themselves by wrapping around.
                float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(ellipseSegments);
                pts.push_back({std::cos(a) * s.size.x / 2, std::sin(a) * s.size.y / 2});
            }
            break;
        case Shape::Kind::Rect: {
            float hx = s.size.x / 2, hy = s.size.y / 2;
            pts = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            break;
        }
        case Shape::Kind::RoundRect: {
            float hx = s.size.x / 2, hy = s.size.y / 2;
            // Limited to half the shorter side so that neighbouring corners cannot cross: a 10 by
            // 4 box with radius 5 gets radius 2.
            float r = std::clamp(s.cornerRadius, 0.0f, std::min(hx, hy));
            // Lower right, upper right, upper left, lower left with y up. Together with the start
            // angles this walks the outline counterclockwise, so both arrays must keep the same
            // order.
            Vec2 centres[4] = {{hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
            float starts[4] = {-90, 0, 90, 180};
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i <= kCornerSegments; ++i) {
                    float a = (starts[c] + 90.0f * static_cast<float>(i) / kCornerSegments) * kPi / 180;
                    pts.push_back({centres[c].x + std::cos(a) * r, centres[c].y + std::sin(a) * r});
                }
            break;
        }
    }
    // Turned about the shape's own middle first, then moved; the other way round the shape would
    // swing about the picture's origin.
    for (auto& p : pts) p = Rotated(p, s.rotation) + s.center;
    return pts;
}

// Sums the cross products of neighbouring points, the last one wrapping to the first.
// Counterclockwise outlines (y up) come out positive: the square (0,0), (1,0), (1,1), (0,1) gives
// 1. No points give 0, as the loop with its modulo does not run.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

namespace {

// Triangles of a simple polygon by ear clipping (a fan for the convex case
// falls out of it). Indices into `p`.
std::vector<int> Triangulate(const std::vector<Vec2>& p) {
    std::vector<int> out;
    int n = static_cast<int>(p.size());
    if (n < 3) return out;
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    // The tests below take a left turn for a convex corner, so a clockwise outline is walked
    // backwards. Only the order of the indices changes; they still point into `p`.
    if (SignedArea(p) < 0) std::reverse(idx.begin(), idx.end());
    // Twice the signed area of the triangle: positive for a left turn, zero when the three points
    // lie on a line.
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    auto inside = [&](Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
        // Points on an edge count as inside, so a corner whose triangle is touched by another
        // point of the outline is not cut off yet.
        return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
    };
    // Each round removes a point or leaves the loop, so this only caps the work on huge outlines;
    // what is left then goes to the fan.
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            // Adding m before the modulo keeps the previous index from going negative at i = 0.
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            Vec2 a = p[ia], b = p[ib], c = p[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                int k = idx[j];
                if (k == ia || k == ib || k == ic) continue;
                if (inside(p[k], a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            // The erase makes m and the positions after i stale, hence the break and a fresh scan
            // from the start.
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        // A rounded rectangle with radius 0 also ends here: its points coincide in sevens, so
        // three in a row make no turn and no ear is found. The fan suits it, being convex.
        if (!clipped) break;  // not simple: fan the rest
    }
    // Also emits the last triangle of an ordinary run. A counterclockwise unit square first loses
    // the ear (3, 0, 1), and the remaining 1, 2, 3 become the second triangle.
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box in picture units, around the point that is put on the object. With a texture it follows
// from size and pivot: 2 by 1 units with pivot (0.5, 0.5) gives -1, -0.5 to 1, 0.5. A vector
// picture uses its mesh's box, and the pivot plays no part. This and Sprite::Size call each other
// under opposite conditions; the two conditions must stay alike or they would recurse without end.
Bounds PictureBounds(const Sprite& s) {
    if (s.texture || s.shapes.empty()) {
        Vec2 size = s.Size();
        return {-s.pivot.x * size.x, -s.pivot.y * size.y, (1 - s.pivot.x) * size.x, (1 - s.pivot.y) * size.y};
    }
    const SpriteMesh& m = s.Mesh();
    return {m.x0, m.y0, m.x1, m.y1};
}

// Joins the shapes into one point and one index array in their order, then builds from these the
// coloured triangles that draw items share.
std::shared_ptr<const SpriteMesh> MakeMesh(const std::vector<Shape>& shapes) {
    auto mesh = std::make_shared<SpriteMesh>();
    // Starts inside out so that the first point sets all four sides.
    Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
    for (auto& shape : shapes) {
        std::vector<Vec2> pts = ShapeOutline(shape);
        std::vector<int> tris = Triangulate(pts);
        // Taken before this shape's points are added: Triangulate counts from 0 for each shape, so
        // after a first shape of four points the second one's indices start at 4.
        int base = static_cast<int>(mesh->points.size());
        for (auto& p : pts) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        mesh->points.insert(mesh->points.end(), pts.begin(), pts.end());
        for (int i : tris) mesh->indices.push_back(base + i);
        // Holds the end of the shape's points, one past the last. A run begins where the previous
        // one ended, which the loop below relies on to give each point its colour.
        mesh->runs.push_back({mesh->points.size(), shape.color});
    }
    // False when no shape had a point; the inside-out box must not get into the mesh.
    if (b.x0 <= b.x1) {
        mesh->x0 = b.x0, mesh->y0 = b.y0, mesh->x1 = b.x1, mesh->y1 = b.y1;
    }
    auto art = std::make_shared<platform::Art>();
    art->vertices.reserve(mesh->points.size());
    std::size_t from = 0;
    for (const SpriteMesh::Run& run : mesh->runs) {
        for (std::size_t i = from; i < run.end; ++i)
            art->vertices.push_back({mesh->points[i].x, mesh->points[i].y, run.color, 0, 0});
        from = run.end;
    }
    art->indices = mesh->indices;
    mesh->art = std::move(art);
    return mesh;
}

// Writes a frame's items over those of the list's last frame, so that their
// vertex and index buffers are kept from frame to frame.
class ItemWriter {
public:
    explicit ItemWriter(platform::DrawList& list) : list_(list) {}
    // Drops what a longer last frame left over. The list is therefore complete only once the
    // writer is gone.
    ~ItemWriter() { list_.items.erase(list_.items.begin() + static_cast<std::ptrdiff_t>(used_), list_.items.end()); }
    // Empty buffers, no texture.
    platform::DrawGeometry& Geometry() {
        platform::DrawGeometry& g = Reused();
        g.vertices.clear();
        return g;
    }
    // `vertices` vertices that the caller overwrites, every one (the same
    // picture at the same place of the list as in the last frame costs no
    // construction of them).
    platform::DrawGeometry& Geometry(std::size_t vertices) {
        platform::DrawGeometry& g = Reused();
        g.vertices.resize(vertices);
        return g;
    }
    // A reused text still holds last frame's values, so the caller has to set each field it relies
    // on.
    platform::DrawText& Text() {
        if (used_ < list_.items.size()) {
            auto& item = list_.items[used_++];
            if (auto* t = std::get_if<platform::DrawText>(&item)) return *t;
            // An item of the other kind is replaced, and its buffers go with it.
            return item.emplace<platform::DrawText>();
        }
        ++used_;
        return std::get<platform::DrawText>(list_.items.emplace_back(std::in_place_type<platform::DrawText>));
    }

private:
    platform::DrawList& list_;
    // Items before this place belong to the current frame. A reference handed out is good only
    // until the next item is asked for, since adding to the list may move its items.
    std::size_t used_ = 0;

    // The next item as a geometry without texture or indices; its vertices
    // are what they were.
    platform::DrawGeometry& Reused() {
        if (used_ < list_.items.size()) {
            auto& item = list_.items[used_++];
            if (auto* g = std::get_if<platform::DrawGeometry>(&item)) {
                // Without these resets a reused item would still show last frame's texture or
                // picture, and keep it in memory.
                g->texture.reset();
                g->art.reset();
                g->indices.clear();
                return *g;
            }
            return item.emplace<platform::DrawGeometry>();
        }
        ++used_;
        return std::get<platform::DrawGeometry>(list_.items.emplace_back(std::in_place_type<platform::DrawGeometry>));
    }
};

// Appends a picture put down at `place` (picture units to top-left screen
// pixels): a texture's rectangle, or a vector picture as one quad over its
// bounds that points at the picture's triangles.
void AppendSprite(ItemWriter& out, const Sprite& sprite, Color tint, const platform::ArtPlace& place) {
    auto map = [&place](float x, float y) {
        return Vec2{place.a * x + place.b * y + place.tx, place.c * x + place.d * y + place.ty};
    };
    if (sprite.texture) {
        Bounds b = PictureBounds(sprite);
        // At least 1, so that a texture of no size does not divide by zero.
        float tw = static_cast<float>(std::max(1, sprite.texture->Width()));
        float th = static_cast<float>(std::max(1, sprite.texture->Height()));
        // Pixels to fractions of the texture: x = 64 and w = 32 in a texture 256 wide give 0.25 to
        // 0.375.
        float u0 = sprite.textureRect.x / tw, u1 = (sprite.textureRect.x + sprite.textureRect.w) / tw;
        float v0 = sprite.textureRect.y / th, v1 = (sprite.textureRect.y + sprite.textureRect.h) / th;
        platform::DrawGeometry& g = out.Geometry();
        g.texture = sprite.texture;
        auto vert = [&](float x, float y, float u, float v) {
            Vec2 s = map(x, y);
            g.vertices.push_back({s.x, s.y, tint, u, v});
        };
        // The upper edge (y1) gets v0: picture units grow upwards while the texture's rows are
        // counted downwards.
        vert(b.x0, b.y1, u0, v0);
        vert(b.x1, b.y1, u1, v0);
        vert(b.x1, b.y0, u1, v1);
        vert(b.x0, b.y0, u0, v1);
        g.indices = {0, 1, 2, 0, 2, 3};
        return;
    }
    if (sprite.shapes.empty()) return;
    const SpriteMesh& mesh = sprite.Mesh();
    // Shapes without points, such as an empty polygon, leave nothing to draw.
    if (mesh.points.empty()) return;
    platform::DrawGeometry& g = out.Geometry(4);
    const float xs[4] = {mesh.x0, mesh.x1, mesh.x1, mesh.x0}, ys[4] = {mesh.y0, mesh.y0, mesh.y1, mesh.y1};
    for (int i = 0; i < 4; ++i) {
        Vec2 s = map(xs[i], ys[i]);
        // Corners run from lower left counterclockwise in picture units; u is 1 on the right and v
        // is 1 at the bottom, as for a texture. The quad carries only the tint, since the shapes'
        // own colours are in the art.
        g.vertices[i] = {s.x, s.y, tint, i == 1 || i == 2 ? 1.0f : 0.0f, i < 2 ? 1.0f : 0.0f};
    }
    g.indices = {0, 1, 2, 0, 2, 3};
    g.art = mesh.art;
    g.place = place;
}

void AppendRect(ItemWriter& out, Rect r, int screenHeight, Color color) {
    platform::DrawGeometry& g = out.Geometry();
    // The rectangle has y up and the list has y down: on a screen 600 high, y = 100 with h = 50
    // puts the top at 450.
    float top = static_cast<float>(screenHeight) - (r.y + r.h);
    g.vertices = {{r.x, top, color, 0, 0},
                  {r.x + r.w, top, color, 1, 0},
                  {r.x + r.w, top + r.h, color, 1, 1},
                  {r.x, top + r.h, color, 0, 1}};
    g.indices = {0, 1, 2, 0, 2, 3};
}

// The pose an animator on the object gives its display.
const AnimationFrame* PoseOf(const GameObject& o) {
    // Callers must expect null, and also a frame without a sprite, for which they fall back to the
    // component's own.
    if (auto* a = o.Get<Animator>()) return a->CurrentFrame();
    return nullptr;
}
}  // namespace

// ---- Sprite ---------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<platform::Texture> texture, Rect rect, Vec2 pivot,
                                            float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->textureRect = rect;
    s->pivot = pivot;
    // Zero or less would break the division in Size, so it becomes 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

Vec2 Sprite::Size() const {
    if (texture || shapes.empty()) {
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        return {textureRect.w / ppu, textureRect.h / ppu};
    }
    // A vector picture's size is that of its mesh's box, so the first call may build the mesh.
    Bounds b = PictureBounds(*this);
    return {b.x1 - b.x0, b.y1 - b.y0};
}

const SpriteMesh& Sprite::Mesh() const {
    SpriteMeshCache& c = meshCache_;
    // The key is the address and number of the shapes, not their contents. A rebuild replaces the
    // mesh the returned reference points to; draw items hold the art by shared pointer and are not
    // affected.
    if (!c.mesh_ || c.shapesData_ != shapes.data() || c.shapesCount_ != shapes.size()) {
        c.mesh_ = MakeMesh(shapes);
        c.shapesData_ = shapes.data();
        c.shapesCount_ = shapes.size();
    }
    return *c.mesh_;
}

// ---- Trails ----------------------------------------------------------------------------

void TrailRenderer::Clear() {
    // Points and stamps are parallel arrays and have to change together.
    points_.clear();
    stamps_.clear();
}

// Starts afresh, so that a trail switched on again is not joined to where the object was before.
void TrailRenderer::OnEnable() { Clear(); }

void TrailRenderer::Update() {
    double now = Time::GameTime();
    // The newest point goes in front, so the oldest is at the back, where the loop below trims. A
    // point is added on each update, even when the object stands still.
    points_.insert(points_.begin(), gameObject().Position());
    stamps_.insert(stamps_.begin(), now);
    // With time = 0.5 at game time 10, stamps below 9.5 go and one at exactly 9.5 stays.
    while (!stamps_.empty() && stamps_.back() < now - time) {
        stamps_.pop_back();
        points_.pop_back();
    }
}

// ---- Camera ---------------------------------------------------------------------------------

Camera* Camera::Main() {
    HostImpl* h = CurrentImpl();
    if (!h) return nullptr;
    // The first enabled camera, in tree order, of an active object tagged
    // "MainCamera": of the active scene, else of the kept one. The registered
    // cameras (a few) stand in for a walk over every object.
    Camera* found = nullptr;
    // Compared left to right, with a beginning before its continuation: {0} comes before {0, 2},
    // and that before {1}. The place on the object decides only between equal paths.
    std::pair<std::vector<std::size_t>, std::size_t> foundPlace;  // the object's, the camera's on it
    for (Component* member : h->cameras) {
        GameObject& o = member->gameObject();
        if (!member->IsActiveAndEnabled() || !o.CompareTag("MainCamera")) continue;
        std::pair<std::vector<std::size_t>, std::size_t> place{h->TreePlace(o), 0};
        if (place.first.empty()) continue;
        // Cameras of one object by their order on it.
        while (place.second < o.ComponentCount() && &o.GetComponentAt(place.second) != member) ++place.second;
        if (!found || place < foundPlace) {
            // The cast relies on the host's list holding nothing but cameras.
            found = static_cast<Camera*>(member);
            foundPlace = std::move(place);
        }
    }
    return found;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // World units per pixel; orthographicSize is half the view's height. On 800 by 600 with size
    // 3, k is 0.01, so the pixel (500, 300) lies one unit right of the camera. A screen without
    // height uses 1 instead of dividing by zero.
    float k = h > 0 ? 2 * orthographicSize / h : 1;
    Vec3 cam = gameObject().Position();
    return {cam.x + (screen.x - w / 2) * k, cam.y + (screen.y - h / 2) * k, cam.z + screen.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    // Fractions of the screen become pixels: 0.5, 0.5 is its middle and so the camera's position.
    return ScreenToWorldPoint({viewport.x * static_cast<float>(Screen::Width()),
                               viewport.y * static_cast<float>(Screen::Height()), viewport.z});
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float k = h > 0 ? 2 * orthographicSize / h : 1;
    // An orthographicSize of 0 makes k zero, and the lines below divide by it.
    if (k == 0) k = 1;
    Vec3 cam = gameObject().Position();
    return {(world.x - cam.x) / k + w / 2, (world.y - cam.y) / k + h / 2, world.z - cam.z};
}

// ---- The draw list ------------------------------------------------------------------------------

// The draw list is built in named steps, in order: the view of the world
// camera, the world's pictures and trails gathered and sorted, then drawn,
// then the interface on top.
class DrawListBuilder {
public:
    // The gathered items are shared by the builders of a thread, so last frame's are dropped here
    // and two builders must not be at work at once.
    explicit DrawListBuilder(platform::DrawList& list) : out_(list) { items_.clear(); }

    // The list's size and clear colour, and how the main camera maps the
    // world onto the screen.
    void SetUpView(platform::DrawList& list, int width, int height) {
        W_ = width, H_ = height;
        list.width = W_;
        list.height = H_;
        const Camera* cam = Camera::Main();
        camPos_ = cam ? cam->gameObject().Position() : Vec3{};
        // Without a camera, half the height makes one unit one pixel, with the world's origin in
        // the middle of the screen.
        float size = cam ? cam->orthographicSize : static_cast<float>(H_) / 2;
        list.clear = cam ? cam->backgroundColor : Color{0, 0, 0, 255};
        // Pixels per world unit: a height of 600 and a size of 5 give 60.
        pxPerUnit_ = size != 0 ? static_cast<float>(H_) / (2 * size) : 1;
    }

    // World: the sprites and trails of a scene, depth first in tree order
    // (an inactive object hides its whole subtree).
    void GatherWorld(const Scene& scene) {
        for (GameObject* root : scene.ActiveRoots()) Walk(*root);
    }

    // By sorting order, far first, tree order.
    void SortWorld() {
        // The index differs for each item, so ties are settled and the result does not depend on
        // std::sort, which does not keep equal items in order.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.z != b.z) return a.z > b.z;
            return a.index < b.index;
        });
    }

    void DrawWorld() {
        for (const Item& it : items_) {
            if (!it.trail) DrawSprite(*static_cast<const SpriteRenderer*>(it.c));
            else DrawTrail(*static_cast<const TrailRenderer*>(it.c));
        }
    }

    // Interface: canvases by sorting order, widgets in tree order. An
    // interface object's local scale and z rotation turn its drawing (and its
    // children's) about its pivot; layout and hit tests stay unturned.
    void DrawInterface(const std::vector<HostImpl::CanvasRoot>& roots) {
        Widgets drawWidgets{out_, H_};
        for (auto& c : roots) drawWidgets.Walk(*c.object, c.canvas->ScaleFactor(), Affine{});
    }

private:
    struct Item {
        // Borrowed, and good only while this frame's list is being built.
        const Component* c;
        bool trail;
        int order;
        float z;
        std::size_t index;
    };
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // screen pixels, y up
        Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
        // The result applies m first and this one second, so a parent's matrix is the one Then is
        // called on.
        Affine Then(const Affine& m) const {  // this after m
            return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                    a * m.tx + b * m.ty + tx, c * m.tx + d * m.ty + ty};
        }
        bool Identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    };
    struct Widgets {
        ItemWriter& out;
        int H;
        // The matrix is passed by value here but by reference to Draw, which adds the object's own
        // turn to it. The children thus inherit the turn, while siblings do not see it.
        void Walk(const GameObject& o, float scale, Affine m) {
            if (!o.ActiveSelf() || o.IsDestroyPending()) return;
            // A canvas further down replaces the scale for itself and what lies below it.
            if (const Canvas* inner = o.Get<Canvas>()) scale = inner->ScaleFactor();
            if (const UiRect* rect = o.Get<UiRect>()) Draw(o, *rect, scale, m);
            for (GameObject* child : o.ActiveChildren()) Walk(*child, scale, m);
        }
        void Quad(Rect r, const Affine& m, Color color) {
            // The exact comparison works because Draw leaves the matrix alone for objects that are
            // neither scaled nor turned.
            if (m.Identity()) {
                AppendRect(out, r, H, color);
                return;
            }
            platform::DrawGeometry& g = out.Geometry();
            Vec2 corners[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
            for (Vec2 corner : corners) {
                Vec2 p = m.Apply(corner);
                g.vertices.push_back({p.x, static_cast<float>(H) - p.y, color, 0, 0});
            }
            g.indices = {0, 1, 2, 0, 2, 3};
        }
        void Draw(const GameObject& o, const UiRect& rect, float scale, Affine& m) {
            Rect r = rect.ScreenRect();
            Vec3 ls = o.LocalScale();
            float turn = o.LocalRotationZ();
            if (ls.x != 1 || ls.y != 1 || turn != 0) {
                Vec2 pivot{r.x + rect.pivot.x * r.w, r.y + rect.pivot.y * r.h};
                float rad = turn * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
                // Scales first, then turns counterclockwise with y up.
                Affine local{cs * ls.x, -sn * ls.y, sn * ls.x, cs * ls.y, 0, 0};
                // Chosen so that the pivot maps onto itself: doubling about (100, 50) gives tx =
                // -100 and ty = -50, and 2 * 100 - 100 is 100 again.
                local.tx = pivot.x - (local.a * pivot.x + local.b * pivot.y);
                local.ty = pivot.y - (local.c * pivot.x + local.d * pivot.y);
                m = m.Then(local);
            }
            const AnimationFrame* pose = PoseOf(o);
            for (auto& slot : o.components_) {
                const Component* c = slot.component.get();
                if (!c->IsEnabled() || c->destroyPending_) continue;
                if (c->kind_ == kUiImageComponent) {
                    auto* img = static_cast<const UiImage*>(c);
                    std::shared_ptr<const Sprite> sprite = (pose && pose->sprite) ? pose->sprite : img->sprite;
                    Color tint = pose ? Multiply(img->color, pose->tint) : img->color;
                    if (!sprite) {
                        Quad(r, m, tint);
                        continue;
                    }
                    Bounds b = PictureBounds(*sprite);
                    float bw = b.x1 - b.x0, bh = b.y1 - b.y0;
                    // Avoids dividing by zero below; the object's other components are still
                    // drawn.
                    if (bw <= 0 || bh <= 0) continue;
                    float sx = r.w / bw, sy = r.h / bh;
                    float ox = r.x, oy = r.y;
                    if (img->preserveAspect) {
                        // The smaller factor fits the whole picture and the rest is split evenly:
                        // a 1 by 1 picture in a 200 by 100 box is scaled by 100 and moved 50 to
                        // the right.
                        float s = std::min(sx, sy);
                        ox += (r.w - bw * s) / 2;
                        oy += (r.h - bh * s) / 2;
                        sx = sy = s;
                    }
                    // p -> m(ox + (p - b0) s), then y turned to grow downwards.
                    const float ix = ox - b.x0 * sx, iy = oy - b.y0 * sy;
                    // The second row is negated and its offset taken from H, which turns y
                    // downwards as ArtPlace expects.
                    platform::ArtPlace place{m.a * sx,
                                             m.b * sy,
                                             -(m.c * sx),
                                             -(m.d * sy),
                                             m.a * ix + m.b * iy + m.tx,
                                             static_cast<float>(H) - (m.c * ix + m.d * iy + m.ty)};
                    AppendSprite(out, *sprite, tint, place);
                } else if (c->kind_ == kUiSliderComponent) {
                    auto* slider = static_cast<const UiSlider*>(c);
                    Quad(r, m, slider->backgroundColor);
                    // Laid over the background from the left: a value of 0.25 fills 50 of 200
                    // pixels.
                    Quad({r.x, r.y, r.w * slider->Value(), r.h}, m, slider->fillColor);
                } else if (c->kind_ == kUiTextComponent) {
                    auto* text = static_cast<const UiText*>(c);
                    platform::DrawText& d = out.Text();
                    d.text = platform::CapDrawnText(text->text);
                    Rect box = r;
                    float grow = 1;
                    if (!m.Identity()) {
                        // Text itself is not turned. Its box stays upright around the turned
                        // centre and grows by the square root of the area's change: 2 for a scale
                        // of 2 by 2, and also for 4 by 1. The absolute value covers mirrored
                        // objects.
                        grow = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
                        Vec2 centre = m.Apply(Vec2{r.x + r.w / 2, r.y + r.h / 2});
                        box = {centre.x - r.w * grow / 2, centre.y - r.h * grow / 2, r.w * grow, r.h * grow};
                    }
                    d.box = {box.x, static_cast<float>(H) - (box.y + box.h), box.w, box.h};
                    d.pixelSize = text->fontSize * scale * grow;
                    d.color = text->color;
                    d.align = text->align;
                    d.bold = text->bold;
                }
            }
        }
    };

    // The camera's position lands in the middle of the screen and y is turned over: at 800 by 600
    // and 60 pixels per unit, a point one unit right of and above the camera is at (460, 240).
    Vec2 ToScreen(float wx, float wy) const {
        return Vec2{(wx - camPos_.x) * pxPerUnit_ + static_cast<float>(W_) / 2,
                    static_cast<float>(H_) / 2 - (wy - camPos_.y) * pxPerUnit_};
    }

    void Walk(const GameObject& o) {
        if (!o.ActiveSelf() || o.IsDestroyPending()) return;
        float z = -1;
        bool zKnown = false;
        for (auto& slot : o.components_) {
            const Component* c = slot.component.get();
            if (c->kind_ != kSpriteRendererComponent && c->kind_ != kTrailComponent) continue;
            if (!c->IsEnabled() || c->destroyPending_) continue;
            // The position is worked out at most once per object, and only if something on it is
            // drawn.
            if (!zKnown) {
                z = o.Position().z;
                zKnown = true;
            }
            if (c->kind_ == kSpriteRendererComponent)
                items_.push_back({c, false, static_cast<const SpriteRenderer*>(c)->sortingOrder, z, index_++});
            else
                items_.push_back({c, true, static_cast<const TrailRenderer*>(c)->sortingOrder, z, index_++});
        }
        for (GameObject* child : o.ActiveChildren()) Walk(*child);
    }

    void DrawSprite(const SpriteRenderer& renderer) {
        const GameObject& o = renderer.gameObject();
        ItemWriter& out = out_;
        const SpriteRenderer* sr = &renderer;
        const AnimationFrame* pose = PoseOf(o);
        std::shared_ptr<const Sprite> sprite = (pose && pose->sprite) ? pose->sprite : sr->sprite;
        if (!sprite) return;
        Vec3 pos = o.Position();
        Vec3 scale = o.LossyScale();
        float rot = o.RotationZ();
        Color tint = sr->color;
        if (pose) {
            // The pose's offset is added in world units; the object's turn and scale do not affect
            // it.
            pos = pos + pose->offset;
            scale = scale.Scaled(pose->scale);
            rot += pose->rotation;
            tint = Multiply(tint, pose->tint);
    }
        // Mirrors about the picture's own origin, after the pose's scale has been applied.
        if (sr->flipX) scale.x = -scale.x;
        // Picture units: scaled, turned, moved to the object, then through
        // the camera with y turned to grow downwards.
        const float rad = rot * kPi / 180;
        // Exactly 1 and 0 without a turn, which keeps upright pictures free of rounding.
        const float cr = rot != 0 ? std::cos(rad) : 1, sr2 = rot != 0 ? std::sin(rad) : 0;
        const Vec2 origin = ToScreen(pos.x, pos.y);
        platform::ArtPlace place{scale.x * cr * pxPerUnit_,  -(scale.y * sr2) * pxPerUnit_,
                                 -(scale.x * sr2) * pxPerUnit_, -(scale.y * cr) * pxPerUnit_,
                                 origin.x,                     origin.y};
        AppendSprite(out, *sprite, tint, place);
    }

    void DrawTrail(const TrailRenderer& trail) {
        ItemWriter& out = out_;
        const TrailRenderer* tr = &trail;
        const auto& pts = tr->Points();
        // A single point has no direction, and n - 1 below would be zero.
        if (pts.size() < 2) return;
        platform::DrawGeometry& g = out.Geometry();
        std::size_t n = pts.size();
        for (std::size_t i = 0; i < n; ++i) {
            // 0 at the newest point, which is the first, and 1 at the oldest, so the start width
            // and colour are at the object's end.
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            // The direction runs from the previous point to the next, which smooths the bends; at
            // either end the point itself stands in for the missing neighbour.
            Vec3 prev = pts[i == 0 ? 0 : i - 1], next = pts[i + 1 < n ? i + 1 : i];
            Vec2 dir{next.x - prev.x, next.y - prev.y};
            float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            // Points that coincide, as when the object stands still, have no direction and get a
            // fixed one.
            Vec2 normal = len > 0 ? Vec2{-dir.y / len, dir.x / len} : Vec2{1, 0};
            float half = Lerp(tr->startWidth, tr->endWidth, t) / 2;
            Color c = Mix(tr->startColor, tr->endColor, t);
            Vec2 a = ToScreen(pts[i].x + normal.x * half, pts[i].y + normal.y * half);
            Vec2 b = ToScreen(pts[i].x - normal.x * half, pts[i].y - normal.y * half);
            g.vertices.push_back({a.x, a.y, c, 0, 0});
            g.vertices.push_back({b.x, b.y, c, 0, 0});
            if (i > 0) {
                int k = static_cast<int>(2 * i);
                // Two triangles join the previous point's pair of vertices to this one's: for i =
                // 1 they are 0, 1, 2 and 1, 3, 2.
                g.indices.insert(g.indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
            }
        }
    }

    ItemWriter out_;
    int W_ = 0, H_ = 0;
    Vec3 camPos_;
    float pxPerUnit_ = 1;
    // Kept from frame to frame (the engine runs on one thread).
    static inline thread_local std::vector<Item> items_;
    // Runs on through both scenes, so at equal order and depth the scene gathered first is drawn
    // first.
    std::size_t index_ = 0;
};

void HostImpl::BuildDrawList(platform::DrawList& list) const {
    DrawListBuilder builder(list);
    // Must come first, as the drawing below uses the screen size and camera it sets. Both scenes
    // are gathered before the sort, so that their pictures mix by sorting order.
    builder.SetUpView(list, settings.screenWidth, settings.screenHeight);
    builder.GatherWorld(*scenes.activeScene);
    builder.GatherWorld(*scenes.keptScene);
    builder.SortWorld();
    builder.DrawWorld();
    builder.DrawInterface(CanvasRoots());
}

}  // namespace engine
