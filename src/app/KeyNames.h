#pragma once
// The key names a script's `key` command reads: SDL2's names, spelled as
// SDL2 spells them and in any case ("Left", "return", "AC Back", "`"), read
// here without SDL, so that the headless game neither includes nor opens it.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Input.h"

namespace app {

struct NamedKey {
    bool exists = false;  // SDL2 has a key of that name
    // The game's key for it, when the game listens to that key (a key it
    // does not listen to can be pressed and does nothing).
    std::optional<engine::Key> key;
};

// The key called `name`: any single character is the key that types it (as
// in SDL2, one UTF-8 character, or one byte); longer names come from the
// table of SDL2's names.
NamedKey KeyNamed(std::string_view name);

// Every name of more than one character in the table, as SDL2 spells it.
std::vector<std::string_view> SpelledKeyNames();

}  // namespace app
