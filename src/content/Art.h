#pragma once
// A small kit for drawing the game's flat vector pictures in code: filled
// shapes, thick strokes, outlines, a stroke font for short words, and
// transforms of whole shape lists.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"

namespace content::art {

using engine::Color;
using engine::Shape;
using engine::Vec2;
using Shapes = std::vector<Shape>;

Shape Poly(std::vector<Vec2> points, Color color);  // any winding: made counter-clockwise
Shape Circle(Vec2 center, float radius, Color color);
Shape Oval(Vec2 center, Vec2 size, Color color, float rotation = 0);
Shape Box(Vec2 center, Vec2 size, Color color, float rotation = 0);
Shape Round(Vec2 center, Vec2 size, float radius, Color color, float rotation = 0);
// A stroke from a to b with round-ish ends (a rounded rectangle).
Shape Stroke(Vec2 a, Vec2 b, float width, Color color);

// The same shape grown by `by` on every side (for outlines drawn first).
Shape Grown(const Shape& s, float by, Color color);
// Each shape preceded by its grown copy in the outline colour.
void AddOutlined(Shapes& out, const Shapes& shapes, float by, Color outline);

// Moves and scales shapes: p' = p * scale + offset (negative x scale mirrors).
Shapes Transformed(const Shapes& shapes, Vec2 scale, Vec2 offset);
// Turns shapes about the origin by degrees counter-clockwise.
Shapes Rotated(const Shapes& shapes, float degrees);
void Append(Shapes& out, const Shapes& more);
// Cuts every shape to the box [lo, hi]: what lies outside is dropped.
Shapes ClippedToBox(const Shapes& shapes, Vec2 lo, Vec2 hi);

// Horizontal bands from `top` colour to `bottom` colour over a rectangle.
Shapes Gradient(float left, float right, float bottom, float top, Color bottomColor, Color topColor, int bands);

// Words in the stroke font (capital letters, digits, a few signs). `height`
// is the letter height; the text is centred on `center`. Returns the strokes.
Shapes Text(std::string_view text, Vec2 center, float height, float weight, Color color);
float TextWidth(std::string_view text, float height);

Color Mix(Color a, Color b, float t);
Color Darker(Color c, float amount);   // 0..1 toward black
Color Lighter(Color c, float amount);  // 0..1 toward white

std::shared_ptr<engine::Sprite> MakeSprite(std::string name, Shapes shapes);

}  // namespace content::art
