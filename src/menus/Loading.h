#pragma once
// Shows and hides a loading panel on request (scene controls call it).
#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class Loading : public engine::Component {
public:
    engine::Ref<engine::GameObject> loadingPanel;

    // Named operations for scene controls; no shipped control binds them
    // yet, and they are kept with the game's other named operations.
    void ShowLoadingPanel();
    void CloseLoadigPanel();
};

}  // namespace game
