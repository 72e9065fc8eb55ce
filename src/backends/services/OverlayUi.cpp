/*
 * Puts a new root object into the active scene, with its own canvas at the sorting order the
 * caller gives.
 */
#include "backends/services/OverlayUi.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace services::overlay {

engine::GameObject& Layer(const std::string& name, int sortingOrder) {
    engine::GameObject& root = engine::SceneManager::GetActiveScene().Create(name);
    root.Add<engine::Canvas>().sortingOrder = sortingOrder;
    return root;
}

}  // namespace services::overlay
