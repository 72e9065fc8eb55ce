/*
 * Builds interface objects and code-drawn sprites in layers. Rect and Span create a child in the
 * parent's scene and set its UiRect; the panel, curtain, label and button builders start from
 * those and add their components. The shape helpers return plain values, which Drawing wraps in a
 * shared Sprite that Image can put on an object.
 */
#include "engine/UiParts.h"

#include "engine/Object.h"
#include "engine/Scene.h"

namespace engine::ui {

GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<UiRect>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the full
    // size.
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    r.anchoredPosition = offset;
    return o;
}

GameObject& Span(GameObject& parent, const std::string& name, Vec2 lo, Vec2 hi) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<UiRect>();
    r.anchorMin = lo;
    r.anchorMax = hi;
    r.sizeDelta = Vec2(0, 0);
    return o;
}

GameObject& Fill(GameObject& parent, const std::string& name) { return Span(parent, name, Vec2(0, 0), Vec2(1, 1)); }

UiImage& Image(GameObject& o, std::shared_ptr<const Sprite> sprite, Color color) {
    auto& image = o.Add<UiImage>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

GameObject& Panel(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Color color,
                  bool catchesPresses) {
    GameObject& o = Rect(parent, name, anchor, size);
    Image(o, nullptr, color).raycastTarget = catchesPresses;
    return o;
}

GameObject& Curtain(GameObject& parent, const std::string& name, Color color) {
    GameObject& o = Fill(parent, name);
    Image(o, nullptr, color).raycastTarget = true;
    return o;
}

UiText& Label(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, const std::string& text,
              float fontSize, Color color, bool bold) {
    auto& t = Rect(parent, name, anchor, size).Add<UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

// The panel keeps its default of catching presses. The handler is appended to a list, which UiKeys
// also runs when the button is pressed by key.
UiButton& Button(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, const std::string& label,
                 const std::string& operation, Color color, std::function<void()> onClick) {
    GameObject& o = Panel(parent, name, anchor, size, color);
    auto& button = o.Add<UiButton>();
    button.operation = operation;
    button.onClick.push_back(std::move(onClick));
    auto& t = Fill(o, "Text").Add<UiText>();
    t.text = label;
    // Heights under 50 get the smaller font: 48 gives 22, 50 gives 26.
    t.fontSize = size.y < 50 ? 22 : 26;
    t.bold = true;
    return button;
}

Shape RoundRect(Vec2 center, Vec2 size, float radius, Color color) {
    Shape s;
    s.kind = Shape::Kind::RoundRect;
    s.center = center;
    s.size = size;
    s.cornerRadius = radius;  // the outline keeps it within half the shorter side
    s.color = color;
    return s;
}

Shape Ellipse(Vec2 center, Vec2 size, Color color) {
    Shape s;
    s.kind = Shape::Kind::Ellipse;
    s.center = center;
    s.size = size;
    s.color = color;
    return s;
}

std::shared_ptr<Sprite> Drawing(std::string name, std::vector<Shape> shapes) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->shapes = std::move(shapes);
    return sprite;
}

// Scales each channel towards 0 and cuts the fraction: 255 by 0.25 is 191.25, stored as 191. Alpha
// is kept. Keep by within 0..1, or a result may not fit in uint8_t.
Color Darker(Color c, float by) {
    auto f = [by](uint8_t v) { return static_cast<uint8_t>(static_cast<float>(v) * (1 - by)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// Adds a share of what is left up to 255: 100 by 0.5 is 177.5, stored as 177.
Color Lighter(Color c, float by) {
    auto f = [by](uint8_t v) { return static_cast<uint8_t>(static_cast<float>(v) + (255 - static_cast<float>(v)) * by); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

std::shared_ptr<Sprite> EdgedBox(Vec2 size, float radius, Color face, Color edge, float lip, float faceRadius) {
    // The shapes span exactly size (plus the lip below), so the box is drawn
    // at its own proportions when the rectangle has them.
    std::vector<Shape> shapes;
    // The shapes are listed back to front, so the lip goes first and shows only below the edge.
    if (lip > 0) shapes.push_back(RoundRect(Vec2(0, -lip), size, radius, Darker(face, 0.45f)));
    shapes.push_back(RoundRect(Vec2(0, 0), size, radius, edge));
    // Taking 6 off each dimension leaves 3 of edge per side: a 100 by 60 box gets a 94 by 54 face,
    // and radius 12 becomes 9. A faceRadius of 0 is kept as given, since only negative values
    // select the default.
    shapes.push_back(RoundRect(Vec2(0, 0), Vec2(size.x - 6, size.y - 6), faceRadius < 0 ? radius - 3 : faceRadius,
                               face));
    return Drawing("Rounded box", std::move(shapes));
}

}  // namespace engine::ui
