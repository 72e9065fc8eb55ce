#pragma once
// Every key of the saved progress, named once, with its kind, the value it
// reads before it is written, and what the first runs write to it.
//
// All of the player's progress and every hand-over from a menu to the game
// scene live in the key-value store; there is no other save. Components read
// a key when they need it and write it when it changes.
//
// Fixed keys:
//   "coins"             integer  the coin balance (see Progress.h for every change)
//   "weekrunfirsttime"  integer  1 once the week selector's first run is done
//   "runForFirstTime"   integer  1 once the free-play list's first run is done
//   "gamemode"          text     "storymode" or "freeplay"; anything else plays as story mode
//   "diff"              integer  0 normal, 1 easy, 2 hard
//   "Week"              integer  the week whose content the game scene uses
//   "freeplaysong"      integer  the free-play song, 0 to 17; 18 plays the player's own
//                                song that "@freeplay/songKey" names
//   "GDPRSET"           integer  1 once the player agreed to the privacy terms
//   "week0unlocked"     integer  week 0 bought (1 from the first run on)
// Keys made at run time:
//   "week" n "unlocked" integer  week n bought: 1; first run: 1 for week 0, 0 for 1 to 5
//   "week" n "price"    integer  price of week n; first run: n x 5000 for 1 to 5
//   song name           integer  free-play song bought: 1; first run: 0
//   song name "_price"  integer  its price, copied from the catalogue at first run
// Keys of the game's own beyond this table (rating prompt, player settings,
// personal bests, the declined consent) start with "@", which no song name may:
//   "@consent/declined" integer  1 once the player said NO THANKS to the privacy
//                                terms or withdrew the consent on the title;
//                                AGREE clears it. The consent panel shows only
//                                while neither it nor "GDPRSET" is 1.
//
// Every key reads 0 or "" until written: that is its default.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

enum class KeyKind { Integer, Text };

struct IntKey {
    const char* name;
};
struct TextKey {
    const char* name;
};

namespace keys {

inline constexpr IntKey coins{"coins"};
inline constexpr IntKey weekRunFirstTime{"weekrunfirsttime"};
inline constexpr IntKey runForFirstTime{"runForFirstTime"};
inline constexpr TextKey gamemode{"gamemode"};
inline constexpr IntKey diff{"diff"};
inline constexpr IntKey week{"Week"};
inline constexpr IntKey freeplaysong{"freeplaysong"};
inline constexpr IntKey gdprSet{"GDPRSET"};
inline constexpr IntKey week0Unlocked{"week0unlocked"};
// The player's own song that free play plays while "freeplaysong" holds
// 18: its key, "@song/<folder>".
inline constexpr TextKey freeplaySongKey{"@freeplay/songKey"};
inline constexpr IntKey consentDeclined{"@consent/declined"};

// "week" + n + "unlocked" and "week" + n + "price", n in plain decimal.
std::string WeekUnlocked(int n);
std::string WeekPrice(int n);
// The song's own name (as the catalogue holds it, case and spaces included)
// and the name followed by "_price".
std::string SongUnlocked(std::string_view songName);
std::string SongPrice(std::string_view songName);

// The prefix of every key beyond the progress table.
inline constexpr std::string_view kReservedPrefix = "@";

}  // namespace keys

// The values the hand-over keys take.
namespace gamemodes {
inline constexpr std::string_view storyMode = "storymode";
inline constexpr std::string_view freePlay = "freeplay";
}  // namespace gamemodes

// What the first runs write.
inline constexpr std::int32_t kStartingCoins = 10000;  // only when the balance reads 0
inline constexpr int kFirstRunLastWeek = 5;            // weeks 1 to 5 get a lock flag and a price
inline constexpr std::int32_t kWeekPriceStep = 5000;   // week n costs n x 5000
inline constexpr std::int32_t kDoneMark = 1;           // the first-run marks, once done
inline constexpr std::int32_t kUnlocked = 1;           // a bought week or song

// The fixed keys with their kinds, for checks that look at all of them.
struct FixedKey {
    std::string_view name;
    KeyKind kind;
};
inline constexpr std::array<FixedKey, 9> kFixedKeys{{
    {keys::coins.name, KeyKind::Integer},
    {keys::weekRunFirstTime.name, KeyKind::Integer},
    {keys::runForFirstTime.name, KeyKind::Integer},
    {keys::gamemode.name, KeyKind::Text},
    {keys::diff.name, KeyKind::Integer},
    {keys::week.name, KeyKind::Integer},
    {keys::freeplaysong.name, KeyKind::Integer},
    {keys::gdprSet.name, KeyKind::Integer},
    {keys::week0Unlocked.name, KeyKind::Integer},
}};

// Why a free-play song may not carry this name, or "" when it may: its own
// key or its price key would be another key of the store (a fixed key, a
// week's key, another "_price" key of the table, a reserved "@" key), or the
// name is empty. The free-play record reader leaves out a song whose name
// clashes, and the list's first run writes no key for one.
std::string SongNameClash(std::string_view songName);

}  // namespace data
