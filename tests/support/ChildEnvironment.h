#pragma once
// For tests that start the game's programs: an environment without a
// display, and the whole of a file a child wrote.
#include <unistd.h>  // environ

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testchild {

// The machine's environment without a display, plus `extra`.
inline std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool display = false;
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="})
            display = display || entry.rfind(name, 0) == 0;
        if (!display) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testchild
