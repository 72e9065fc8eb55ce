/*
 * Draws the menus' pictures as lists of vector shapes and assembles them into interface objects
 * for the scene builders. The sprite makers hand their shapes to engine::ui::Drawing, the widget
 * builders wrap such pictures in images with labels and click handlers, and the panel builders
 * combine widgets and store references to them in the MenuManager, MenuNote or MenuNavigator that
 * works with them. Nothing changeable is kept here between calls; what lasts lives in the scene's
 * objects. Order counts within a screen: canvas and controls first, then the contents, then
 * MenuEnd, because the keyboard frame it adds has to come last on the canvas. ChooserEnd calls
 * MenuEnd itself, so a chooser's screen must not call both.
 */
#include "scenes/MenuWidgets.h"

#include <cmath>

#include "data/PlayerSettings.h"
#include "data/Settings.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UiParts.h"
#include "gameplay/AudioCntrl.h"
#include "menus/Loading.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"
#include "scenes/ConsentScene.h"

namespace game::look {

namespace {

using engine::Shape;
using engine::ui::Darker;
using engine::ui::Ellipse;
using engine::ui::Lighter;
using engine::ui::RoundRect;
constexpr float kPi = 3.14159265f;

// Points may be listed in either direction: a list whose signed area is negative is reversed, so
// the shape that results has one consistent winding. This is why the icons below can mix clockwise
// and counter-clockwise outlines.
Shape Poly(std::vector<Vec2> points, Color color) {
    if (engine::SignedArea(points) < 0) std::reverse(points.begin(), points.end());
    Shape s;
    s.points = std::move(points);
    s.color = color;
    return s;
}
// The rectangle is given by its centre, not a corner, and the rotation is in degrees, as the
// gear's 22.5 and the cross's 45 show.
Shape Bar(Vec2 centre, Vec2 size, Color color, float rotation = 0) {
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.center = centre;
    s.size = size;
    s.rotation = rotation;
    s.color = color;
    return s;
}
// An arc band from angle a0 to a1 (degrees), between two radii.
Shape Arc(Vec2 c, float inner, float outer, float a0, float a1, Color color) {
    // The outline runs along the outer radius from a0 to a1, then back along the inner one from a1
    // to a0. With n = 16 that is 17 points out and 17 back, 34 in all. Walking the inner edge in
    // the same direction as the outer would make the outline cross itself.
    std::vector<Vec2> pts;
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * static_cast<float>(i) / n) * kPi / 180;
        pts.push_back({c.x + outer * std::cos(a), c.y + outer * std::sin(a)});
    }
    for (int i = n; i >= 0; --i) {
        float a = (a0 + (a1 - a0) * static_cast<float>(i) / n) * kPi / 180;
        pts.push_back({c.x + inner * std::cos(a), c.y + inner * std::sin(a)});
    }
    return Poly(pts, color);
}

}  // namespace

// Coordinates start at the bottom left corner with y upward. A raised box stacks three shapes,
// later ones over earlier: a dark full-size base, a face shortened from below so that the base
// shows as a lip, and a light band near the face's top. For a 320 x 72 button with radius 21.6 the
// lip is 5.76, the face 66.24 tall, and the band about 19.9 tall, 276.8 wide and 6 below the top
// edge.
std::shared_ptr<engine::Sprite> RoundedSprite(Vec2 size, float radius, Color color, bool raised) {
    std::vector<Shape> shapes;
    if (raised) {
        const float lip = std::min(6.0f, size.y * 0.08f);
        shapes.push_back(RoundRect({size.x / 2, size.y / 2}, size, radius, Darker(color, 0.45f)));
        Vec2 face{size.x, size.y - lip};
        shapes.push_back(RoundRect({size.x / 2, lip + face.y / 2}, face, radius, color));
        // Both limits are the smaller of a fixed size and a share of the face, so tall boxes don't
        // get an oversized highlight and short ones still have room for it.
        const float band = std::min(face.y * 0.3f, 22.0f), inset = std::min(6.0f, face.y * 0.1f);
        shapes.push_back(RoundRect({size.x / 2, lip + face.y - inset - band / 2}, {face.x - 2 * radius, band},
                                    band / 2, Lighter(color, 0.16f)));
    } else {
        shapes.push_back(RoundRect({size.x / 2, size.y / 2}, size, radius, color));
    }
    return engine::ui::Drawing("rounded", std::move(shapes));
}

