#pragma once
// The store keys the services read and write. (The rating prompt keeps its
// own state under the reserved prefix "@rating/", see the rating dialog.)
#include "data/StoreKeys.h"

namespace game::keys {

inline constexpr const char* kGdprSet = data::keys::gdprSet.name;
inline constexpr const char* kConsentDeclined = data::keys::consentDeclined.name;

// The player answered the consent panel: agreed ("GDPRSET" 1) or declined.
bool ConsentAnswered();
// Personalised adverts allowed: agreed, and not declined since.
bool ConsentGranted();

}  // namespace game::keys
