/*
 * Builds pictures in code as lists of coloured shapes, and two animation controllers on top of
 * them. A week number picks a palette, which colours that week's backdrop, selector picture,
 * emblem and song badges; a lane number picks a colour and an angle, and lane pieces are drawn
 * pointing up and turned last. Later shapes in a list cover earlier ones, so the order of the
 * pushes is the layering from back to front. Only the controller builders turn shapes into
 * sprites, which their animation frames then share. The only state kept between calls is constant
 * tables.
 */
#include "content/Stage.h"

#include <cmath>

#include "content/Characters.h"
#include "content/MenuContent.h"

namespace content {
namespace {

using namespace art;

// The near-black used for outlines, frames and shadows throughout, so that pieces drawn by
// different functions match.
constexpr Color kInk = Color::Hex(0x1B1B2A);
constexpr float kPi = 3.14159265f;

// Each point is a kite of two triangles that share the edge from the centre to the tip. The inner
// corners lie half a step to either side, so the last corner of one point is the first of the next
// and no gap opens. With 5 points and the default turn, the first tip is at 90 degrees (straight
// up) and its inner corners are at 54 and 126.
Shapes Star(Vec2 c, float outer, float inner, int points, Color color, float turn = 90) {
    // Drawn as triangles from the centre so that every piece is convex.
    Shapes s;
    for (int i = 0; i < points; ++i) {
        float a0 = (turn + 360.0f * i / points) * kPi / 180.0f;
        float a1 = (turn + 360.0f * (i + 0.5f) / points) * kPi / 180.0f;
        float am = (turn + 360.0f * (i - 0.5f) / points) * kPi / 180.0f;
        Vec2 tip{c.x + outer * std::cos(a0), c.y + outer * std::sin(a0)};
        s.push_back(Poly({c, {c.x + inner * std::cos(am), c.y + inner * std::sin(am)}, tip}, color));
        s.push_back(Poly({c, tip, {c.x + inner * std::cos(a1), c.y + inner * std::sin(a1)}}, color));
    }
    return s;
}

// Speakers on each side of the stage, in the week's accent colour.
void AddSpeakers(Shapes& s, const WeekPalette& p, float floorY) {
    for (float side : {-1.0f, 1.0f}) {
        // Cabinets are 0.17 wide, so at 0.4 from the middle they end at 0.485, just inside the
        // stage edge at 0.5. Their centre is half their height (0.16) above the floor line, which
        // makes them stand on it.
        float x = side * 0.4f;
        s.push_back(Round({x, floorY + 0.16f}, {0.17f, 0.32f}, 0.02f, kInk));
        s.push_back(Round({x, floorY + 0.16f}, {0.15f, 0.30f}, 0.02f, Darker(p.accent, 0.55f)));
        s.push_back(Circle({x, floorY + 0.23f}, 0.05f, kInk));
        s.push_back(Circle({x, floorY + 0.23f}, 0.025f, p.accent));
        s.push_back(Circle({x, floorY + 0.08f}, 0.035f, kInk));
    }
}

}  // namespace

// A week outside 0..5 gets the colours of week 0, so the subscript stays in range. The table is
// static, so the returned reference stays valid after the call. Each row follows the field order
// of WeekPalette: sky top, sky bottom, floor, accent, accent2.
const WeekPalette& PaletteOf(int week) {
    static const WeekPalette palettes[kWeeks] = {
        {Color::Hex(0xB5654A), Color::Hex(0xE8A46A), Color::Hex(0xB7773F), Color::Hex(0xF07A2A), Color::Hex(0xD93A3A)},
        {Color::Hex(0x59B8FF), Color::Hex(0xBDE8FF), Color::Hex(0x6F7B8C), Color::Hex(0xFFD23F), Color::Hex(0x2BB673)},
        {Color::Hex(0x1A0B3D), Color::Hex(0x55217A), Color::Hex(0x24123F), Color::Hex(0xFF71CE), Color::Hex(0x01CDFE)},
        {Color::Hex(0x081C22), Color::Hex(0x1D4A4A), Color::Hex(0x2A2530), Color::Hex(0xB6FFEA), Color::Hex(0xF2D16B)},
        {Color::Hex(0x2B0F54), Color::Hex(0xFF6F3C), Color::Hex(0x1A1033), Color::Hex(0xFF2A6D), Color::Hex(0x05D9E8)},
        {Color::Hex(0x1B2433), Color::Hex(0x4F5D75), Color::Hex(0x2D3142), Color::Hex(0xF9D342), Color::Hex(0x7DF9FF)},
    };
    return palettes[(week >= 0 && week < kWeeks) ? week : 0];
}

// Works from back to front: sky, the week's scenery, the floor over whatever hangs below the floor
// line, the floor's markings, then the speakers. The switch takes the raw week while the palette
// falls back to week 0, so a new week needs both a palette row and a case here.
Shapes Background(int week) {
    const WeekPalette& p = PaletteOf(week);
    Shapes s;
    const float floorY = -0.45f;  // the stage floor, where the characters stand
    Append(s, Gradient(-0.5f, 0.5f, floorY, 1.2f, p.skyBottom, p.skyTop, 16));
    switch (week) {
        case 0: {  // the warm-up studio: a wall with a big clock and a mirror strip
            s.push_back(Box({0, 0.1f}, {1.0f, 0.02f}, Darker(p.skyBottom, 0.15f)));
            const float cy = 0.3f;  // low on the wall, clear of the song's name above
            s.push_back(Circle({0, cy}, 0.12f, kInk));
            s.push_back(Circle({0, cy}, 0.105f, Color::Hex(0xFFF1DC)));
            s.push_back(Stroke({0, cy}, {0, cy + 0.075f}, 0.014f, kInk));
            // The short hand points about 35 degrees below the horizontal on the right, so with
            // the long hand straight up the clock reads about four.
            s.push_back(Stroke({0, cy}, {0.05f, cy - 0.035f}, 0.014f, kInk));
            for (int i = 0; i < 12; ++i) {
                float a = i * kPi / 6;
                s.push_back(Circle({0.088f * std::cos(a), cy + 0.088f * std::sin(a)}, 0.006f, kInk));
            }
            for (float x : {-0.33f, 0.33f}) {
                s.push_back(Round({x, 0.45f}, {0.2f, 0.42f}, 0.03f, Darker(p.skyBottom, 0.25f)));
                s.push_back(Round({x, 0.45f}, {0.17f, 0.39f}, 0.03f, Color::Hex(0xDDEFF5)));
                s.push_back(Stroke({x - 0.05f, 0.35f}, {x + 0.04f, 0.56f}, 0.015f, Color::Hex(0xFFFFFF)));
            }
            break;
        }
        case 1: {  // rooftops at noon: sun, clouds, a skyline and a water tower
            s.push_back(Circle({0.3f, 0.85f}, 0.12f, Color::Hex(0xFFF3B0)));
            s.push_back(Circle({0.3f, 0.85f}, 0.09f, p.accent));
            for (auto [x, y, w] : {std::tuple{-0.25f, 0.75f, 0.28f}, std::tuple{0.05f, 0.5f, 0.22f}}) {
                s.push_back(Oval({x, y}, {w, w * 0.35f}, Color::Hex(0xFFFFFF)));
                s.push_back(Oval({x + w * 0.2f, y + w * 0.1f}, {w * 0.55f, w * 0.35f}, Color::Hex(0xFFFFFF)));
            }
            float heights[] = {0.35f, 0.55f, 0.28f, 0.62f, 0.4f, 0.5f, 0.3f};
            for (int i = 0; i < 7; ++i) {
                // Seven buildings, 0.145 apart and 0.14 wide, leave thin gaps of sky. The last is
                // centred at 0.445 and reaches 0.515, past the stage edge, and relies on the
                // clipping at the end.
                float x = -0.5f + 0.075f + i * 0.145f;
                Color c = Mix(Color::Hex(0x7FA7C9), Color::Hex(0x5C84A8), (i % 3) / 2.0f);
                s.push_back(Box({x, floorY + heights[i] * 0.5f}, {0.14f, heights[i]}, c));
                // One row of windows fewer than fits keeps the top of the building blank. A height
                // of 0.62 gives int(6.89) - 1 = 5 rows, the highest 0.43 above the floor line.
                for (int r = 0; r < int(heights[i] / 0.09f) - 1; ++r)
                    s.push_back(Box({x, floorY + 0.07f + r * 0.09f}, {0.08f, 0.03f}, Color::Hex(0xDDF1FF)));
            }
            // The water tower comes after the skyline so that it stands in front. The legs end at
            // 0.52 above the floor line and the tank begins at 0.51, an overlap that hides the
            // joint; the roof starts at the tank's top, 0.65.
            s.push_back(Box({-0.3f, floorY + 0.42f}, {0.01f, 0.2f}, Color::Hex(0x6B4A2B)));
            s.push_back(Box({-0.22f, floorY + 0.42f}, {0.01f, 0.2f}, Color::Hex(0x6B4A2B)));
            s.push_back(Round({-0.26f, floorY + 0.58f}, {0.14f, 0.14f}, 0.02f, Color::Hex(0x9C6B3F)));
            s.push_back(Poly({{-0.34f, floorY + 0.65f}, {-0.18f, floorY + 0.65f}, {-0.26f, floorY + 0.72f}}, Color::Hex(0x7A4F2C)));
            break;
        }
        case 2: {  // a neon street at night: signs, a disco ball, stars
            // The fractional part of i * 0.37 scatters the stars without a random generator, so
            // the picture is the same on each run. The first four heights are 0.75, 0.861, 0.972
            // and 0.783.
            for (int i = 0; i < 14; ++i)
                s.push_back(Circle({-0.45f + 0.07f * i, 0.75f + 0.3f * std::fmod(i * 0.37f, 1.0f)}, 0.006f, Color::Hex(0xFFFFFF)));
            s.push_back(Stroke({0, 1.2f}, {0, 0.8f}, 0.008f, Color::Hex(0xAAAAAA)));
            s.push_back(Circle({0, 0.72f}, 0.09f, Color::Hex(0xC9D3E0)));
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    s.push_back(Box({i * 0.045f, 0.72f + j * 0.045f}, {0.03f, 0.03f}, (i + j) % 2 ? p.accent2 : Color::Hex(0xFFFFFF)));
            for (float side : {-1.0f, 1.0f}) {
                float x = side * 0.32f;
                s.push_back(Box({x, 0.05f}, {0.3f, 0.95f}, Color::Hex(0x2E1757)));
                s.push_back(Round({x, 0.3f}, {0.22f, 0.12f}, 0.03f, side < 0 ? p.accent : p.accent2));
                // A smaller plate in the wall's own colour covers the middle of the sign and
                // leaves a glowing frame 0.02 thick. It must match the colour of the wall box
                // above.
                s.push_back(Round({x, 0.3f}, {0.18f, 0.08f}, 0.02f, Color::Hex(0x2E1757)));
                Append(s, Text(side < 0 ? "FUNK" : "OPEN", {x, 0.3f}, 0.045f, 0.012f, side < 0 ? p.accent : p.accent2));
            }
            break;
        }
        case 3: {  // a haunted hall: the moon through arched windows, candles
            s.push_back(Circle({0.0f, 0.75f}, 0.14f, Color::Hex(0xF3F0D7)));
            s.push_back(Circle({0.05f, 0.78f}, 0.03f, Color::Hex(0xD9D4B0)));
            for (float x : {-0.36f, 0.36f}) {
                s.push_back(Box({x, 0.25f}, {0.2f, 0.5f}, Color::Hex(0x0E2A30)));
                // The circle's radius is half the window's width and its centre is on the window's
                // top edge, so box and circle join into a round arch.
                s.push_back(Circle({x, 0.5f}, 0.1f, Color::Hex(0x0E2A30)));
                s.push_back(Box({x, 0.25f}, {0.015f, 0.5f}, Color::Hex(0x2A4A50)));
                s.push_back(Box({x, 0.3f}, {0.2f, 0.015f}, Color::Hex(0x2A4A50)));
            }
            for (float x : {-0.18f, 0.18f}) {
                s.push_back(Box({x, floorY + 0.1f}, {0.03f, 0.2f}, Color::Hex(0xEDE6D0)));
                s.push_back(Oval({x, floorY + 0.23f}, {0.03f, 0.05f}, p.accent2));
            }
            for (int i = 0; i < 3; ++i)
                s.push_back(Stroke({-0.5f + i * 0.05f, 1.2f}, {-0.5f, 1.2f - (i + 1) * 0.06f}, 0.004f, Color::Hex(0x9FB3B3)));
            break;
        }
        case 4: {  // the night drive: a striped sun over a grid road
            Color sun = Color::Hex(0xFFC04A);
            s.push_back(Circle({0, 0.05f}, 0.3f, sun));
            // The stripes are sky-coloured bars laid over the sun, not real gaps. They are 0.62
            // wide to cross the whole 0.6 disc, and each is 0.002 thicker than the one below.
            for (int i = 0; i < 5; ++i) s.push_back(Box({0, -0.1f + i * 0.06f}, {0.62f, 0.012f + i * 0.002f}, Mix(p.skyBottom, p.skyTop, 0.3f)));
            s.push_back(Poly({{-0.5f, floorY}, {-0.5f, floorY + 0.12f}, {-0.3f, floorY + 0.25f}, {-0.15f, floorY + 0.1f}}, Color::Hex(0x3A1A5E)));
            s.push_back(Poly({{0.5f, floorY}, {0.15f, floorY + 0.1f}, {0.32f, floorY + 0.3f}, {0.5f, floorY + 0.15f}}, Color::Hex(0x3A1A5E)));
            break;
        }
        case 5: {  // the storm summit: clouds, peaks and lightning
            for (auto [x, y, w] : {std::tuple{-0.3f, 1.0f, 0.5f}, std::tuple{0.25f, 0.9f, 0.55f}, std::tuple{0.0f, 1.1f, 0.6f}}) {
                s.push_back(Oval({x, y}, {w, w * 0.4f}, Color::Hex(0x2A3345)));
                s.push_back(Oval({x + w * 0.15f, y - w * 0.06f}, {w * 0.6f, w * 0.3f}, Color::Hex(0x343F55)));
            }
            s.push_back(Poly({{-0.5f, floorY}, {-0.2f, 0.35f}, {0.05f, floorY}}, Color::Hex(0x39425A)));
            s.push_back(Poly({{-0.1f, floorY}, {0.25f, 0.5f}, {0.5f, floorY}}, Color::Hex(0x424D66)));
            s.push_back(Poly({{0.17f, 0.38f}, {0.25f, 0.5f}, {0.33f, 0.38f}}, Color::Hex(0xE8EEF5)));
            Color bolt = p.accent;
            // Each bolt is a zigzag, which is not convex, so it is put together from two triangles
            // that meet along a level line.
            s.push_back(Poly({{0.28f, 0.85f}, {0.22f, 0.68f}, {0.27f, 0.68f}}, bolt));
            s.push_back(Poly({{0.22f, 0.68f}, {0.3f, 0.68f}, {0.2f, 0.5f}}, bolt));
            s.push_back(Poly({{-0.32f, 0.92f}, {-0.37f, 0.78f}, {-0.33f, 0.78f}}, bolt));
            s.push_back(Poly({{-0.37f, 0.78f}, {-0.31f, 0.78f}, {-0.38f, 0.64f}}, bolt));
            break;
        }
    }
    // The floor.
    Append(s, Gradient(-0.5f, 0.5f, -1.2f, floorY, Darker(p.floor, 0.45f), p.floor, 8));
    s.push_back(Box({0, floorY}, {1.0f, 0.012f}, Lighter(p.floor, 0.3f)));
    if (week == 4) {
        // Lines fan out from the horizon to suggest distance: the outermost runs from 0.12 at the
        // floor line to 0.96 at the bottom, and the clipping cuts it at 0.5.
        for (int i = -6; i <= 6; ++i) s.push_back(Stroke({i * 0.02f, floorY}, {i * 0.16f, -1.2f}, 0.004f, p.accent));
        for (int i = 1; i < 8; ++i) {
            float y = floorY - 0.75f * (i * i) / 49.0f;
            s.push_back(Box({0, y}, {1.0f, 0.004f}, p.accent));
        }
    } else if (week == 0) {
        // Centre and height are both worked out from floorY, so the board lines fill exactly the
        // floor from -1.2 up to the floor line.
        for (int i = -4; i <= 4; ++i) s.push_back(Box({i * 0.125f, (floorY - 1.2f) * 0.5f}, {0.004f, 1.2f + floorY}, Darker(p.floor, 0.2f)));
    } else {
        for (int i = 1; i < 5; ++i) s.push_back(Box({0, floorY - i * 0.15f}, {1.0f, 0.005f}, Darker(p.floor, 0.25f)));
    }
    AddSpeakers(s, p, floorY);
    // Clouds, buildings and road lines run past the sides on purpose; clipping brings the result
    // back to the promised 1 by 2.4 picture.
    return ClippedToBox(s, {-0.5f, -1.2f}, {0.5f, 1.2f});
}

Shapes WeekPicture(int week) {
    const WeekPalette& p = PaletteOf(week);
    Shapes s;
    s.push_back(Round({0, 0}, {2.08f, 1.28f}, 0.1f, kInk));
    // The sky is 1.96 by 1.16 inside a 2.08 by 1.28 ink plate, which leaves a border of 0.06 all
    // round. The floor strip below spans -0.58 to -0.32 and so ends on the same inner edge.
    Append(s, Gradient(-0.98f, 0.98f, -0.58f, 0.58f, p.skyBottom, p.skyTop, 10));
    s.push_back(Box({0, -0.45f}, {1.96f, 0.26f}, p.floor));
    // The week's singer on the left, the player on the right, facing off.
    Append(s, Transformed(Figure(OpponentLook(week), Pose::Left), {0.22f, 0.22f}, {-0.5f, -0.55f}));
    // The negative x scale mirrors the player, so the direction of his pose is flipped as well.
    Append(s, Transformed(Figure(PlayerLook(), Pose::Right), {-0.22f, 0.22f}, {0.5f, -0.55f}));
    Append(s, Star({0, 0.1f}, 0.22f, 0.09f, 5, p.accent));
    return s;
}

Shapes WeekEmblem(int week) {
    const WeekPalette& p = PaletteOf(week);
    Shapes s;
    s.push_back(Circle({0, 0}, 1.0f, kInk));
    s.push_back(Circle({0, 0}, 0.92f, p.accent));
    s.push_back(Circle({0, 0}, 0.74f, Mix(p.skyTop, p.skyBottom, 0.4f)));
    // The number of dots also tells the weeks apart: 6 for week 0, up to 16 for week 5. At radius
    // 0.83 they run along the middle of the accent band, which lies between 0.74 and 0.92.
    int rays = 6 + week * 2;
    for (int i = 0; i < rays; ++i) {
        float a = 2 * kPi * i / rays;
        s.push_back(Circle({0.83f * std::cos(a), 0.83f * std::sin(a)}, 0.04f, kInk));
    }
    // Room for one character and its terminator, so the week has to be a single digit. The number
    // shown counts from 0, as the weeks do in code.
    char digit[2] = {char('0' + week), 0};
    AddOutlined(s, Text(digit, {0, 0}, 0.8f, 0.17f, Color::Hex(0xFFFFFF)), 0.06f, kInk);
    return s;
}

Shapes SongPicture(int index, int week) {
    const WeekPalette& p = PaletteOf(week);
    Shapes s;
    // Each song its own ring colour, stepping round a colour wheel.
    static const Color ring[6] = {Color::Hex(0xFF5C8A), Color::Hex(0xFFB547), Color::Hex(0x7ED957),
                                  Color::Hex(0x3BC9DB), Color::Hex(0x6C8CFF), Color::Hex(0xC77DFF)};
    s.push_back(Circle({0, 0}, 1.0f, kInk));
    // The index must not be negative, since the remainder is used directly as a subscript.
    s.push_back(Circle({0, 0}, 0.93f, ring[index % 6]));
    s.push_back(Circle({0, 0}, 0.8f, Mix(p.skyTop, p.skyBottom, 0.5f)));
    // The ring colours repeat after six songs, and the dots tell the rounds apart. Index 13 has
    // ring colour 1 and, as 13 / 6 is 2, three dots at -0.24, 0 and 0.24; the start moves left by
    // 0.12 per extra dot to keep the row centred.
    for (int i = 0; i <= index / 6; ++i) s.push_back(Circle({-0.12f * (index / 6) + 0.24f * i, -0.86f}, 0.05f, Color::Hex(0xFFFFFF)));
    Append(s, Transformed(Head(OpponentLook(week)), {0.72f, 0.72f}, {0, 0.02f}));
    return s;
}

// Three layers: an ink copy moved right and down as a shadow, the rimmed word, then a shine on
// top.
Shapes JudgementPicture(const char* word, Color fill, Color rim) {
    Shapes s;
    Shapes letters = Text(word, {0, 0}, 1.0f, 0.24f, fill);
    Shapes shade = Transformed(Text(word, {0, 0}, 1.0f, 0.24f, kInk), {1, 1}, {0.06f, -0.07f});
    AddOutlined(s, shade, 0.07f, kInk);
    AddOutlined(s, letters, 0.08f, rim);
    Shapes shine;
    for (const auto& st : letters) {
        Shape h = st;
        // The shine reuses each piece of the lettering where it stands, shrunk to 60% of its width
        // and 30% of its height, so it follows whatever word is given.
        h.size = {st.size.x * 0.6f, st.size.y * 0.3f};
        h.color = Lighter(fill, 0.55f);
        shine.push_back(h);
    }
    Append(s, shine);
    return s;
}

// Masking with 3 keeps the subscript in 0..3 for every int: lane 5 is read as 1, and -1 as 3. The
// other lane functions wrap the same way, so colour, angle and name stay in step.
Color LaneColor(int lane) { return kLaneColors[static_cast<std::size_t>(lane & 3)]; }

float LaneAngle(int lane) {
    // Positive angles turn anticlockwise, so 90 takes the up arrow to the left and -90 to the
    // right. The order is left, down, up, right.
    static const float angles[4] = {90, 180, 0, -90};
    return angles[lane & 3];
}

namespace {

// The arrow pointing up, made of convex pieces: a head and a shaft.
Shapes ArrowParts(Color color, float scale = 1.0f) {
    Shapes s;
    s.push_back(Poly({{-1.0f, 0.05f}, {0.0f, 1.05f}, {1.0f, 0.05f}, {0.55f, -0.1f}, {-0.55f, -0.1f}}, color));
    // The shaft reaches up to 0.1 while the head begins at -0.1, so the two overlap and show no
    // seam. The whole arrow runs from -1.0 to 1.05, nearly centred on the origin, and so stays in
    // place when turned.
    s.push_back(Round({0, -0.45f}, {0.8f, 1.1f}, 0.18f, color));
    return Transformed(s, {scale, scale}, {0, 0});
}

}  // namespace

Shapes LaneArrow(int lane) {
    Color c = LaneColor(lane);
    Shapes s;
    AddOutlined(s, ArrowParts(c), 0.1f, kInk);
    // a lighter bevel on the upper faces
    s.push_back(Poly({{-0.72f, 0.1f}, {0.0f, 0.82f}, {0.0f, 0.6f}, {-0.5f, 0.1f}}, Lighter(c, 0.45f)));
    s.push_back(Round({-0.2f, -0.45f}, {0.18f, 0.8f}, 0.08f, Lighter(c, 0.3f)));
    // Turning comes last, after the highlights, so they keep their place on the arrow and move
    // round with it instead of staying at the top of the picture.
    return Rotated(s, LaneAngle(lane));
}

// Each look is an outlined arrow with a smaller one inside. Idle is the same grey in all lanes;
// the lane's colour appears only when pressed or confirmed.
Shapes Receptor(int lane, ReceptorLook look) {
    Color c = LaneColor(lane);
    Shapes s;
    switch (look) {
        case ReceptorLook::Idle:
            AddOutlined(s, ArrowParts(Color::Hex(0x8A93A6)), 0.1f, kInk);
            Append(s, ArrowParts(Color::Hex(0x5B6275), 0.7f));
            break;
        case ReceptorLook::Press:
            AddOutlined(s, ArrowParts(Darker(c, 0.35f)), 0.1f, kInk);
            Append(s, ArrowParts(Darker(c, 0.55f), 0.7f));
            break;
        case ReceptorLook::Confirm:
            // A half-clear glow, added first so that it lies behind the arrow. Its radius of 1.35
            // makes this look larger than the other two.
            s.push_back(Circle({0, 0}, 1.35f, c.WithAlpha(90)));
            AddOutlined(s, ArrowParts(Color::Hex(0xFFFFFF)), 0.12f, Lighter(c, 0.2f));
            Append(s, ArrowParts(Lighter(c, 0.35f), 0.78f));
            break;
    }
    return Rotated(s, LaneAngle(lane));
}

// The state names are the lane's name plus \" idle\", \" press\" or \" confirm\", for example
// \"left press\". Code that plays a state has to use the same spelling, and the default and
// follow-on names here must match a state exactly.
std::shared_ptr<engine::AnimatorController> ReceptorController(int lane) {
    static const char* names[4] = {"left", "down", "up", "right"};
    const std::string n = names[lane & 3];
    auto idle = MakeSprite(n + " receptor", Receptor(lane, ReceptorLook::Idle));
    auto press = MakeSprite(n + " receptor press", Receptor(lane, ReceptorLook::Press));
    auto confirm = MakeSprite(n + " receptor confirm", Receptor(lane, ReceptorLook::Confirm));
    auto frame = [](std::shared_ptr<const engine::Sprite> sp, float d, float scale) {
        engine::AnimationFrame f;
        f.sprite = std::move(sp);
        f.duration = d;
        f.scale = {scale, scale, 1};
        return f;
    };
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = n + " idle";
    c->floatDefaults["motionT"] = 1.0f;
    c->states.push_back({n + " idle", {frame(idle, 1.0f, 1.0f)}, true, "", ""});
    // A press shrinks to 0.88 and eases back to 0.94 over 0.2 in total, then goes to idle. Confirm
    // does the opposite, starting at 1.16 and settling to 1.0 over 0.23.
    c->states.push_back({n + " press", {frame(press, 0.04f, 0.92f), frame(press, 0.12f, 0.88f), frame(press, 0.04f, 0.94f)}, false, n + " idle", ""});
    c->states.push_back({n + " confirm",
                         {frame(confirm, 0.04f, 1.16f), frame(confirm, 0.05f, 1.1f), frame(confirm, 0.06f, 1.04f), frame(confirm, 0.08f, 1.0f)},
                         false, n + " idle", ""});
    return c;
}

std::shared_ptr<engine::AnimatorController> JuicyController() {
    auto empty = MakeSprite("juicy empty", {});
    Shapes burst = Star({0, 0}, 1.5f, 0.55f, 8, Color::Hex(0xFFFFFF, 230));
    // With 8 points the tips are 45 degrees apart, so a turn of 112.5, half a step past 90, puts
    // the pale inner star's tips between those of the white one.
    Append(burst, Star({0, 0}, 1.0f, 0.4f, 8, Color::Hex(0xFFF2A8), 112.5f));
    burst.push_back(Circle({0, 0}, 0.5f, Color::Hex(0xFFFFFF)));
    auto star = MakeSprite("juicy burst", burst);
    Shapes ringShapes;
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * i / 12;
        ringShapes.push_back(Stroke({1.1f * std::cos(a), 1.1f * std::sin(a)}, {1.6f * std::cos(a), 1.6f * std::sin(a)}, 0.18f, Color::Hex(0xFFFFFF)));
    }
    auto ring = MakeSprite("juicy sparks", ringShapes);
    auto frame = [](std::shared_ptr<const engine::Sprite> sp, float d, float scale, uint8_t alpha) {
        engine::AnimationFrame f;
        f.sprite = std::move(sp);
        f.duration = d;
        f.scale = {scale, scale, 1};
        f.tint = engine::Color(255, 255, 255, alpha);
        return f;
    };
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "idle";
    // Rest is a sprite without shapes at zero alpha, so nothing is seen until the burst is played.
    c->states.push_back({"idle", {frame(empty, 1.0f, 1.0f, 0)}, true, "", ""});
    // The star grows for two frames, then the ring of sparks spreads from 1.0 to 1.35 while its
    // alpha falls from 220 to 60. The empty frame closes the burst blank before idle takes over;
    // the whole lasts 0.22.
    c->states.push_back({"JUICY",
                         {frame(star, 0.035f, 0.6f, 255), frame(star, 0.035f, 0.9f, 230), frame(ring, 0.04f, 1.0f, 220),
                          frame(ring, 0.05f, 1.2f, 140), frame(ring, 0.05f, 1.35f, 60), frame(empty, 0.01f, 1.0f, 0)},
                         false, "idle", ""});
    return c;
}

}  // namespace content
