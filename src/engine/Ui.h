#pragma once
// Interface widgets, laid out in screen pixels over the world.
//
// An interface object carries a UiRect under an object with a Canvas. The
// rectangle is placed like this: anchorMin/anchorMax are fractions of the
// parent's rectangle (the whole screen for a canvas), anchoredPosition and
// sizeDelta are reference pixels that the canvas scales to the screen. Its
// object's Position() is the pivot's screen point (pixels from the lower-left
// corner, z = 0). Widgets draw in tree order (later siblings on top), after
// the whole world; canvases by sortingOrder.
//
// Pointer presses go to the topmost interface object under the pointer that
// is a raycast target (a UiImage with raycastTarget, or a UiButton): all its
// components get OnPointerDown, and OnPointerUp when that pointer lifts,
// wherever it lifts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/Render.h"
#include "platform/Renderer.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{540, 960};
    int sortingOrder = 0;
    // The whole reference area stays on screen: the scale is the smaller of
    // height / reference height and width / reference width, so on a screen
    // narrower than 9:16 (a tall phone) widgets keep to its width and the
    // anchors spread them over its height. Otherwise the height alone sets it.
    bool fitInside = true;
    // Screen pixels per reference pixel.
    float ScaleFactor() const;
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;        // reference pixels, pivot from the anchors
    Vec2 sizeDelta{100, 100};     // reference pixels, added to the anchors' span

    Rect ScreenRect() const;      // pixels from the lower-left corner
    Vec3 ScreenPosition() const;  // the pivot's screen point
};

class UiImage : public Component {
public:
    std::shared_ptr<const Sprite> sprite;  // null: a flat panel of `color`
    Color color;
    bool preserveAspect = true;
    bool raycastTarget = false;
};

class UiText : public Component {
public:
    std::string text;
    float fontSize = 28;  // reference pixels
    Color color;
    platform::TextAlign align = platform::TextAlign::Center;
    bool bold = false;
};

// A horizontal bar, filled from the left up to Value().
class UiSlider : public Component {
public:
    Color backgroundColor{40, 40, 40, 255};
    Color fillColor{80, 220, 120, 255};

    float Value() const { return value_; }
    void SetValue(float v);  // clamped to 0..1
private:
    float value_ = 0;
};

class UiButton : public Component {
public:
    bool interactable = true;
    // The keyboard's focus is on it (framed on screen): set by whoever moves
    // the focus over the screen's controls, read by tools.
    bool focused = false;
    // The name of the operation the scene builder bound the button to
    // ("AgreeToGDPR", "StartGame", with its argument: "ShowPanel:CoinShop"),
    // so that tools and scripts find controls by what they do.
    std::string operation;
    std::vector<std::function<void()>> onPointerDown;
    std::vector<std::function<void()>> onPointerUp;
    std::vector<std::function<void()>> onClick;  // down and up on the button

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // Forgets a press in progress: its release clicks nothing (a list that
    // starts scrolling under the finger takes the press over).
    void CancelPress() { pressedInside_ = false; }
    bool IsPressed() const { return pressedInside_; }
    // While onPointerDown runs: how long before the end of this frame the
    // press was made (PointerEvent::secondsBefore).
    double PressSecondsBefore() const { return pressSecondsBefore_; }

private:
    bool pressedInside_ = false;
    double pressSecondsBefore_ = 0;
};

}  // namespace engine
