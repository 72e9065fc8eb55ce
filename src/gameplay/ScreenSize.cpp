#include "gameplay/ScreenSize.h"

#include "engine/Render.h"

namespace game {
namespace {
// Callers double this corner to get a full size, which holds only while the camera is centred on
// the world origin.
engine::Vec3 ViewTopRight() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return {};
    return cam->ViewportToWorldPoint(engine::Vec3(1, 1, 0));
}
}  // namespace

float ScreenSize::GetScreenToWorldWidth() { return ViewTopRight().x * 2; }
float ScreenSize::GetScreenToWorldHeight() { return ViewTopRight().y * 2; }

}  // namespace game
