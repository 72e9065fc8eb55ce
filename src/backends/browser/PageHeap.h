#pragma once
// The page's memory for big blocks: from UseBigBlocks on, every C++
// allocation of at least kBigBlockBytes (a track's samples, a whole track
// made for a preview's stretch) comes from BigBlocks, the rest from the
// allocator as before. Only the page's build has it (PageHeap.cpp).
#include <cstddef>

#include "backends/browser/BigBlocks.h"

namespace browser {

inline constexpr std::size_t kBigBlockBytes = std::size_t(1) << 20;

// Call once, before the first big block: `firstRegionBytes` is the most the
// game holds in big blocks at once (the page sizes it for its songs).
void UseBigBlocks(std::size_t firstRegionBytes);
// Null before UseBigBlocks.
const BigBlocks* PageBigBlocks();

}  // namespace browser
