#include "engine/Object.h"
#include "menus/Loading.h"

namespace game {

void Loading::ShowLoadingPanel() {
    if (loadingPanel && !loadingPanel->ActiveSelf()) loadingPanel->SetActive(true);
}

void Loading::CloseLoadigPanel() {
    if (loadingPanel && loadingPanel->ActiveSelf()) loadingPanel->SetActive(false);
}

}  // namespace game