// The picture is a unit square of 24 flat bands counted from the bottom, so whoever shows it has
// to let it stretch, as Backdrop does by turning preserveAspect off.
std::shared_ptr<engine::Sprite> GradientSprite(Color top, Color bottom) {
    std::vector<Shape> shapes;
    const int bands = 24;
    for (int i = 0; i < bands; ++i) {
        // Colour is sampled at the band's middle, so the lowest band has t = 0.5 / 24, about 0.02,
        // and the highest about 0.98: neither end is exactly the colour passed in.
        float t = (static_cast<float>(i) + 0.5f) / bands;
        // The bytes are promoted to int before the subtraction, so a channel that gets darker
        // towards the top gives a negative difference and still mixes correctly.
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
        Color c{mix(bottom.r, top.r), mix(bottom.g, top.g), mix(bottom.b, top.b), 255};
        // Each band but the top one reaches a band higher, under the next:
        // however a renderer rounds the bands' edges to pixels, no seam is
        // left for what lies behind to show through (a short header's bands
        // are a few pixels tall).
        const float reach = i + 1 < bands ? 2.0f : 1.0f, bottom = static_cast<float>(i) / bands;
        // From here `bottom` is the band's lower edge as a fraction of the height and hides the
        // colour parameter of that name, which is why the mixing is done above. Band 0 is centred
        // at 1/24 and is 2/24 + 0.002 tall; the bands must be added from the bottom up for the
        // next one to cover the overlap.
        shapes.push_back(Bar({0.5f, bottom + reach / bands / 2}, {1, reach / bands + 0.002f}, c));
    }
    return engine::ui::Drawing("gradient", std::move(shapes));
}

// Twelve triangles share the centre. They start 30 degrees apart and are 15 degrees wide, so rays
// and gaps are equally broad.
std::shared_ptr<engine::Sprite> RaysSprite(Color color) {
    std::vector<Shape> shapes;
    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        float a0 = (static_cast<float>(i) * 360 / rays) * kPi / 180, a1 = a0 + kPi / rays;
        shapes.push_back(Poly({{0, 0}, {std::cos(a0), std::sin(a0)}, {std::cos(a1), std::sin(a1)}}, color));
    }
    // Keeps the bounds square and centred whatever the rays' angles.
    shapes.push_back(Bar({0, 0}, {2, 2}, Color(0, 0, 0, 0)));
    return engine::ui::Drawing("rays", std::move(shapes));
}

// The faces sit 0.06 above the centre of the dark disc. Its rim is therefore 0.02 thick at the top
// and 0.14 at the bottom, which gives the coin its depth.
std::shared_ptr<engine::Sprite> CoinSprite() {
    return engine::ui::Drawing("coin", {Ellipse({0, 0}, {2, 2}, Color::Hex(0xb8860b)), Ellipse({0, 0.06f}, {1.84f, 1.84f}, palette::kGold),
                         Ellipse({0, 0.06f}, {1.3f, 1.3f}, Color::Hex(0xffdf70)),
                         Bar({0, 0.06f}, {0.22f, 0.8f}, Color::Hex(0xd9a21b))});
}

// The two bars carry the arc's ends downward: centred at x = 0.52 and 0.2 wide, they span 0.42 to
// 0.62, exactly the arc's radii, from y = 0.1 to -0.2. The body's top is at y = 0 and is drawn
// later, so it covers their lower ends. Change the arc and the bars together.
std::shared_ptr<engine::Sprite> LockSprite() {
    Color body = Color::Hex(0xffc93c), dark = Color::Hex(0x8a5a00);
    return engine::ui::Drawing("lock", {Arc({0, 0.1f}, 0.42f, 0.62f, 0, 180, Color::Hex(0xd0d0e0)),
                         Bar({-0.52f, -0.05f}, {0.2f, 0.3f}, Color::Hex(0xd0d0e0)),
                         Bar({0.52f, -0.05f}, {0.2f, 0.3f}, Color::Hex(0xd0d0e0)),
                         RoundRect({0, -0.55f}, {1.6f, 1.1f}, 0.18f, dark),
                         RoundRect({0, -0.5f}, {1.5f, 1.0f}, 0.16f, body), Ellipse({0, -0.42f}, {0.3f, 0.3f}, dark),
                         Bar({0, -0.68f}, {0.14f, 0.34f}, dark)});
}

