// Key names and the first key of a frame.
#include "engine/Input.h"

#include <iterator>

#include "engine/HostImpl.h"

namespace engine {

namespace {
// The order must match the Key enumerators, because a key's number is its index here: Key::P is 8
// and reads "P".
constexpr std::string_view kKeyNames[] = {
    "Left", "Right", "Up", "Down", "Space", "Enter", "Escape", "Backspace", "P", "F11",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    ",", ".", "/", ";", "'", "[", "]", "-", "=", "Tab", "`",
};
// This checks the count alone, so two swapped names would still compile.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count), "one name per key");
}  // namespace

// Key::Count and values beyond it give an empty view.
std::string_view KeyName(Key key) {
    const auto k = static_cast<std::size_t>(key);
    return k < std::size(kKeyNames) ? kKeyNames[k] : std::string_view();
}

// The match is exact, capitals included: "D" gives Key::D, "d" gives nothing.
std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t k = 0; k < std::size(kKeyNames); ++k)
        if (kKeyNames[k] == name) return static_cast<Key>(k);
    return std::nullopt;
}

// With several keys down in one frame, the lowest enumerator wins, not the earliest press.
std::optional<Key> Input::AnyKeyDown() {
    HostImpl* h = CurrentImpl();
    if (!h) return std::nullopt;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (h->input.keyDown[k]) return static_cast<Key>(k);
    return std::nullopt;
}

}  // namespace engine
