#include "backends/services/OverlayUi.h"

namespace services::overlay {

using engine::GameObject;

GameObject& Layer(const std::string& name, int sortingOrder) {
    GameObject& root = engine::SceneManager::GetActiveScene().Create(name);
    root.Add<engine::Canvas>().sortingOrder = sortingOrder;
    return root;
}

GameObject& Box(GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                engine::Color color, bool catchesPresses) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    auto& image = o.Add<engine::UiImage>();
    image.color = color;
    image.raycastTarget = catchesPresses;
    return o;
}

GameObject& Fill(GameObject& parent, const std::string& name, engine::Color color) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    auto& image = o.Add<engine::UiImage>();
    image.color = color;
    image.raycastTarget = true;
    return o;
}

engine::UiText& Text(GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                     const std::string& text, float fontSize, engine::Color color, bool bold) {
    GameObject& o = parent.GetScene().Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    auto& t = o.Add<engine::UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

engine::UiButton& Button(GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                         const std::string& label, const std::string& operation, engine::Color color,
                         std::function<void()> onClick) {
    GameObject& o = Box(parent, name, anchor, size, color);
    auto& b = o.Add<engine::UiButton>();
    b.operation = operation;
    b.onClick.push_back(std::move(onClick));
    Text(o, "Text", {0.5f, 0.5f}, size, label, 24, engine::Color(255, 255, 255), true);
    return b;
}

}  // namespace services::overlay