// Icons are drawn within -1 to 1 on both axes, and the caller's box sets their real size. "back"
// shares the picture of "left". A name that matches no branch raises no error: the drawing is made
// with no shapes.
std::shared_ptr<engine::Sprite> IconSprite(const std::string& icon) {
    Color w = palette::kText;
    std::vector<Shape> s;
    if (icon == "star") {
        std::vector<Vec2> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart starting straight up, alternate between the tips at
            // radius 1 (even i) and the notches at 0.42 (odd i).
            float r = i % 2 ? 0.42f : 1.0f, a = (90 + 36.0f * static_cast<float>(i)) * kPi / 180;
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        s.push_back(Poly(pts, w));
    } else if (icon == "shield") {
        s.push_back(Poly({{0, 1}, {0.85f, 0.7f}, {0.8f, -0.1f}, {0, -1}, {-0.8f, -0.1f}, {-0.85f, 0.7f}}, w));
        s.push_back(Poly({{-0.4f, 0}, {-0.15f, -0.25f}, {0.45f, 0.4f}, {0.3f, 0.52f}, {-0.15f, 0.05f}, {-0.28f, 0.16f}},
                         palette::kBlue));
    } else if (icon == "gear") {
        // A bar crosses the centre and sticks out on both sides, so eight of them at 22.5 degree
        // steps make sixteen teeth. The disc of radius 0.75 drawn next hides their middles and
        // leaves 0.25 of each tooth showing.
        for (int i = 0; i < 8; ++i) s.push_back(Bar({0, 0}, {0.36f, 2.0f}, w, 22.5f * static_cast<float>(i)));
        s.push_back(Ellipse({0, 0}, {1.5f, 1.5f}, w));
        // The hub is a painted disc, not a hole, so its colour stays the same whatever button the
        // gear is put on.
        s.push_back(Ellipse({0, 0}, {0.62f, 0.62f}, Color::Hex(0x6a5acd)));
    } else if (icon == "video") {
        s.push_back(RoundRect({-0.2f, 0}, {1.4f, 1.1f}, 0.2f, w));
        s.push_back(Poly({{0.5f, 0}, {1, 0.45f}, {1, -0.45f}}, w));
        s.push_back(Poly({{-0.45f, 0.3f}, {-0.45f, -0.3f}, {0.05f, 0}}, palette::kPink));
    } else if (icon == "play") {
        s.push_back(Poly({{-0.6f, 0.8f}, {-0.6f, -0.8f}, {0.8f, 0}}, w));
    } else if (icon == "left" || icon == "back") {
        s.push_back(Poly({{-0.9f, 0}, {0.1f, 0.85f}, {0.1f, 0.35f}, {0.9f, 0.35f}, {0.9f, -0.35f}, {0.1f, -0.35f},
                          {0.1f, -0.85f}}, w));
    } else if (icon == "right") {
        s.push_back(Poly({{0.9f, 0}, {-0.1f, 0.85f}, {-0.1f, 0.35f}, {-0.9f, 0.35f}, {-0.9f, -0.35f}, {-0.1f, -0.35f},
                          {-0.1f, -0.85f}}, w));
    } else if (icon == "pointer") {
        s.push_back(Poly({{0, 1}, {0.22f, 0}, {-0.22f, 0}}, palette::kRed));
        s.push_back(Ellipse({0, 0}, {0.34f, 0.34f}, w));
        s.push_back(Bar({0, 0}, {2, 2}, Color(0, 0, 0, 0)));  // turns about its centre
    } else if (icon == "exit") {
        s.push_back(Bar({0, 0}, {0.3f, 1.8f}, w, 45));
        s.push_back(Bar({0, 0}, {0.3f, 1.8f}, w, -45));
    }
    return engine::ui::Drawing(icon, std::move(s));
}

