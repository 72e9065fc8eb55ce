#pragma once
// Small builders of interface widgets, in reference pixels of the canvas:
// a rectangle on an anchor, a flat panel, a curtain over everything, a text
// and a button that remembers the operation it is bound to; and the shapes
// the pictures drawn in code are made of.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace engine::ui {

// An interface object centred on `anchor` (0..1 of its parent's rectangle),
// moved by `offset`.
GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset = {});
// An interface object filling its parent.
GameObject& Fill(GameObject& parent, const std::string& name);
// An interface object spanning the fractions `lo` to `hi` of its parent.
GameObject& Span(GameObject& parent, const std::string& name, Vec2 lo, Vec2 hi);
// A picture on an object (null: a flat panel of `color`).
UiImage& Image(GameObject& o, std::shared_ptr<const Sprite> sprite, Color color = {});
// A flat panel; one that catches presses covers what lies under it.
GameObject& Panel(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Color color,
                  bool catchesPresses = true);
// A panel filling its parent that takes every press.
GameObject& Curtain(GameObject& parent, const std::string& name, Color color);
UiText& Label(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, const std::string& text,
              float fontSize, Color color = {}, bool bold = false);
// A button bound to `operation` ("AgreeToGDPR", "ShowPanel:CoinShop"); its
// label is the child "Text".
UiButton& Button(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, const std::string& label,
                 const std::string& operation, Color color, std::function<void()> onClick);

// ---- Pictures drawn in code ---------------------------------------------------------------------

Shape RoundRect(Vec2 center, Vec2 size, float radius, Color color);
Shape Ellipse(Vec2 center, Vec2 size, Color color);
std::shared_ptr<Sprite> Drawing(std::string name, std::vector<Shape> shapes);
// A colour that much (0..1) nearer black, or white.
Color Darker(Color c, float by);
Color Lighter(Color c, float by);

// A rounded box spanning `size`: an edge 3 units wide round a face, and,
// when `lip` is above 0, a darker band of the face's colour that far under
// it. The face's corners are `faceRadius` round; by default they follow the
// edge's, 3 units in.
std::shared_ptr<Sprite> EdgedBox(Vec2 size, float radius, Color face, Color edge, float lip = 0,
                                 float faceRadius = -1);

}  // namespace engine::ui
