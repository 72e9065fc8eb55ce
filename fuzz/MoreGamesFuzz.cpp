// The more-games list reader on any text (the list arrives from a web
// server): records from an array of objects, nothing from anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "moregames/Game.h"
#include "moregames/JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto games = game::JsonHelper::GetArray<game::Game>(text);
    for (const auto& g : games)
        if (g.Icon) __builtin_trap();  // reading a list never loads a picture
    return 0;
}
