#include "engine/UiParts.h"

#include "engine/Scene.h"

namespace engine::ui {

GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    return o;
}

GameObject& Fill(GameObject& parent, const std::string& name) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<UiRect>();
    r.anchorMin = Vec2(0, 0);
    r.anchorMax = Vec2(1, 1);
    r.sizeDelta = Vec2(0, 0);
    return o;
}

GameObject& Panel(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Color color,
                  bool catchesPresses) {
    GameObject& o = Rect(parent, name, anchor, size);
    auto& image = o.Add<UiImage>();
    image.color = color;
    image.raycastTarget = catchesPresses;
    return o;
}

GameObject& Curtain(GameObject& parent, const std::string& name, Color color) {
    GameObject& o = Fill(parent, name);
    auto& image = o.Add<UiImage>();
    image.color = color;
    image.raycastTarget = true;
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

UiButton& Button(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, const std::string& label,
                 const std::string& operation, Color color, std::function<void()> onClick) {
    GameObject& o = Panel(parent, name, anchor, size, color);
    auto& button = o.Add<UiButton>();
    button.operation = operation;
    button.onClick.push_back(std::move(onClick));
    auto& t = Fill(o, "Text").Add<UiText>();
    t.text = label;
    t.fontSize = size.y < 50 ? 22 : 26;
    t.bold = true;
    return button;
}

}  // namespace engine::ui
