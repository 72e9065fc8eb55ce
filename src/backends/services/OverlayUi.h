#pragma once
// Building blocks of the panels the local services put over the game (the
// rating dialog, the house adverts): a canvas above the game's own, flat
// panels, texts and named buttons, in reference pixels of a 540 x 960 screen.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace services::overlay {

// A root object with its own canvas drawn over every canvas of the game.
engine::GameObject& Layer(const std::string& name, int sortingOrder);
engine::GameObject& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                        engine::Color color, bool catchesPresses = true);
// Fills its parent; with a colour it is a curtain that takes every press.
engine::GameObject& Fill(engine::GameObject& parent, const std::string& name, engine::Color color);
engine::UiText& Text(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                     const std::string& text, float fontSize, engine::Color color, bool bold = false);
engine::UiButton& Button(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                         const std::string& label, const std::string& operation, engine::Color color,
                         std::function<void()> onClick);

}  // namespace services::overlay
