#pragma once
// Scales a background sprite (one unit wide) to the visible world width on
// its first frame. Hung on a stage that is moved and scaled to frame one
// singer or the other, it is made as much wider as covers the view from
// there and from the mirror framing, so no edge of it shows on a narrow,
// tall screen.
#include "engine/Component.h"

namespace game {

class SpriteScaler : public engine::Component {
public:
    float offset = 1;  // scale per world unit of view width
    void Start() override { ScaleScene(); }
    void ScaleScene();
};

}  // namespace game
