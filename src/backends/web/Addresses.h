#pragma once
// Addresses, through libcurl's URL parser.
#include <filesystem>
#include <string>

namespace web {

// `reference` resolved against `base` (a relative reference needs a base);
// the whole address with its scheme in lower case, or "" when it is none.
std::string ResolveAddress(const std::string& base, const std::string& reference);

// The file:// address of a local file (its path made absolute and escaped).
std::string FileAddress(const std::filesystem::path& file);

}  // namespace web
