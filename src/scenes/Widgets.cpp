/*
 * Each builder makes a child under the given parent and returns a reference to the object or
 * component it made, so the caller can go on adjusting it. Panel, Label and Button all start from
 * Rect, and Button lays its caption over itself with FullScreen.
 */
#include "scenes/Widgets.h"

namespace game::widgets {

using engine::GameObject;
using engine::Vec2;

GameObject& Rect(engine::Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size) {
    GameObject& o = scene.Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    // With both anchors on one point the size no longer depends on the parent: {200, 40} stays 200
    // by 40 in any parent.
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    return o;
}

GameObject& FullScreen(engine::Scene& scene, const std::string& name, GameObject& parent) {
    GameObject& o = scene.Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = Vec2(0, 0);
    r.anchorMax = Vec2(1, 1);
    // The anchors already span the parent, so the size is only a difference from it, and zero
    // means an exact fit.
    r.sizeDelta = Vec2(0, 0);
    return o;
}

GameObject& Panel(engine::Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                  engine::Color color) {
    GameObject& o = Rect(scene, name, parent, anchor, size);
    auto& image = o.Add<engine::UiImage>();
    image.color = color;
    image.raycastTarget = true;
    return o;
}

engine::UiText& Label(engine::Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                      const std::string& text, float fontSize, engine::Color color) {
    auto& t = Rect(scene, name, parent, anchor, size).Add<engine::UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

engine::UiButton& Button(engine::Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                         const std::string& label, const std::string& operation, std::function<void()> onClick,
                         engine::Color color) {
    GameObject& o = Rect(scene, name, parent, anchor, size);
    auto& image = o.Add<engine::UiImage>();
    image.color = color;
    image.raycastTarget = true;
    auto& button = o.Add<engine::UiButton>();
    button.operation = operation;
    // onClick is a list, so a caller can append further handlers to the returned button.
    button.onClick.push_back(std::move(onClick));
    auto& t = FullScreen(scene, "Text", o).Add<engine::UiText>();
    t.text = label;
    t.fontSize = 26;
    t.bold = true;
    return button;
}

}  // namespace game::widgets
