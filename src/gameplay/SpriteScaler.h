#pragma once
// Scales a background sprite to the visible world width on its first frame.
#include "engine/Object.h"

namespace game {

class SpriteScaler : public engine::Component {
public:
    float offset = 1;  // scale per world unit of view width
    void Start() override { ScaleScene(); }
    void ScaleScene();
};

}  // namespace game
