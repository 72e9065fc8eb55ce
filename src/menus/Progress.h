#pragma once
// The saved progress the menus read and write, and the balance changes they
// make. Every change reads the balance from the store at the moment it is
// made; an unlock writes its flag and its deduction together.
#include <cstdint>
#include <string>

namespace game::menus {

namespace keys {
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kWeekRunFirstTime = "weekrunfirsttime";
inline constexpr const char* kRunForFirstTime = "runForFirstTime";
inline constexpr const char* kGameMode = "gamemode";
inline constexpr const char* kDiff = "diff";
inline constexpr const char* kWeek = "Week";
inline constexpr const char* kFreePlaySong = "freeplaysong";
inline constexpr const char* kGdprSet = "GDPRSET";
// Not progress: whether the title's "how to play" card has been seen.
inline constexpr const char* kHowToPlaySeen = "@menu/howToPlaySeen";
inline constexpr const char* kStoryMode = "storymode";
inline constexpr const char* kFreePlay = "freeplay";
std::string WeekUnlocked(int week);  // "week<n>unlocked"
std::string WeekPrice(int week);     // "week<n>price"
inline std::string SongUnlocked(const std::string& songName) { return songName; }
inline std::string SongPrice(const std::string& songName) { return songName + "_price"; }
}  // namespace keys

std::int32_t Balance();

// An unlock with coins, judged by the balance stored at the moment of the
// press: bought only when the price is less than the balance (strictly).
// Then the unlock flag (1) and the deduction are written together; a press
// the balance cannot pay writes nothing.
struct Purchase {
    bool bought = false;
    std::int32_t before = 0;  // the balance when pressed
    std::int32_t after = 0;   // the balance stored now
};
Purchase BuyWithCoins(const std::string& unlockKey, std::int32_t price);

// Adds coins to the stored balance (read, add, write); returns the new
// balance. A balance that would pass the largest value stays at it.
std::int32_t AddCoins(std::int32_t amount);

// Writes an unlock flag (1) that was paid for some other way.
void UnlockForFree(const std::string& unlockKey);

}  // namespace game::menus
