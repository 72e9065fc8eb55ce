#include "gameplay/SpriteScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ObjectFwd.h"
#include "engine/Render.h"
#include "gameplay/ScreenSize.h"

namespace game {
namespace {
// How far past each side of the view a stage's picture reaches, so its edge
// never lands on a screen pixel's edge (world units; a pixel or two).
constexpr float kEdgeMargin = 2;
}  // namespace

void SpriteScaler::ScaleScene() {
    const float w = ScreenSize::GetScreenToWorldWidth();
    float scale = w * offset;
    // Under a moved and scaled stage, the picture's world width is its scale
    // times the stage's, centred where the stage stands: it must reach both
    // sides of the view from there, and from as far to the other side.
    if (const engine::GameObject* stage = engine::Parent(gameObject())) {
        const float stageScale = std::fabs(engine::LossyScale(*stage).x);
        const engine::Camera* camera = engine::Camera::Main();
        const float viewCentre = camera ? engine::Position(camera->gameObject()).x : 0.0f;
        const float shift = std::fabs(engine::Position(gameObject()).x - viewCentre);
        if (stageScale > 0) scale = std::max(scale, (w + 2 * (shift + kEdgeMargin)) / stageScale);
    }
    engine::SetLocalScale(gameObject(), engine::Vec3(scale, scale, 1));
}

}  // namespace game
