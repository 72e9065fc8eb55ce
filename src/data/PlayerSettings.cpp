/*
 * Reads and writes the player's settings and best results through engine::Store, keeping no copy
 * here. Volumes, scroll speed and the audio offset are clamped both when written and when read, so
 * callers get a number in range whatever the store holds. The store gives 0 for a number never
 * written, so a setting whose default is not 0 treats a stored 0 as unset, and a key binding that
 * cannot be used falls back to a table of defaults.
 */
#include "data/PlayerSettings.h"

#include <algorithm>

#include "engine/Store.h"

namespace game {

namespace settings {

namespace {

constexpr int kSlots = kBindingSlots;
// Indexed by slot, so the order matters: first keys of the four lanes, their second keys, then the
// retry key. Each entry has to pass Bindable, because BoundKey returns it unchecked.
constexpr engine::Key kDefaults[kSlots] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right,
                                           engine::Key::D,    engine::Key::F,    engine::Key::J,  engine::Key::K,
                                           engine::Key::Grave};
constexpr std::int32_t kSilent = -1;  // a volume set to 0

const char* VolumeKey(Volume which) {
    switch (which) {
        case Volume::Music: return kVolMusic;
        case Volume::Voices: return kVolVoices;
        case Volume::Effects: return kVolEffects;
    }
    return kVolMusic;
}

}  // namespace

std::string KeyBindingKey(int n) { return "@settings/key" + std::to_string(n); }

std::string PersonalBestKey(const std::string& song, int diff) {
    return "@best/" + song + "/" + std::to_string(diff);
}

int VolumePercent(Volume which) {
    const std::int32_t stored = engine::Store::GetInt(VolumeKey(which));
    // Both special values come before the clamp, which would turn an unset 0 into silence. Other
    // numbers are clamped: 250 reads as 100.
    if (stored == 0) return 100;
    if (stored == kSilent) return 0;
    return std::clamp(static_cast<int>(stored), 0, 100);
}

float ReadVolume(Volume which) { return static_cast<float>(VolumePercent(which)) / 100.0f; }

void WriteVolume(Volume which, int percent) {
    percent = std::clamp(percent, 0, 100);
    engine::Store::SetInt(VolumeKey(which), percent == 0 ? kSilent : percent);
}

int ReadOffsetMs() { return std::clamp(static_cast<int>(engine::Store::GetInt(kOffsetMs)), -kOffsetLimitMs, kOffsetLimitMs); }

void WriteOffsetMs(int ms) { engine::Store::SetInt(kOffsetMs, std::clamp(ms, -kOffsetLimitMs, kOffsetLimitMs)); }

bool HitMeterShown() { return engine::Store::GetInt(kHitMeter) == 1; }

void SetHitMeterShown(bool shown) { engine::Store::SetInt(kHitMeter, shown ? 1 : 0); }

int ScrollSpeedTenths() {
    const std::int32_t stored = engine::Store::GetInt(kScrollSpeed);
    // The slowest speed is 5, so 0 is free to mean unset; the clamp alone would make it 5 instead
    // of 10.
    if (stored == 0) return kScrollSpeedDefault;
    return std::clamp(static_cast<int>(stored), kScrollSpeedMin, kScrollSpeedMax);
}

void WriteScrollSpeedTenths(int tenths) {
    engine::Store::SetInt(kScrollSpeed, std::clamp(tenths, kScrollSpeedMin, kScrollSpeedMax));
}

float ScrollSpeed() { return static_cast<float>(ScrollSpeedTenths()) / 10.0f; }

engine::Key RetryKey() { return BoundKey(kRetrySlot); }

bool Bindable(engine::Key key) {
    switch (key) {
        case engine::Key::Escape:
        case engine::Key::Enter:
        case engine::Key::Backspace:
        case engine::Key::P:
        case engine::Key::F11:
        case engine::Key::Count: return false;
        default: return true;
    }
}

// A slot out of range is clamped, so 12 reads the retry slot. An unset or unknown name, or a key
// that Bindable refuses, gives the slot's default.
engine::Key BoundKey(int slot) {
    slot = std::clamp(slot, 0, kSlots - 1);
    const std::string name = engine::Store::GetString(KeyBindingKey(slot));
    if (auto key = engine::KeyFromName(name); key && Bindable(*key)) return *key;
    return kDefaults[slot];
}

std::array<engine::Key, kBindingsPerLane> LaneKeys(int lane) {
    lane = std::clamp(lane, 0, 3);
    return {BoundKey(lane), BoundKey(lane + 4)};
}

void BindKey(int slot, engine::Key key) {
    if (slot < 0 || slot >= kSlots || !Bindable(key)) return;
    const engine::Key old = BoundKey(slot);
    if (old == key) return;
    // Comparing through BoundKey also finds keys held only by default. With nothing stored,
    // binding D to slot 0 writes Left to slot 4, then D to slot 0.
    for (int other = 0; other < kSlots; ++other)
        if (other != slot && BoundKey(other) == key)
            engine::Store::SetString(KeyBindingKey(other), std::string(engine::KeyName(old)));
    engine::Store::SetString(KeyBindingKey(slot), std::string(engine::KeyName(key)));
}

int ReadPersonalBest(const std::string& song, int diff) {
    const std::int32_t stored = engine::Store::GetInt(PersonalBestKey(song, diff));
    // Stored one above the accuracy, so that an unplayed song (0) and a
    // song played at 0 % stay apart.
    return stored <= 0 ? -1 : static_cast<int>(stored) - 1;
}

bool OfferPersonalBest(const std::string& song, int diff, int hundredths) {
    hundredths = std::clamp(hundredths, 0, 10000);
    // A tie is not a new best. An unplayed song reads -1, so a first result of 0 counts and is
    // stored as 1.
    if (hundredths <= ReadPersonalBest(song, diff)) return false;
    engine::Store::SetInt(PersonalBestKey(song, diff), hundredths + 1);
    return true;
}

}  // namespace settings

}  // namespace game
