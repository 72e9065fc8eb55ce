#pragma once
#include <filesystem>

namespace content {
// Registers the shipped content with the resource store: pictures, stage
// pieces, characters and generated song audio, and the shipped folder(s).
void RegisterShippedContent();
// The folder of the shipped content files (charts, records).
std::filesystem::path ShippedContentFolder();

// How long the shipped sound is, known from the descriptions before any of
// it is made: the menus' music (made at `menuRate`, then converted to the
// device's) and the longest song's tracks (each song has two of that
// length, made at the device's rate). The page finds room for its sound by
// them. Zero for what is not there.
struct ShippedSoundLengths {
    double menuSeconds = 0;
    int menuRate = 0;
    double longestSongSeconds = 0;
};
ShippedSoundLengths SoundLengths();
}  // namespace content