std::shared_ptr<const engine::Sprite> LaneArrowSprite(int lane) {
    static const char* names[4] = {"Left", "Down", "Up", "Right"};
    // The range test has to come before the lane is used as an index into the names. A lane
    // outside 0 to 3, a piece that doesn't load and a piece without a sprite renderer on its root
    // all end in null, so callers need one check.
    if (lane < 0 || lane > 3) return nullptr;
    auto piece = engine::Resources::Load<engine::Prefab>(std::string("Lanes/Arrow") + names[lane]);
    if (!piece) return nullptr;
    auto* renderer = piece->Root().Get<engine::SpriteRenderer>();
    return renderer ? renderer->sprite : nullptr;
}

GameObject& MenuCanvas(Scene& scene) {
    GameObject& camera = scene.Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetPosition({0, 0, -10});
    auto& cam = camera.Add<engine::Camera>();
    // 480 is half of the 960 reference pixels of the canvas's height.
    cam.orthographicSize = 480;
    cam.backgroundColor = palette::kNight;
    GameObject& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    return canvas;
}

// The result holds references to the two components, not copies, so it is meant for use while the
// scene is being built and must not outlive the canvas.
MenuControls AddMenuControls(GameObject& canvas, const data::Settings& settings) {
    auto& menu = canvas.Add<MenuManager>();
    auto& nav = canvas.Add<MenuNavigator>();
    menu.storeListing = data::StoreListingAddress(settings);
    return {menu, nav};
}

GameObject& Box(Scene&, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size, Vec2 offset) {
    return engine::ui::Rect(parent, name, anchor, size, offset);
}

GameObject& Stretch(Scene&, const std::string& name, GameObject& parent) { return engine::ui::Fill(parent, name); }

engine::UiImage& Image(GameObject& o, std::shared_ptr<const engine::Sprite> sprite, Color color) {
    return engine::ui::Image(o, std::move(sprite), color);
}

engine::UiText& Label(Scene&, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                      const std::string& text, float fontSize, Color color, bool bold) {
    return engine::ui::Label(parent, name, anchor, size, text, fontSize, color, bold);
}

GameObject& Backdrop(Scene& scene, GameObject& canvas, Color top, Color bottom) {
    GameObject& o = Stretch(scene, "Background", canvas);
    Image(o, GradientSprite(top, bottom)).preserveAspect = false;
    return o;
}

// The handler list is assigned, not appended to, so binding an object a second time replaces its
// click action instead of running both.
void Bind(GameObject& button, const std::string& operation, std::function<void()> onClick) {
    auto& b = button.GetOrAdd<engine::UiButton>();
    b.onClick = {std::move(onClick)};
    b.operation = operation;
}

GameObject& Button(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                   const std::string& label, Color color, std::function<void()> onClick, const std::string& operation,
                   float fontSize) {
    GameObject& o = Box(scene, name, parent, anchor, size);
    // Corners are 30% of the height up to a limit of 22: a height of 56 gives 16.8, and anything
    // above about 73 gives 22.
    auto& img = Image(o, RoundedSprite(size, std::min(size.y * 0.3f, 22.0f), color, true));
    img.preserveAspect = false;
    // The image is what receives the press for the whole button, so this flag has to stay on for
    // the click bound below.
    img.raycastTarget = true;
    // Without an operation name the object's own name is used, so renaming such a button also
    // renames its operation.
    Bind(o, operation.empty() ? name : operation, std::move(onClick));
    auto& t = Stretch(scene, "Text", o).Add<engine::UiText>();
    t.text = label;
    t.fontSize = fontSize;
    t.bold = true;
    t.color = palette::kText;
    return o;
}

GameObject& IconButton(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, const std::string& icon,
                       const std::string& caption, Color color, std::function<void()> onClick) {
    GameObject& o = Box(scene, name, parent, anchor, {74, 74});
    // A radius of 37 is half the side of 74, which makes the rounded box a circle.
    auto& img = Image(o, RoundedSprite({74, 74}, 37, color, true));
    img.preserveAspect = false;
    img.raycastTarget = true;
    Bind(o, name, std::move(onClick));
    // The anchor of 0.55 lifts the icon 3.7 above the middle, to sit on the raised face and not
    // over the lip.
    Image(Box(scene, "Icon", o, {0.5f, 0.55f}, {36, 36}), IconSprite(icon));
    // The caption is anchored to the button's bottom edge and then moved 18 below it, so it lies
    // outside the 74 x 74 box.
    if (!caption.empty()) Label(scene, "Caption", o, {0.5f, 0}, {120, 24}, caption, 15, palette::kSoftText, true)
        .gameObject().Get<engine::UiRect>()->anchoredPosition = {0, -18};
    return o;
}

