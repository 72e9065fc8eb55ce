#pragma once
// Song folders of simfiles made by our own song generator: a description
// per song (tempo, key, scale, length, style, seed drawn from the song's
// number), its player's notes written as a .sm simfile of three charts
// (Easy, Medium, Hard), and its music beside it, silent or synthesised.
#include <filesystem>
#include <string>

namespace simfilegen {

struct Options {
    int count = 500;
    int firstNumber = 1;
    // Silent music (an 8-bit WAV at 2 kHz, as long as the song) or the
    // song's synthesised instrumental (a 16-bit WAV at the generator's rate).
    bool synthesise = false;
    // Silent music only: this many seconds in place of the song's length
    // (0: the song's length), for folders that are only listed.
    double silentSeconds = 0;
};

// Writes `count` song folders "gen-NNNN" under `songsFolder`. False with
// the reason in `error` when a file cannot be written.
bool WriteSongs(const std::filesystem::path& songsFolder, const Options& options, std::string& error);

// The simfile text of song `number` (the same number gives the same song).
std::string SimfileText(int number);

}  // namespace simfilegen
