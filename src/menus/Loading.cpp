/*
 * Switches one loading panel on or off for scene controls, doing nothing when it is unset or
 * already in that state.
 */
#include "engine/ObjectFwd.h"
#include "menus/Loading.h"

namespace game {

void Loading::ShowLoadingPanel() {
    if (loadingPanel && !engine::ActiveSelf(*loadingPanel)) engine::SetActive(*loadingPanel, true);
}

void Loading::CloseLoadigPanel() {
    if (loadingPanel && engine::ActiveSelf(*loadingPanel)) engine::SetActive(*loadingPanel, false);
}

}  // namespace game