// The border is made of two nested boxes: the face is 8 smaller both ways, leaving 4 of the edge
// colour on every side, and its radius is 4 less (24 against 28) to keep the corners parallel.
// `card` receives the face, so contents are anchored to it and not to the full card size; it may
// be null when the caller doesn't need it. The layer starts inactive and has to be shown by its
// owner.
GameObject& Modal(Scene& scene, const std::string& name, GameObject& canvas, Vec2 cardSize, GameObject** card) {
    GameObject& layer = Stretch(scene, name, canvas);
    auto& dim = Image(layer, nullptr, Color(8, 4, 24, 200));
    dim.raycastTarget = true;  // nothing under the panel can be pressed
    GameObject& c = Box(scene, "Card", layer, {0.5f, 0.5f}, cardSize);
    Image(c, RoundedSprite(cardSize, 28, palette::kCardEdge, false)).preserveAspect = false;
    GameObject& face = Box(scene, "Face", c, {0.5f, 0.5f}, {cardSize.x - 8, cardSize.y - 8});
    Image(face, RoundedSprite({cardSize.x - 8, cardSize.y - 8}, 24, palette::kCard, false)).preserveAspect = false;
    layer.SetActive(false);
    if (card) *card = &face;
    return layer;
}

engine::UiText& CoinPill(Scene& scene, GameObject& parent, Vec2 anchor, Vec2 offset) {
    GameObject& pill = Box(scene, "CoinsPill", parent, anchor, {170, 48}, offset);
    Image(pill, RoundedSprite({170, 48}, 24, Color(0, 0, 0, 110), false)).preserveAspect = false;
    Image(Box(scene, "Coin", pill, {0, 0.5f}, {38, 38}, {26, 0}), CoinSprite());
    auto& t = Label(scene, "Coins_txt", pill, {0.5f, 0.5f}, {110, 40}, "0", 24, palette::kGold, true);
    // Moving the figure 18 to the right clears the coin. The coin covers 7 to 45 of the pill's
    // 170, and the 110 wide text then covers 48 to 158.
    t.gameObject().Get<engine::UiRect>()->anchoredPosition = {18, 0};
    return t;
}

engine::UiText& TitleBetween(Scene& scene, GameObject& parent, float anchorY, float offsetY, const std::string& text,
                             float fontSize) {
    // The button ends 97 from the left edge; the pill starts 185 short of the right one.
    constexpr float kLeft = 98, kRight = 186;
    auto& title = Label(scene, "Title_txt", parent, {0.5f, anchorY}, {0, 44}, text, fontSize, palette::kText, true);
    auto& rect = *title.gameObject().Get<engine::UiRect>();
    // With the anchors on both side edges, the width becomes the parent's plus sizeDelta.x, and
    // the 0 passed to Label is replaced. The offset shifts the centre by half the difference of
    // the margins. On a width of 540 the title is 540 - 284 = 256 wide, centred at 270 - 44 = 226,
    // so it runs from 98 to 354, which is 186 short of the right edge.
    rect.anchorMin.x = 0;
    rect.anchorMax.x = 1;
    rect.sizeDelta.x = -(kLeft + kRight);
    rect.anchoredPosition = {(kLeft - kRight) / 2, offsetY};
    return title;
}

