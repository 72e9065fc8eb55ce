#pragma once
// The judgement popup: carries the three pictures, and takes itself away
// when its short display ends (a copy is destroyed, the template stays).
#include <memory>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace game {

class OutputCompliment : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> good, perfect, bad;
    bool importal = true;  // the template; its copies have it false

    static constexpr float kShowSeconds = 0.5f;  // how long a popup shows
    static constexpr float kRise = 40;           // world units it drifts up meanwhile

    void HideCompliment();

    void OnEnable() override;

private:
    engine::Routine waitThenHide();
};

}  // namespace game
