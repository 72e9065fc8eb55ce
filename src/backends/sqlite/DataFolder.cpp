/*
 * Picks the data folder from the flag, the environment or a fixed relative name. It only puts a
 * path together; nothing is created or checked on disk.
 */
#include "backends/sqlite/DataFolder.h"

#include <cstdlib>

namespace sqlite_store {

std::filesystem::path ResolveDataFolder(const std::string& flagValue, const EnvLookup& env) {
    // An unset variable reads as an empty string, so unset and empty both fall through to the next
    // choice.
    auto lookup = [&](const char* name) -> std::string {
        const char* value = env ? env(name) : std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    if (!flagValue.empty()) return flagValue;
    if (auto dir = lookup("ARROWDUEL_DATA_DIR"); !dir.empty()) return dir;
    // XDG says a relative XDG_DATA_HOME is invalid and is to be ignored.
    if (auto xdg = lookup("XDG_DATA_HOME"); !xdg.empty() && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "arrowduel";
    if (auto home = lookup("HOME"); !home.empty())
        return std::filesystem::path(home) / ".local" / "share" / "arrowduel";
    return std::filesystem::path("arrowduel-data");
}

}  // namespace sqlite_store