GameObject& CoinShopPanel(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject* card = nullptr;
    GameObject& shop = Modal(scene, "CoinShopPnl", canvas, {440, 520}, &card);
    // The click handlers outlive this call, so they capture a Ref by value and test it before use,
    // where a captured reference to the parameter could not be tested.
    engine::Ref<MenuManager> m(menu);
    Label(scene, "Title_txt", *card, {0.5f, 0.9f}, {400, 50}, "COIN SHOP", 36, palette::kGold, true);
    Image(Box(scene, "Coin", *card, {0.5f, 0.7f}, {120, 120}), CoinSprite());
    auto& balance = Label(scene, "Balance_txt", *card, {0.5f, 0.545f}, {400, 34}, "0", 22, palette::kSoftText, true);
    auto& label = Label(scene, "Label_txt", *card, {0.5f, 0.42f}, {380, 90}, kCoinShopOffer, 20, palette::kText);
    // The amount in the label is plain text. The handler passes no figure, so the label has to be
    // edited by hand if the reward changes.
    GameObject& watch = Button(scene, "GetRewardCoin", *card, {0.5f, 0.24f}, {320, 72}, "WATCH VIDEO  +1000",
                               palette::kPink, [m] { if (m) m->GetRewardCoin(); });
    Button(scene, "BackBtnFromCoinShop", *card, {0.5f, 0.09f}, {220, 56}, "CLOSE", palette::kGrey,
           [m] { if (m) m->BackBtnFromCoinShop(); });
    // The manager reaches the panel's parts through these references. The balance reads "0" until
    // something writes to it.
    menu.coinShop = shop;
    menu.unlockBtn = watch;
    menu.labelCoinShop = label;
    menu.coinShopBalance = balance;
    return shop;
}

GameObject& LoadingPanel(Scene& scene, GameObject& canvas) {
    GameObject& panel = Stretch(scene, "LoadingPnl", canvas);
    auto& dim = Image(panel, nullptr, Color(10, 6, 30, 235));
    // Takes the presses while the panel is up, so the buttons behind it can't be used during
    // loading.
    dim.raycastTarget = true;
    GameObject& spinner = Box(scene, "Spinner", panel, {0.5f, 0.55f}, {120, 120});
    Image(spinner, RaysSprite(palette::kCardEdge));
    Label(scene, "Loading_txt", panel, {0.5f, 0.42f}, {400, 50}, "LOADING...", 34, palette::kText, true);
    Label(scene, "Tip_txt", panel, {0.5f, 0.34f}, {420, 60}, "Tip: press the arrow keys or tap the lanes\nas the notes reach the top row.",
          18, palette::kSoftText);
    panel.SetActive(false);
    return panel;
}

GameObject& NotePanel(Scene& scene, GameObject& canvas, engine::Ref<MenuNote>& note) {
    // The MenuNote goes on an object of its own because the panel is switched off below; its
    // component stays on an active object while the panel is hidden.
    GameObject& holder = scene.Create("Note", &canvas);
    auto& n = holder.Add<MenuNote>();
    GameObject& panel = Box(scene, "NotePnl", canvas, {0.5f, 0.16f}, {420, 64});
    Image(panel, RoundedSprite({420, 64}, 32, Color(0, 0, 0, 210), false)).preserveAspect = false;
    n.label = Label(scene, "Note_txt", panel, {0.5f, 0.5f}, {400, 56}, "", 18, palette::kText, true);
    n.panel = panel;
    panel.SetActive(false);
    // Hands the component back through the caller's reference. ChooserEnd relies on this being
    // filled when it copies the note to the MenuManager.
    note = n;
    return panel;
}

// The frame is four bars anchored to its top, bottom, left and right sides. A bar has size 0 along
// the side it stretches over and 5 across it, so the frame can be resized to fit a control and the
// lines keep their thickness. The initial 10 x 10 is only a placeholder size.
void FocusFrame(Scene& scene, GameObject& canvas, MenuNavigator& navigator) {
    GameObject& frame = Box(scene, "FocusFrame", canvas, {0, 0}, {10, 10});
    const Color c = palette::kGold;
    struct Edge {
        Vec2 min, max, size;
    };
    for (Edge e : {Edge{{0, 1}, {1, 1}, {0, 5}}, Edge{{0, 0}, {1, 0}, {0, 5}}, Edge{{0, 0}, {0, 1}, {5, 0}},
                   Edge{{1, 0}, {1, 1}, {5, 0}}}) {
        GameObject& bar = scene.Create("Edge", &frame);
        auto& r = bar.Add<engine::UiRect>();
        r.anchorMin = e.min;
        r.anchorMax = e.max;
        r.sizeDelta = e.size;
        Image(bar, nullptr, c);
    }
    frame.SetActive(false);
    navigator.focusFrame = frame;
    navigator.root = canvas;
}

