#pragma once
// The store keys the services read and write, named in one place.
// (Keys outside the saved progress start with '@', which no song name may.)
namespace game::keys {

inline constexpr const char* kGdprSet = "GDPRSET";
// The rating prompt's own state.
inline constexpr const char* kRatingEvents = "@rating/events";
inline constexpr const char* kRatingLastShownDay = "@rating/lastShownDay";
inline constexpr const char* kRatingDone = "@rating/done";  // 1: rated, 2: never

}  // namespace game::keys
