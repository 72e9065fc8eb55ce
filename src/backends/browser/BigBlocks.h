#pragma once
// Room for the page's song-sized blocks (a track's samples), kept apart from
// the game's small allocations.
//
// The page's memory grows and never shrinks, and its allocator places small
// pieces in whatever hole a freed track leaves: the next song's tracks, a
// little longer or shorter, no longer fit between them and go on top, so the
// memory grew with every few different songs. Here big blocks come from a
// few large regions that hold nothing else; a region is kept when its blocks
// are given back (its room is the next song's), and a block is cut from the
// free run that fits it most closely, so a song's two tracks after another
// song's two take the same room.
//
// Not thread-safe: the page has one thread.
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace browser {

class BigBlocks {
public:
    // Where regions come from and go back to (std::malloc and std::free
    // if empty). A region is never taken from the blocks themselves.
    struct Source {
        std::function<void*(std::size_t bytes)> take;
        std::function<void(void*)> give;
    };
    static constexpr std::size_t kAlignment = 64;

    // `firstRegionBytes`: the room the first region gets, taken when the
    // first block is asked for (more if that block is bigger). A block that
    // fits no region later gets a region of its own size.
    explicit BigBlocks(std::size_t firstRegionBytes, Source source = {});
    ~BigBlocks();
    BigBlocks(const BigBlocks&) = delete;
    BigBlocks& operator=(const BigBlocks&) = delete;

    // A block of at least `bytes`, aligned to kAlignment; null when the
    // source has no region for it.
    void* Take(std::size_t bytes);
    // Gives back a block Take returned; false (and nothing done) for any
    // other pointer.
    bool Give(void* block);

    std::size_t RegionCount() const { return regions_.size(); }
    // The room of all regions, and how much of it no block holds.
    std::size_t HeldBytes() const;
    std::size_t FreeBytes() const;

private:
    struct Region {
        char* base = nullptr;
        std::size_t bytes = 0;
        std::map<std::size_t, std::size_t> free;  // offset -> length of each free run
        std::map<std::size_t, std::size_t> used;  // offset -> length of each block
    };
    Region* AddRegion(std::size_t bytes);

    std::size_t firstRegionBytes_;
    Source source_;
    std::vector<Region> regions_;
};

}  // namespace browser