void MenuSounds(Scene& scene, MenuManager& menu) {
    menu.clickAudio = scene.Create("ClickAudio").Add<engine::AudioSource>();
    menu.clickAudio->clip = engine::Resources::Load<engine::AudioClip>("Sounds/Click");
    // Both volumes are read once, when the scene is built: the effects setting for the click, and
    // AudioCntrl's own figure for the music.
    menu.clickAudio->volume = settings::ReadVolume(settings::Volume::Effects);
    GameObject& music = scene.Create("MenuMusic");
    music.Add<AudioCntrl>();
    auto& player = music.Add<engine::AudioSource>();
    player.loop = true;
    player.playOnAwake = true;
    player.volume = AudioCntrl::Volume();
    player.clip = engine::Resources::Load<engine::AudioClip>("Music/Menu");
}

void MenuEnd(Scene& scene, const data::Settings& settings, GameObject& canvas, MenuManager& menu,
             MenuNavigator& navigator) {
    // Has to run after the screen's panels are made, or they would come after the frame on the
    // canvas.
    FocusFrame(scene, canvas, navigator);
    MenuSounds(scene, menu);
    BuildRewardManagers(scene, settings, true);
}

// The Chooser is passed by value, but two of its members are references, so the assignments below
// write straight into the chooser's own fields. Its two callbacks are moved out and are empty
// afterwards.
void ChooserEnd(Scene& scene, const data::Settings& settings, GameObject& canvas, MenuManager& menu,
                MenuNavigator& navigator, Chooser chooser) {
    GameObject& loading = LoadingPanel(scene, canvas);
    chooser.loadingPnl = loading;
    canvas.Add<Loading>().loadingPanel = loading;
    GameObject& shop = CoinShopPanel(scene, canvas, menu);
    menu.onCoinsChanged = std::move(chooser.onCoinsChanged);
    // The note must be built before the next line copies it, or the MenuManager would get whatever
    // the chooser's field held before.
    NotePanel(scene, canvas, chooser.note);
    menu.note = chooser.note;

    engine::Ref<MenuManager> m(menu);
    // Pairs a panel with the action that closes it. The shop goes through the manager's own back
    // method; loading has a null action, because leaving it is not the player's choice. The list
    // is set before MenuEnd, which expects the navigator to know its panels.
    navigator.panels = {{shop, [m] { if (m) m->BackBtnFromCoinShop(); }, {}}, {loading, nullptr, {}}};
    navigator.onBack = std::move(chooser.onBack);
    MenuEnd(scene, settings, canvas, menu, navigator);
}

// ---- The game's panels and the settings screens -------------------------------------------------

namespace panel {

// The box is one and a half times the font size tall, so size 20 gets 30: enough for a single
// line, while text of several lines needs another box.
engine::UiText& Text(GameObject& parent, const std::string& name, Vec2 anchor, const std::string& text,
                     float fontSize, Color color, bool bold, float width) {
    return engine::ui::Label(parent, name, anchor, Vec2(width, fontSize * 1.5f), text, fontSize, color, bold);
}

engine::UiButton& Button(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size,
                         const std::string& label, Color color, const std::string& operation,
                         std::function<void()> onClick, ButtonLook look) {
    GameObject& o = engine::ui::Rect(parent, name, anchor, size);
    const float radius = size.y * 0.3f;
    // The last argument is the face's corner radius. -1 asks for corners that follow the edge's,
    // otherwise the face gets the same radius as the edge; a height of 60 gives an edge radius of
    // 18.
    auto& image = engine::ui::Image(
        o, engine::ui::EdgedBox(size, radius, color, Color(255, 255, 255, 235), look.lip,
                                look.concentricFace ? -1 : radius));
    image.preserveAspect = false;
    image.raycastTarget = true;
    auto& button = o.Add<engine::UiButton>();
    button.operation = operation;
    // An empty function is not added to the list, so a button can be known by its operation alone,
    // and the caller can add handlers later through the returned control.
    if (onClick) button.onClick.push_back(std::move(onClick));
    auto& t = engine::ui::Fill(o, "Text").Add<engine::UiText>();
    t.text = label;
    t.fontSize = look.fontSize;
    t.bold = true;
    t.color = kWhite;
    return button;
}

}  // namespace panel

}  // namespace game::look
