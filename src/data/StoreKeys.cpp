/*
 * Builds the store keys made at run time and rejects song names whose keys would collide with
 * others. A song's unlock key is its bare name, so songs share one key space with the fixed and
 * week keys. SongNameClash tests the name's own form first, then passes both derived keys to
 * KeyClash; an empty string means no clash at every stage.
 */
#include "data/StoreKeys.h"

#include <algorithm>
#include <cctype>

namespace data {
namespace keys {

std::string WeekUnlocked(int n) { return "week" + std::to_string(n) + "unlocked"; }
std::string WeekPrice(int n) { return "week" + std::to_string(n) + "price"; }
std::string SongUnlocked(std::string_view songName) { return std::string(songName); }
std::string SongPrice(std::string_view songName) { return std::string(songName) + "_price"; }

}  // namespace keys

namespace {

constexpr std::string_view kPriceSuffix = "_price";

// "week" + digits + tail, as the week keys are made.
bool IsWeekKey(std::string_view key, std::string_view tail) {
    constexpr std::string_view head = "week";
    // The size test runs first so the substr arithmetic cannot wrap, and its <= demands at least
    // one digit: "weekprice" is no week key, "week7price" is.
    if (key.size() <= head.size() + tail.size() || key.substr(0, head.size()) != head ||
        key.substr(key.size() - tail.size()) != tail)
        return false;
    std::string_view digits = key.substr(head.size(), key.size() - head.size() - tail.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string KeyClash(const std::string& key) {
    // An exact, case-sensitive match: "coins" clashes, "Coins" does not.
    for (const FixedKey& fixed : kFixedKeys)
        if (key == fixed.name) return "the key \"" + key + "\" is the saved key of the same name";
    if (IsWeekKey(key, "unlocked") || IsWeekKey(key, "price"))
        return "the key \"" + key + "\" is a week's saved key";
    return {};
}

}  // namespace

std::string SongNameClash(std::string_view songName) {
    if (songName.empty()) return "a song needs a name";
    if (songName.substr(0, keys::kReservedPrefix.size()) == keys::kReservedPrefix)
        return "a song name may not start with \"" + std::string(keys::kReservedPrefix) + "\"";
    // Without this, a song "A_price" would share its unlock key with the price key of song "A".
    if (songName.size() >= kPriceSuffix.size() && songName.substr(songName.size() - kPriceSuffix.size()) == kPriceSuffix)
        return "a song name may not end with \"" + std::string(kPriceSuffix) + "\": it would be another song's price key";
    if (auto clash = KeyClash(keys::SongUnlocked(songName)); !clash.empty()) return clash;
    if (auto clash = KeyClash(keys::SongPrice(songName)); !clash.empty()) return clash;
    return {};
}

}  // namespace data
