#pragma once
// The panels the local services put over the game (the rating dialog, the
// house adverts) hang on a root object with a canvas of its own, drawn over
// every canvas of the game. Their widgets come from engine/UiParts.h.
#include <string>

#include "engine/Component.h"

namespace services::overlay {

engine::GameObject& Layer(const std::string& name, int sortingOrder);

}  // namespace services::overlay
