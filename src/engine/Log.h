#pragma once
// The developer log: plain lines, no levels. Never shown to the player.
#include <string_view>

namespace engine {

class Log {
public:
    static void Write(std::string_view line);
};

}  // namespace engine
