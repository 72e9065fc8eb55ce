#pragma once
// Where the player's progress lives. In order of precedence:
//   1. the --data DIR flag,
//   2. the environment variable ARROWDUEL_DATA_DIR,
//   3. $XDG_DATA_HOME/arrowduel,
//   4. ~/.local/share/arrowduel,
//   5. ./arrowduel-data when there is no home folder either.
#include <filesystem>
#include <functional>
#include <string>

namespace sqlite_store {

using EnvLookup = std::function<const char*(const char* name)>;

// `flagValue` is the --data flag ("" when not given); `env` reads the
// environment (the process's own by default).
std::filesystem::path ResolveDataFolder(const std::string& flagValue, const EnvLookup& env = {});

// The store's file inside a data folder.
inline std::filesystem::path ProgressFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "progress.sqlite";
}

}  // namespace sqlite_store
