/*
 * Draws the characters in code and packs the drawings into animation controllers. A Look gives
 * colours and headgear, RigFor turns a Pose into joint positions, and Figure stacks shapes from
 * back to front: legs, shoes, body, arms, then the head with its face and headgear. The order of
 * the shape list is the order of painting, so moving a push_back changes what covers what. Pic
 * wraps a Figure in a named sprite, and the controller builders set those sprites into timed
 * frames under the state names that callers play.
 */
#include "content/Characters.h"

#include <cmath>
#include <vector>

namespace content {
namespace {

using namespace art;

// Serves both as the usual outline and as the ink of the face, so a look with its own outline,
// such as wisp, still gets its eyes and mouth in this colour.
constexpr Color kInk = Color::Hex(0x1B1B2A);

// Joint positions in figure units, with x = 0 the middle and y = 0 the ground. dx and dy move the
// hips, body, shoulders and head, while hands and feet are absolute points that stay put when the
// body moves. The defaults give a neutral standing figure, and Head uses them unchanged.
struct Rig {
    float dx = 0, dy = 0;        // upper body offset
    Vec2 footL{-0.32f, 0.14f}, footR{0.32f, 0.14f};
    Vec2 handL{-0.78f, 1.55f}, handR{0.78f, 1.55f};
    bool micLeft = false;        // which hand holds the microphone
    enum Mouth { Smile, Open, Frown, Gasp } mouth = Smile;
    bool wideEyes = false;
};

// Starts from the neutral rig and overwrites only what a pose changes. Since hands and feet do not
// follow dx and dy, a pose that moves the body must also place the hands where it wants them.
Rig RigFor(Pose pose) {
    Rig r;
    switch (pose) {
        case Pose::Idle: r.handR = {0.55f, 2.55f}; break;
        case Pose::IdleBob:
            // The body sinks by 0.07 over planted feet, which shortens the legs. The right hand is
            // lowered separately, from Idle's 2.55 to 2.45, because dy does not reach it.
            r.dy = -0.07f;
            r.handR = {0.55f, 2.45f};
            r.handL = {-0.8f, 1.5f};
            break;
        // In the four lane poses one hand reaches toward the lane and the other holds the
        // microphone. Here handL goes out to x = -1.75 and handR keeps it. Right is the mirror
        // image and so has to set micLeft, as does Up, where handR is the raised hand.
        case Pose::Left:
            r.dx = -0.18f;
            r.handL = {-1.75f, 2.75f};
            r.handR = {0.25f, 3.0f};
            r.footL = {-0.55f, 0.14f};
            r.mouth = Rig::Open;
            break;
        case Pose::Right:
            r.dx = 0.18f;
            r.handR = {1.75f, 2.75f};
            r.handL = {-0.25f, 3.0f};
            r.micLeft = true;
            r.footR = {0.55f, 0.14f};
            r.mouth = Rig::Open;
            break;
        case Pose::Up:
            r.dy = 0.12f;
            r.handR = {0.55f, 4.35f};
            r.handL = {-0.3f, 3.0f};
            r.micLeft = true;
            r.mouth = Rig::Open;
            break;
        case Pose::Down:
            r.dy = -0.32f;
            r.handL = {-1.05f, 0.75f};
            r.handR = {0.3f, 2.6f};
            r.footL = {-0.5f, 0.14f};
            r.footR = {0.5f, 0.14f};
            r.mouth = Rig::Open;
            break;
        case Pose::Scared:
            r.dy = -0.1f;
            r.handL = {-1.05f, 3.55f};
            r.handR = {1.05f, 3.55f};
            r.footL = {-0.18f, 0.14f};
            r.footR = {0.18f, 0.14f};
            r.mouth = Rig::Gasp;
            r.wideEyes = true;
            break;
        // The hands swing against the feet: handL crosses to x = 0.45 while footL trails at -0.62.
        // A foot at y = 0.24 is lifted, 0.10 above the planted height of 0.14.
        case Pose::Walk1:
            r.footL = {-0.62f, 0.14f};
            r.footR = {0.42f, 0.24f};
            r.handL = {0.45f, 1.7f};
            r.handR = {-0.35f, 1.6f};
            break;
        case Pose::Walk2:
            r.dy = 0.05f;
            r.footL = {-0.1f, 0.24f};
            r.footR = {0.1f, 0.14f};
            r.handL = {-0.6f, 1.55f};
            r.handR = {0.6f, 1.55f};
            break;
    }
    return r;
}

// Every measure is a multiple of r from the head's centre, so the gear keeps its fit when r
// changes. AddHead decides when this runs: a hood goes in before the head, which then covers its
// middle, and the other kinds after the face. BoxHead adds nothing here because AddHead draws the
// box itself.
void AddHeadgear(Shapes& s, const Look& look, Vec2 head, float r) {
    switch (look.headgear) {
        case Headgear::None: break;
        case Headgear::Cap:
            s.push_back(Poly({{head.x - r * 0.95f, head.y + r * 0.3f}, {head.x + r * 0.95f, head.y + r * 0.3f},
                              {head.x + r * 0.7f, head.y + r * 0.95f}, {head.x - r * 0.7f, head.y + r * 0.95f}}, look.accent));
            // The brim sits on one side only, from 0.5 r to 1.4 r right of the centre, so the cap
            // faces right.
            s.push_back(Round({head.x + r * 0.95f, head.y + r * 0.32f}, {r * 0.9f, r * 0.16f}, r * 0.08f, Darker(look.accent, 0.25f)));
            break;
        case Headgear::Headphones:
            s.push_back(Stroke({head.x - r * 0.95f, head.y + r * 0.1f}, {head.x, head.y + r * 1.12f}, r * 0.16f, look.accent));
            s.push_back(Stroke({head.x, head.y + r * 1.12f}, {head.x + r * 0.95f, head.y + r * 0.1f}, r * 0.16f, look.accent));
            s.push_back(Round({head.x - r * 1.0f, head.y}, {r * 0.38f, r * 0.62f}, r * 0.15f, Darker(look.accent, 0.2f)));
            s.push_back(Round({head.x + r * 1.0f, head.y}, {r * 0.38f, r * 0.62f}, r * 0.15f, Darker(look.accent, 0.2f)));
            break;
        case Headgear::CatEars:
            s.push_back(Poly({{head.x - r * 0.85f, head.y + r * 0.45f}, {head.x - r * 0.25f, head.y + r * 0.9f}, {head.x - r * 0.8f, head.y + r * 1.45f}}, look.hair));
            s.push_back(Poly({{head.x + r * 0.85f, head.y + r * 0.45f}, {head.x + r * 0.8f, head.y + r * 1.45f}, {head.x + r * 0.25f, head.y + r * 0.9f}}, look.hair));
            // The inner ears are smaller triangles lying within the first two, so they have to
            // come later or the hair colour would hide them.
            s.push_back(Poly({{head.x - r * 0.7f, head.y + r * 0.6f}, {head.x - r * 0.4f, head.y + r * 0.85f}, {head.x - r * 0.72f, head.y + r * 1.2f}}, look.accent));
            s.push_back(Poly({{head.x + r * 0.7f, head.y + r * 0.6f}, {head.x + r * 0.72f, head.y + r * 1.2f}, {head.x + r * 0.4f, head.y + r * 0.85f}}, look.accent));
            break;
        case Headgear::Hood:
            s.push_back(Poly({{head.x - r * 1.05f, head.y - r * 0.3f}, {head.x - r * 0.75f, head.y + r * 0.95f}, {head.x, head.y + r * 1.6f},
                              {head.x + r * 0.75f, head.y + r * 0.95f}, {head.x + r * 1.05f, head.y - r * 0.3f}}, look.hair));
            break;
        case Headgear::Helmet:
            // the visor band over the forehead and a racing stripe
            s.push_back(Round({head.x, head.y + r * 0.62f}, {r * 2.0f, r * 0.5f}, r * 0.2f, look.accent));
            s.push_back(Box({head.x, head.y + r * 0.8f}, {r * 0.28f, r * 0.5f}, Color::Hex(0xE3262F)));
            break;
        case Headgear::Spikes:
            // Five overlapping triangles, 0.56 r wide but only 0.38 r apart, so no gaps show at
            // the base. The outer ones lean outward and are shorter: for i = 2 the base is centred
            // at 0.76 r and the tip lies at 1.12 r across and 1.2 r up, while the middle tip
            // stands straight at 1.5 r.
            for (int i = -2; i <= 2; ++i) {
                float x = head.x + i * r * 0.38f;
                s.push_back(Poly({{x - r * 0.28f, head.y + r * 0.55f}, {x + r * 0.28f, head.y + r * 0.55f},
                                  {x + i * r * 0.18f, head.y + r * (1.5f - std::abs(i) * 0.15f)}}, look.hair));
            }
            break;
        case Headgear::BoxHead: break;
    }
}

// Adds the eyes or shades and then the mouth to a head that is already drawn. The sad flag
// overrides the pose's mouth in every case, but it alters the eyes only when they are the plain
// ones: shades hide them, and wide eyes stay wide.
void AddFace(Shapes& s, const Look& look, Vec2 head, float r, const Rig& rig, bool sad) {
    Rig::Mouth mouth = sad ? Rig::Frown : rig.mouth;
    float eyeY = head.y + r * 0.1f;
    // Wide eyes win over shades, so a look that wears shades still shows its eyes when scared.
    if (look.shades && !rig.wideEyes) {
        s.push_back(Round({head.x, eyeY}, {r * 1.5f, r * 0.34f}, r * 0.12f, kInk));
        s.push_back(Box({head.x - r * 0.35f, eyeY + r * 0.05f}, {r * 0.3f, r * 0.08f}, Color::Hex(0x7FE6FF)));
    } else if (rig.wideEyes) {
        for (float side : {-1.0f, 1.0f}) {
            s.push_back(Circle({head.x + side * r * 0.38f, eyeY}, r * 0.24f, Color::Hex(0xFFFFFF)));
            s.push_back(Circle({head.x + side * r * 0.38f, eyeY}, r * 0.09f, kInk));
        }
    } else {
        for (float side : {-1.0f, 1.0f}) {
            // Plain eyes are 0.4 r tall. A sad face flattens them to 0.16 r, leaves out the glint
            // and gets two brow strokes instead.
            s.push_back(Oval({head.x + side * r * 0.36f, eyeY}, {r * 0.24f, sad ? r * 0.16f : r * 0.4f}, kInk));
            if (!sad) s.push_back(Circle({head.x + side * r * 0.36f + r * 0.05f, eyeY + r * 0.09f}, r * 0.06f, Color::Hex(0xFFFFFF)));
        }
        if (sad) {
            s.push_back(Stroke({head.x - r * 0.6f, eyeY + r * 0.35f}, {head.x - r * 0.2f, eyeY + r * 0.22f}, r * 0.08f, kInk));
            s.push_back(Stroke({head.x + r * 0.2f, eyeY + r * 0.22f}, {head.x + r * 0.6f, eyeY + r * 0.35f}, r * 0.08f, kInk));
        }
    }
    float mouthY = head.y - r * 0.45f;
    switch (mouth) {
        case Rig::Smile:
            // Two straight strokes meeting in the middle suggest a curve: the ends lie 0.06 r
            // above mouthY and the middle 0.06 r below it. Frown turns this over by putting the
            // middle above the ends.
            s.push_back(Stroke({head.x - r * 0.28f, mouthY + r * 0.06f}, {head.x, mouthY - r * 0.06f}, r * 0.1f, kInk));
            s.push_back(Stroke({head.x, mouthY - r * 0.06f}, {head.x + r * 0.28f, mouthY + r * 0.06f}, r * 0.1f, kInk));
            break;
        case Rig::Open:
            s.push_back(Oval({head.x, mouthY}, {r * 0.46f, r * 0.34f}, kInk));
            s.push_back(Oval({head.x, mouthY - r * 0.08f}, {r * 0.26f, r * 0.12f}, Color::Hex(0xE8577A)));
            break;
        case Rig::Frown:
            s.push_back(Stroke({head.x - r * 0.28f, mouthY - r * 0.08f}, {head.x, mouthY + r * 0.04f}, r * 0.1f, kInk));
            s.push_back(Stroke({head.x, mouthY + r * 0.04f}, {head.x + r * 0.28f, mouthY - r * 0.08f}, r * 0.1f, kInk));
            break;
        case Rig::Gasp: s.push_back(Oval({head.x, mouthY - r * 0.05f}, {r * 0.3f, r * 0.42f}, kInk)); break;
    }
}

// Head, hair and face at `head` with radius r.
void AddHead(Shapes& s, const Look& look, Vec2 head, float r, const Rig& rig, bool sad) {
    // The box replaces the circle, the hair and the headgear together, and shares only the face
    // with the other heads. It is painted in look.skin, with a larger box in the outline colour
    // behind it.
    if (look.headgear == Headgear::BoxHead) {
        s.push_back(Round(head, {r * 2.3f, r * 2.1f}, r * 0.12f, look.outline));
        s.push_back(Round(head, {r * 2.1f, r * 1.9f}, r * 0.08f, look.skin));
        s.push_back(Box({head.x, head.y + r * 0.82f}, {r * 2.1f, r * 0.12f}, Darker(look.skin, 0.2f)));
        s.push_back(Box({head.x + r * 0.2f, head.y + r * 0.92f}, {r * 0.5f, r * 0.2f}, look.accent));  // tape
    } else {
        if (look.headgear == Headgear::Hood) AddHeadgear(s, look, head, r);
        // The helmet is made in two steps: these ovals go behind the head and show as a rim around
        // it, and AddHeadgear lays the band and stripe over the forehead after the face.
        if (look.headgear == Headgear::Helmet) {
            s.push_back(Oval({head.x, head.y + r * 0.1f}, {r * 2.5f, r * 2.35f}, look.outline));
            s.push_back(Oval({head.x, head.y + r * 0.1f}, {r * 2.36f, r * 2.2f}, look.accent));
        }
        s.push_back(Circle(head, r + 0.06f, look.outline));
        s.push_back(Circle(head, r, look.skin));
        // The last point lifts the middle of the hair's lower edge to keep the face free: at x =
        // 0.36 r, over an eye, the hair ends near 0.40 r, while a plain eye reaches up to 0.30 r.
        if (look.headgear != Headgear::Hood && look.headgear != Headgear::Helmet)
            s.push_back(Poly({{head.x - r * 0.98f, head.y + r * 0.15f}, {head.x - r * 0.6f, head.y + r * 0.85f}, {head.x, head.y + r * 1.03f},
                              {head.x + r * 0.6f, head.y + r * 0.85f}, {head.x + r * 0.98f, head.y + r * 0.15f}, {head.x, head.y + r * 0.55f}},
                             look.hair));
    }
    AddFace(s, look, head, r, rig, sad);
    if (look.headgear != Headgear::Hood && look.headgear != Headgear::BoxHead) AddHeadgear(s, look, head, r);
}

}  // namespace

// Derives the joints that move with the body from the rig, then paints from back to front. Limbs,
// shoes, hands and body are each added twice, first enlarged in the outline colour and then at
// true size; in the reverse order the outline would cover the fill.
Shapes Figure(const Look& look, Pose pose, bool sad) {
    Rig rig = RigFor(pose);
    Shapes s;
    const float hipY = 1.35f + rig.dy;
    // dx counts for more the higher the part, so the figure leans instead of sliding. With dx =
    // -0.18 the hips move by -0.09, the body by -0.144, the shoulders by -0.18 and the head by
    // -0.216, while the feet stay where they are.
    const Vec2 hipL{-0.26f + rig.dx * 0.5f, hipY}, hipR{0.26f + rig.dx * 0.5f, hipY};
    const Vec2 shoulderL{-0.5f + rig.dx, 2.5f + rig.dy}, shoulderR{0.5f + rig.dx, 2.5f + rig.dy};
    const Vec2 head{rig.dx * 1.2f, 3.28f + rig.dy};
    const float headR = 0.62f;
    const float o = 0.07f;  // outline width

    // Legs and shoes.
    for (auto [hip, foot] : {std::pair{hipL, rig.footL}, std::pair{hipR, rig.footR}}) {
        // The width covers both sides, so 2 * o makes a stroke of 0.50 under one of 0.36 and
        // leaves 0.07 of outline on each side. The leg stops 0.1 above the foot's centre, where
        // the shoe added later covers its end.
        s.push_back(Stroke(hip, {foot.x, foot.y + 0.1f}, 0.36f + 2 * o, look.outline));
        s.push_back(Stroke(hip, {foot.x, foot.y + 0.1f}, 0.36f, look.pants));
    }
    for (Vec2 foot : {rig.footL, rig.footR}) {
        // The sign of foot.x tells which way is outward, and the shoe is shifted 0.08 that way. A
        // foot at exactly 0 counts as right.
        float side = foot.x < 0 ? -1.0f : 1.0f;
        s.push_back(Oval({foot.x + side * 0.08f, foot.y}, {0.62f + 2 * o, 0.3f + 2 * o}, look.outline));
        s.push_back(Oval({foot.x + side * 0.08f, foot.y}, {0.62f, 0.3f}, look.shoes));
    }
    // Body.
    Vec2 torso{rig.dx * 0.8f, 2.0f + rig.dy};
    // The body reaches down to 2.0 - 0.725 = 1.275, just below the hips at 1.35, so it hides the
    // tops of the legs. dy moves both alike, which keeps the overlap in every pose.
    s.push_back(Round(torso, {1.22f + 2 * o, 1.45f + 2 * o}, 0.4f, look.outline));
    s.push_back(Round(torso, {1.22f, 1.45f}, 0.36f, look.shirt));
    s.push_back(Box({torso.x, torso.y - 0.55f}, {1.22f, 0.2f}, Darker(look.shirt, 0.18f)));
    s.push_back(Circle({torso.x, torso.y + 0.15f}, 0.2f, look.accent));  // badge
    // Arms: the microphone hand last so it draws over the body.
    auto arm = [&](Vec2 shoulder, Vec2 hand, bool mic) {
        s.push_back(Stroke(shoulder, hand, 0.3f + 2 * o, look.outline));
        s.push_back(Stroke(shoulder, hand, 0.3f, look.shirt));
        s.push_back(Circle(hand, 0.19f + o, look.outline));
        s.push_back(Circle(hand, 0.19f, look.skin));
        if (mic) {
            // The microphone stands upright whichever way the arm points, since it is placed from
            // the hand alone.
            s.push_back(Stroke({hand.x, hand.y - 0.05f}, {hand.x, hand.y + 0.35f}, 0.12f, Color::Hex(0x3A3A48)));
            s.push_back(Circle({hand.x, hand.y + 0.42f}, 0.15f, Color::Hex(0xC9CCD6)));
        }
    };
    // The two calls pass opposite flags, so exactly one hand holds the microphone.
    arm(shoulderL, rig.handL, rig.micLeft);
    arm(shoulderR, rig.handR, !rig.micLeft);
    // The head goes on last and covers any part of an arm that crosses it, such as the raised arm
    // in Up, which passes at about x = 0.5 behind a head of radius 0.62.
    AddHead(s, look, head, headR, rig, sad);
    return s;
}

// Takes a default Rig and no sadness, so the face smiles. A round head's outline is 2 * (0.62 +
// 0.06) = 1.36 wide, which the scale brings to about 1.56. The centre is scaled too and ends at y
// = -0.115, leaving more room above for headgear.
Shapes Head(const Look& look) {
    Rig rig;
    Shapes s;
    AddHead(s, look, {0, -0.1f}, 0.62f, rig, false);
    return Transformed(s, {1.15f, 1.15f}, {0, 0});
}

// The table is static, so the returned reference stays valid after the call. Rows fill Look in its
// declared order, and two swapped colours would still compile, so check new rows against the
// struct.
const Look& OpponentLook(int week) {
    static const Look looks[] = {
        {"coach", Color::Hex(0xE0A878), Color::Hex(0xF07A2A), Color::Hex(0x2E3A59), Color::Hex(0xF4F4F4), Color::Hex(0x5A3A22),
         Color::Hex(0xD93A3A), kInk, Headgear::Cap, false},
        {"skipper", Color::Hex(0xF2C79B), Color::Hex(0xFFD23F), Color::Hex(0x3D7DD8), Color::Hex(0xE94F37), Color::Hex(0x2BB673),
         Color::Hex(0xFFFFFF), kInk, Headgear::Spikes, false},
        {"velvet", Color::Hex(0xB88FD8), Color::Hex(0x6C2BD9), Color::Hex(0x2A1246), Color::Hex(0xFFD700), Color::Hex(0x3B1D6E),
         Color::Hex(0xFF71CE), kInk, Headgear::CatEars, true},
        {"wisp", Color::Hex(0xDDF7EE), Color::Hex(0x7FD6C2), Color::Hex(0x3F7F7A), Color::Hex(0x2B4F4C), Color::Hex(0x4AA89A),
         Color::Hex(0xB6FFEA), Color::Hex(0x16302E), Headgear::Hood, false},
        {"racer", Color::Hex(0xC68A62), Color::Hex(0xE3262F), Color::Hex(0x1F1F27), Color::Hex(0x111111), Color::Hex(0x222222),
         Color::Hex(0xF5F5F5), kInk, Headgear::Helmet, true},
        {"tempest", Color::Hex(0x9FB4D8), Color::Hex(0x23336B), Color::Hex(0x141C3C), Color::Hex(0xF9D342), Color::Hex(0xF9D342),
         Color::Hex(0x7DF9FF), kInk, Headgear::Spikes, false},
    };
    // A week outside 0..5 gets the first row: both -1 and 6 give the coach. The bound has to grow
    // with the table.
    if (week < 0 || week > 5) week = 0;
    return looks[week];
}

const Look& PlayerLook() {
    static const Look look{"bf", Color::Hex(0xF3CDA8), Color::Hex(0x1FB5A8), Color::Hex(0x273469), Color::Hex(0xFF5C8A),
                           Color::Hex(0x2F2F3A), Color::Hex(0xFF5C8A), kInk, Headgear::Headphones, false};
    return look;
}

// The black given as hair does not show, because a box head draws no hair. The skin colour paints
// both the box and the hands.
const Look& BoxLook() {
    static const Look look{"box", Color::Hex(0xD7A86E), Color::Hex(0xC48B4F), Color::Hex(0x273469), Color::Hex(0xFF5C8A),
                           Color::Hex(0x000000), Color::Hex(0x9AD1F5), kInk, Headgear::BoxHead, false};
    return look;
}

// The hood is painted in the hair colour, so the dark blue here is the hood's.
const Look& WalkerLook() {
    static const Look look{"walker", Color::Hex(0xF0C9A0), Color::Hex(0x2F6FE4), Color::Hex(0x1B2B5C), Color::Hex(0xFFFFFF),
                           Color::Hex(0x183A8C), Color::Hex(0x8FD3FF), kInk, Headgear::Hood, false};
    return look;
}

namespace {

// The names are indexed by the pose's number, so they must keep the order of the Pose enum, where
// Down comes before Up. Look, pose and miss are joined into names such as "bf left miss". Each
// call draws a new sprite, so callers keep the result when frames share it.
std::shared_ptr<const engine::Sprite> Pic(const Look& look, Pose pose, bool sad = false) {
    static const char* names[] = {"idle", "idle2", "left", "down", "up", "right", "scared", "walk1", "walk2"};
    return MakeSprite(look.name + " " + names[int(pose)] + (sad ? " miss" : ""), Figure(look, pose, sad));
}

engine::AnimationFrame Frame(std::shared_ptr<const engine::Sprite> sprite, float duration, engine::Vec3 scale = engine::Vec3::One(),
                             engine::Vec3 offset = {}, engine::Color tint = {}) {
    engine::AnimationFrame f;
    f.sprite = std::move(sprite);
    f.duration = duration;
    f.scale = scale;
    f.offset = offset;
    f.tint = tint;
    return f;
}

// Two pictures make a cycle of 0.70 seconds: 0.28 upright, 0.28 bobbed, the first half of it also
// squashed to 0.97 of the height, then 0.14 upright. Unlike Sing, it names no state to follow.
engine::AnimationState Idle(const std::string& name, const Look& look) {
    auto a = Pic(look, Pose::Idle), b = Pic(look, Pose::IdleBob);
    return {name, {Frame(a, 0.28f), Frame(b, 0.14f, {1.02f, 0.97f, 1}), Frame(b, 0.14f), Frame(a, 0.14f)}, true, "", ""};
}

// A pose: a quick squash and stretch, held a moment, then back to idle.
engine::AnimationState Sing(const std::string& name, std::shared_ptr<const engine::Sprite> pic, const std::string& idle,
                            engine::Color tint = {}) {
    // One picture serves all three frames and only the scale changes, over 0.05 + 0.07 + 0.33 =
    // 0.45 seconds. The idle argument has to name a state of the same controller.
    return {name, {Frame(pic, 0.05f, {1.06f, 0.95f, 1}, {}, tint), Frame(pic, 0.07f, {0.98f, 1.04f, 1}, {}, tint), Frame(pic, 0.33f, engine::Vec3::One(), {}, tint)},
            false, idle, ""};
}

}  // namespace

// Draws its six pictures right away. "IDLE" appears as the default state, as a state's name and as
// the state to return to, and the three spellings must agree.
std::shared_ptr<engine::AnimatorController> OpponentController(const Look& look) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "IDLE";
    c->states.push_back(Idle("IDLE", look));
    c->states.push_back(Sing("LEFT", Pic(look, Pose::Left), "IDLE"));
    c->states.push_back(Sing("DOWN", Pic(look, Pose::Down), "IDLE"));
    c->states.push_back(Sing("UP", Pic(look, Pose::Up), "IDLE"));
    c->states.push_back(Sing("RIGHT", Pic(look, Pose::Right), "IDLE"));
    return c;
}

