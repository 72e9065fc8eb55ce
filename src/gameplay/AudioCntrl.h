#pragma once
// The object that plays the menu music. When it is created it keeps its
// object across scene changes; the game scene only finds it and silences it
// by deactivating its object.
#include "engine/Object.h"

namespace game {

class AudioCntrl : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
