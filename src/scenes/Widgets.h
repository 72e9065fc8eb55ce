#pragma once
// Small builders of interface widgets for the scene builders: rectangles on
// anchors, panels, texts and buttons bound to their operation.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace game::widgets {

// An interface object centred on `anchor` (0..1 of its parent) with a size in reference pixels.
engine::GameObject& Rect(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                         engine::Vec2 anchor, engine::Vec2 size);
// An interface object filling its parent.
engine::GameObject& FullScreen(engine::Scene& scene, const std::string& name, engine::GameObject& parent);
// A flat coloured panel (it catches presses, so what lies under it is covered).
engine::GameObject& Panel(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Color color);
engine::UiText& Label(engine::Scene& scene, const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                      engine::Vec2 size, const std::string& text, float fontSize, engine::Color color = {});
// A button bound to `operation` ("AgreeToGDPR", "ShowPanel:CoinShop"), which
// it remembers; its label is the child "Text".
engine::UiButton& Button(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                         engine::Vec2 anchor, engine::Vec2 size, const std::string& label,
                         const std::string& operation, std::function<void()> onClick,
                         engine::Color color = engine::Color::Hex(0x3a7bd5));

}  // namespace game::widgets