std::shared_ptr<engine::AnimatorController> PlayerController(const Look& look) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "BF IDLE";
    c->floatDefaults["motionT"] = 1.0f;
    c->states.push_back(Idle("BF IDLE", look));
    const std::pair<const char*, Pose> lanes[] = {{"LEFT", Pose::Left}, {"DOWN", Pose::Down}, {"UP", Pose::Up}, {"RIGHT", Pose::Right}};
    const engine::Color missTint(150, 130, 230);
    // Each lane gives two states, such as "BF NOTE LEFT" and "BF NOTE LEFT MISS". The miss differs
    // by the sad face and the tint, not by the pose or timing.
    for (auto [lane, pose] : lanes) {
        c->states.push_back(Sing(std::string("BF NOTE ") + lane, Pic(look, pose), "BF IDLE"));
        c->states.push_back(Sing(std::string("BF NOTE ") + lane + " MISS", Pic(look, pose, true), "BF IDLE", missTint));
    }
    // Scared: a shiver on the spot for a second and a half.
    auto scared = Pic(look, Pose::Scared);
    engine::AnimationState shiver{"BF SCARED", {}, false, "BF IDLE", ""};
    // 16 frames of 0.09 make 1.44 seconds. Even frames shift to -5 and odd ones to 5, and the odd
    // ones are also 2 percent shorter.
    for (int i = 0; i < 16; ++i)
        shiver.frames.push_back(Frame(scared, 0.09f, {1, i % 2 ? 0.98f : 1.0f, 1}, {i % 2 ? 5.0f : -5.0f, 0, 0}, {220, 225, 255}));
    c->states.push_back(shiver);
    return c;
}

std::shared_ptr<engine::AnimatorController> WalkerController(const Look& look) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "WALK";
    auto a = Pic(look, Pose::Walk1), b = Pic(look, Pose::Walk2);
    // Mirroring the first stride swaps the legs without another pose: the feet at x = -0.62 and
    // 0.42 land at 0.62 and -0.42. The passing picture b is used between both strides, so the
    // cycle runs a, b, m, b.
    auto m = MakeSprite(look.name + " walk3", Transformed(Figure(look, Pose::Walk1), {-1, 1}, {0, 0}));
    c->states.push_back({"WALK", {Frame(a, 0.16f), Frame(b, 0.16f), Frame(m, 0.16f), Frame(b, 0.16f)}, true, "", ""});
    c->states.push_back(Idle("IDLE", look));
    return c;
}

}  // namespace content
