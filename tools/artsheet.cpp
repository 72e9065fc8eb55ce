// artsheet OUT.ppm: draws every shipped picture on one sheet (a quick look at
// the art without running the game). Convert with any image tool.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Characters.h"
#include "content/Stage.h"

namespace {

using content::art::Shapes;
using engine::Shape;
using engine::Vec2;

// Tells whether p, in picture units, lies in the shape. A polygon is tested by its points alone;
// the other kinds are tested in the shape's own unrotated frame, and an unknown kind covers
// nothing.
bool Inside(const Shape& s, Vec2 p) {
    if (s.kind == Shape::Kind::Polygon) {
        bool in = false;
        for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
            const Vec2 &a = s.points[i], &b = s.points[j];
            // Even-odd rule: each edge crossed by a ray from p towards +x flips the answer. The
            // first test holds only when the edge's ends lie on different sides of p.y, so the
            // division never meets a zero b.y - a.y.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    }
    // Turns the point back by the shape's rotation: at 90 degrees, a point one unit above the
    // centre becomes x = 1, y = 0.
    float r = -s.rotation * 3.14159265f / 180.0f;
    float dx = p.x - s.center.x, dy = p.y - s.center.y;
    float x = dx * std::cos(r) - dy * std::sin(r), y = dx * std::sin(r) + dy * std::cos(r);
    float hw = s.size.x * 0.5f, hh = s.size.y * 0.5f;
    switch (s.kind) {
        case Shape::Kind::Ellipse: return hw > 0 && hh > 0 && (x * x) / (hw * hw) + (y * y) / (hh * hh) <= 1;
        case Shape::Kind::Rect: return std::fabs(x) <= hw && std::fabs(y) <= hh;
        case Shape::Kind::RoundRect: {
            float cr = s.cornerRadius;
            float qx = std::fabs(x) - (hw - cr), qy = std::fabs(y) - (hh - cr);
            // Only the corner squares need the circle test. In a 4 x 2 box with radius 0.5, the
            // local point (1.9, 0.9) gives qx = qy = 0.4, and 0.32 exceeds 0.25, so it is outside.
            if (qx <= 0 || qy <= 0) return std::fabs(x) <= hw && std::fabs(y) <= hh;
            return qx * qx + qy * qy <= cr * cr;
        }
        default: return false;
    }
}

struct Image {
    int w, h;
    std::vector<float> rgb;
    Image(int w_, int h_) : w(w_), h(h_), rgb(size_t(w_) * h_ * 3, 0.35f) {}
    // Draws shapes so that the box [x0,x0+size.x] x [y0,y0+size.y] in picture
    // units fills the cell at pixel (px, py) of cw x ch pixels.
    void Draw(const Shapes& shapes, Vec2 lo, Vec2 hi, int px, int py, int cw, int ch) {
        // One scale for both axes keeps proportions, anchored at the cell's top left. A background
        // of 1 x 2.4 units in 160 x 320 pixels gets min(160, 133.3) = 133.3, so the cell spans 1.2
        // units across and shows 0.2 beyond hi.x.
        float scale = std::min(cw / (hi.x - lo.x), ch / (hi.y - lo.y));
        for (const Shape& s : shapes) {
            for (int j = 0; j < ch; ++j)
                for (int i = 0; i < cw; ++i) {
                    // Samples the pixel's centre; j runs down the sheet while picture y runs up,
                    // hence the subtraction from hi.y.
                    Vec2 p{lo.x + (i + 0.5f) / scale, hi.y - (j + 0.5f) / scale};
                    if (!Inside(s, p)) continue;
                    float a = s.color.a / 255.0f;
                    // The caller must keep the whole cell inside the sheet, since the index is
                    // taken as it comes.
                    float* o = &rgb[(size_t(py + j) * w + px + i) * 3];
                    // Blends over what is already there, so later shapes cover earlier ones.
                    o[0] = o[0] * (1 - a) + s.color.r / 255.0f * a;
                    o[1] = o[1] * (1 - a) + s.color.g / 255.0f * a;
                    o[2] = o[2] * (1 - a) + s.color.b / 255.0f * a;
                }
        }
    }
    void Save(const char* file) {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        for (float v : rgb) out.put(char(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: artsheet OUT.ppm\n");
        return 2;
    }
    using namespace content;
    const int cell = 160;
    // 1600 x 1920 pixels. The rows below take up 10 of the 12 cells of height, and the rest stays
    // grey.
    Image img(cell * 10, cell * 2 * 2 + cell * 8);
    // Row 0-1: the six backgrounds (tall cells).
    for (int w = 0; w < 6; ++w) img.Draw(Background(w), {-0.5f, -1.2f}, {0.5f, 1.2f}, w * cell, 0, cell, cell * 2);
    int y = cell * 2;
    // Characters: each opponent, the player, the box and the walker in poses.
    const Pose poses[] = {Pose::Idle, Pose::Left, Pose::Down, Pose::Up, Pose::Right, Pose::Scared, Pose::Walk1};
    std::vector<const Look*> looks;
    for (int w = 0; w < 6; ++w) looks.push_back(&OpponentLook(w));
    looks.push_back(&PlayerLook());
    looks.push_back(&BoxLook());
    looks.push_back(&WalkerLook());
    for (size_t l = 0; l < looks.size(); ++l)
        for (int p = 0; p < 7; ++p) {
            int cx = int(p + (l % 1)) * cell / 2 + int(l % 2) * 0;
            (void)cx;
        }
    // lay characters out 10 per row, half cells
    int n = 0;
    for (size_t l = 0; l < looks.size(); ++l)
        for (int p = 0; p < 7; ++p, ++n) {
            // Entry 6 is the player, after the six opponents; its last slot shows a sad Left pose
            // in place of Walk1.
            bool sad = p == 6 && l == 6;
            Pose pose = sad ? Pose::Left : poses[p];
            // Nine looks in seven poses make 63 figures, which fill rows 0 to 3: the four cells
            // added to y afterwards. Figure 48, the sad one, lands in column 8 of row 2.
            int col = n % 20, row = n / 20;
            img.Draw(Figure(*looks[l], pose, sad), {-2.0f, -0.1f}, {2.0f, 4.6f}, col * cell / 2, y + row * cell, cell / 2, cell);
        }
    y += cell * 4;
    for (int lane = 0; lane < 4; ++lane) {
        img.Draw(LaneArrow(lane), {-1.5f, -1.5f}, {1.5f, 1.5f}, lane * cell / 2, y, cell / 2, cell / 2);
        img.Draw(Receptor(lane, ReceptorLook::Idle), {-1.5f, -1.5f}, {1.5f, 1.5f}, lane * cell / 2, y + cell / 2, cell / 2, cell / 2);
        img.Draw(Receptor(lane, ReceptorLook::Press), {-1.5f, -1.5f}, {1.5f, 1.5f}, (4 + lane) * cell / 2, y, cell / 2, cell / 2);
        img.Draw(Receptor(lane, ReceptorLook::Confirm), {-1.5f, -1.5f}, {1.5f, 1.5f}, (4 + lane) * cell / 2, y + cell / 2, cell / 2, cell / 2);
    }
    img.Draw(JudgementPicture("PERFECT!", engine::Color::Hex(0xFFD23F), engine::Color::Hex(0xFF5C8A)), {-3.2f, -0.8f}, {3.2f, 0.8f}, 4 * cell, y, cell * 2, cell / 2);
    img.Draw(JudgementPicture("GOOD", engine::Color::Hex(0x9BE564), engine::Color::Hex(0x2E8B57)), {-3.2f, -0.8f}, {3.2f, 0.8f}, 6 * cell, y, cell * 2, cell / 2);
    img.Draw(JudgementPicture("BAD", engine::Color::Hex(0xB8BECC), engine::Color::Hex(0x8A3B52)), {-3.2f, -0.8f}, {3.2f, 0.8f}, 8 * cell, y, cell * 2, cell / 2);
    for (int w = 0; w < 6; ++w) {
        img.Draw(WeekEmblem(w), {-1.1f, -1.1f}, {1.1f, 1.1f}, (8 + w) * cell / 2, y + cell / 2, cell / 2, cell / 2);
    }
    y += cell;
    // Multiplying before dividing keeps the rounding from adding up: cells are 266 wide and start
    // at 0, 266, 533 and so on, and the last ends at 1599.
    for (int w = 0; w < 6; ++w) img.Draw(WeekPicture(w), {-1.1f, -0.7f}, {1.1f, 0.7f}, w * cell * 10 / 6, y, cell * 10 / 6, cell);
    y += cell;
    static const int songWeeks[18] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1, 5};
    for (int i = 0; i < 18; ++i)
        img.Draw(SongPicture(i, songWeeks[i]), {-1.1f, -1.1f}, {1.1f, 1.1f}, (i % 10) * cell, y + (i / 10) * cell, cell, cell);
    img.Save(argv[1]);
    return 0;
}
