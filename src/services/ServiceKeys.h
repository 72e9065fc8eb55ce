#pragma once
// The store keys the services read and write. (The rating prompt keeps its
// own state under the reserved prefix "@rating/", see the rating dialog.)
#include "data/StoreKeys.h"

namespace game::keys {

inline constexpr const char* kGdprSet = data::keys::gdprSet.name;

}  // namespace game::keys
