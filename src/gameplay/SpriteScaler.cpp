#include "gameplay/SpriteScaler.h"

#include "gameplay/ScreenSize.h"

namespace game {

void SpriteScaler::ScaleScene() {
    float w = ScreenSize::GetScreenToWorldWidth();
    gameObject().SetLocalScale(engine::Vec3(w * offset, w * offset, 1));
}

}  // namespace game
