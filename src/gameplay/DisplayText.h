#pragma once
// Texts as the interface shows them.
#include <string>
#include <string_view>

namespace game::display {

// Upper case, letter by letter, for every script with case (Latin with its
// accents, Greek, Cyrillic, ...): "Sunny Loop" -> "SUNNY LOOP",
// "Café Noël" -> "CAFÉ NOËL". A letter whose capital is more than one letter
// ("ß") and bytes that are not UTF-8 are kept as they are.
std::string Upper(std::string_view text);

}  // namespace game::display
