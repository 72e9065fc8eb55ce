#pragma once
// Files of the song generator: descriptions in, charts and WAV files out.
#include <filesystem>
#include <optional>
#include <string>

#include "songgen/Song.h"

namespace songgen {

std::optional<std::string> ReadFile(const std::filesystem::path& file);
std::optional<SongDescription> LoadDescription(const std::filesystem::path& file, std::string* error = nullptr);
// Writes <folder>/<id>/normal.json, easy.json and hard.json.
bool WriteCharts(const Composition& song, const std::filesystem::path& songsFolder, std::string* error = nullptr);
// 16-bit mono WAV.
bool WriteWav(const Pcm& pcm, const std::filesystem::path& file);

}  // namespace songgen
