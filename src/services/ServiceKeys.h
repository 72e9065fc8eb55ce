#pragma once
// The store keys the services read and write. The consent answer is a key of
// the saved progress; the rating prompt's own state lives under the reserved
// prefix "@" (no song name may take it).
#include "data/StoreKeys.h"

namespace game::keys {

inline constexpr const char* kGdprSet = data::keys::gdprSet.name;
inline constexpr const char* kRatingEvents = "@rating/events";
inline constexpr const char* kRatingLastShownDay = "@rating/lastShownDay";
inline constexpr const char* kRatingDone = "@rating/done";  // 1: rated, 2: never

}  // namespace game::keys
