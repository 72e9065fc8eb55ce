#pragma once
// A content folder with many free-play songs, made from the shipped ones:
// the free-play list measured and tried at the size of a big library.
//
// Song i (0-based) repeats shipped song i mod S (S shipped songs): its chart,
// tracks, picture, price and week. The first S keep their shipped names; the
// others are named after it with the round they belong to ("First Steps 2",
// "First Steps 3", ...), so every name is its own store key. The folder
// holds only Freeplay/AllFreePlaySongs.json and Freeplay/1.json to N.json;
// given to the game with --content, it lies over the shipped content.
#include <string>

namespace tools {

// Writes `songs` records into `folder`/Freeplay from the shipped content in
// `shippedContent`. Returns "" when done, else what went wrong.
std::string WriteFreePlayFixture(const std::string& shippedContent, const std::string& folder, int songs);

}  // namespace tools
