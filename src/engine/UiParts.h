#pragma once
// Small builders of interface widgets, in reference pixels of the canvas:
// a rectangle on an anchor, a flat panel, a curtain over everything, a text
// and a button that remembers the operation it is bound to.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace engine::ui {

// An interface object centred on `anchor` (0..1 of its parent's rectangle).
GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size);
// An interface object filling its parent.
GameObject& Fill(GameObject& parent, const std::string& name);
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

}  // namespace engine::ui
