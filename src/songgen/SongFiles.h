#pragma once
// Files of the song generator: descriptions in, charts and WAV files out.
#include <filesystem>
#include <optional>
#include <string>

#include "songgen/Song.h"

namespace songgen {

// A song description's text, through the game's bounded reader: a regular
// file of at most platform::kDescriptionFile's cap, and, when `folder` is
// given, one whose real place lies inside it. Nothing, with the reason in
// `error`, when it is refused.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error = nullptr,
                                    const std::filesystem::path& folder = {});
std::optional<SongDescription> LoadDescription(const std::filesystem::path& file, std::string* error = nullptr,
                                               const std::filesystem::path& folder = {});
// Writes <folder>/<id>/normal.json, easy.json and hard.json.
bool WriteCharts(const Composition& song, const std::filesystem::path& songsFolder, std::string* error = nullptr);
// 16-bit mono WAV.
bool WriteWav(const Pcm& pcm, const std::filesystem::path& file);

}  // namespace songgen
