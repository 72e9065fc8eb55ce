#pragma once
// The player's own settings and personal bests, kept in the progress store
// under keys that start with the reserved "@" (no song name may), read at the
// moment they are needed:
//
//   "@settings/offsetMs"    integer  audio offset: how late (ms) the player hears
//                                    and presses; notes are drawn and judged that
//                                    much later. 0 until calibrated.
//   "@settings/volMusic"    integer  music volume, 0-100 (unset: 100)
//   "@settings/volVoices"   integer  voices volume, 0-100 (unset: 100)
//   "@settings/volEffects"  integer  effects volume, 0-100 (unset: 100)
//   "@settings/key0".."8"   text     the key names of the bindings: key0-3 the
//                                    first key of lanes left, down, up, right
//                                    (unset: the arrow keys), key4-7 their second
//                                    (unset: D, F, J, K), key8 the quick retry
//                                    (unset: `)
//   "@settings/scrollSpeed" integer  how fast notes fall, in tenths of the
//                                    700 units/s of 1x, 5-30 (unset: 10)
//   "@settings/hitMeter"    integer  1: the hit-error meter shows during play
//   "@best/<song>/<diff>"   integer  the song's best accuracy at that difficulty,
//                                    in hundredths of a percent, plus one (so that
//                                    0, unset, stays "not played")
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace game {

namespace settings {

inline constexpr const char* kOffsetMs = "@settings/offsetMs";
inline constexpr const char* kVolMusic = "@settings/volMusic";
inline constexpr const char* kVolVoices = "@settings/volVoices";
inline constexpr const char* kVolEffects = "@settings/volEffects";
inline constexpr const char* kHitMeter = "@settings/hitMeter";
inline constexpr const char* kScrollSpeed = "@settings/scrollSpeed";
// "@settings/key" + n, n from 0 to 8.
std::string KeyBindingKey(int n);
// "@best/" + song + "/" + diff.
std::string PersonalBestKey(const std::string& song, int diff);

inline constexpr int kOffsetLimitMs = 500;  // the offset is kept within +-500 ms
inline constexpr int kBindingsPerLane = 2;
// Slots 0-7 play the lanes; slot 8 restarts the song at once.
inline constexpr int kRetrySlot = 8;
inline constexpr int kBindingSlots = 9;

// Scroll speed in tenths: 0.5x to 3x, 1x unset.
inline constexpr int kScrollSpeedMin = 5, kScrollSpeedMax = 30, kScrollSpeedDefault = 10;
int ScrollSpeedTenths();
void WriteScrollSpeedTenths(int tenths);  // clamped to the range
float ScrollSpeed();                       // the factor, 0.5 to 3

// Volumes are kept as 100 when unset: the store's 0 for "never written"
// would silence the game. A volume set to 0 is written as -1.
enum class Volume { Music, Voices, Effects };
float ReadVolume(Volume which);             // 0..1
void WriteVolume(Volume which, int percent);  // 0..100
int VolumePercent(Volume which);

int ReadOffsetMs();
void WriteOffsetMs(int ms);  // clamped to +-kOffsetLimitMs

bool HitMeterShown();
void SetHitMeterShown(bool shown);

// The keys of lane 0-3 (first, second).
std::array<engine::Key, kBindingsPerLane> LaneKeys(int lane);
// The key that restarts the song at once.
engine::Key RetryKey();
// Binds slot 0-7 (lane = slot % 4, first or second key = slot / 4) or the
// retry slot 8 to a key. A key already bound elsewhere moves there from the slot's old key, so
// no key plays two lanes.
void BindKey(int slot, engine::Key key);
engine::Key BoundKey(int slot);
// Keys that may not be bound (they run the game: pause, back, full screen).
bool Bindable(engine::Key key);

// The best accuracy so far (hundredths of a percent), or -1 if none.
int ReadPersonalBest(const std::string& song, int diff);
// Keeps `hundredths` when it beats the stored best; true when it did.
bool OfferPersonalBest(const std::string& song, int diff, int hundredths);

}  // namespace settings

}  // namespace game
