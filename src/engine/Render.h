#pragma once
// What is drawn in the world: pictures (vector shapes or part of a texture),
// sprite renderers, trails, and the orthographic camera.
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "platform/Renderer.h"

namespace engine {

// Draws a picture at its object's transform. Drawing order in the world:
// sortingOrder (lower first), then z (larger z, further away, first), then
// tree order.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color;  // tint, multiplies the picture's colours
    int sortingOrder = 0;
    bool flipX = false;
};

// A ribbon behind a moving object: it keeps the object's world positions of
// the last `time` seconds (game time) and fades from startColor to endColor.
class TrailRenderer : public Component {
public:
    float time = 0.5f;
    float startWidth = 40, endWidth = 10;  // world units
    Color startColor, endColor{255, 255, 255, 0};
    int sortingOrder = 0;

    void Clear();
    // Points kept now, newest first (world positions).
    const std::vector<Vec3>& Points() const { return points_; }
    void Update() override;
    void OnEnable() override;

private:
    std::vector<Vec3> points_;
    std::vector<double> stamps_;
};

// The screen: the logical size in pixels that the game lays itself out on.
class Screen {
public:
    static int Width();
    static int Height();
};

// An orthographic camera looking down the z axis. orthographicSize is half
// the visible height in world units. The main camera is the first enabled
// camera on an object tagged "MainCamera" in the active scene.
class Camera : public Component {
public:
    float orthographicSize = 960;
    Color backgroundColor{20, 20, 30, 255};

    static Camera* Main();

    // Screen points are pixels from the lower-left corner; z is a depth that
    // is added to the camera's z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;  // 0..1 across the view
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
