/*
 * Cuts large blocks out of a few regions and keeps the bookkeeping in maps beside them, not in the
 * blocks. Take picks a free run or adds a region, and Give turns the block back into a free run,
 * merged with its neighbours. In each region the free and used runs together cover the whole room
 * without overlapping. Regions go back to the source only on destruction.
 */
#include "backends/browser/BigBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>

namespace browser {
namespace {

std::size_t RoundUp(std::size_t bytes) {
    // With an alignment of 64, 1 becomes 64, 64 stays 64 and 65 becomes 128.
    return (bytes + BigBlocks::kAlignment - 1) / BigBlocks::kAlignment * BigBlocks::kAlignment;
}

}  // namespace

BigBlocks::BigBlocks(std::size_t firstRegionBytes, Source source)
    : firstRegionBytes_(RoundUp(firstRegionBytes)), source_(std::move(source)) {
    // std::aligned_alloc wants a size that is a multiple of the alignment, which is why region
    // sizes are rounded first. Each half has its own default, so a source that sets only one must
    // suit the other's default.
    if (!source_.take) source_.take = [](std::size_t bytes) { return std::aligned_alloc(kAlignment, bytes); };
    if (!source_.give) source_.give = [](void* region) { std::free(region); };
}

BigBlocks::~BigBlocks() {
    // Regions go back whole, even with blocks still out, so no block may be used after this.
    for (Region& region : regions_) source_.give(region.base);
}

BigBlocks::Region* BigBlocks::AddRegion(std::size_t bytes) {
    void* base = source_.take(bytes);
    if (!base) return nullptr;
    Region region;
    region.base = static_cast<char*>(base);
    region.bytes = bytes;
    region.free.emplace(0, bytes);
    regions_.push_back(std::move(region));
    // The pointer holds only until the next region is added, as the vector may move its elements.
    return &regions_.back();
}

void* BigBlocks::Take(std::size_t bytes) {
    // The upper limit keeps RoundUp's addition from wrapping round to a tiny size.
    if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - kAlignment) return nullptr;
    const std::size_t need = RoundUp(bytes);
    // The free run that fits most closely, the lowest of equals.
    Region* best = nullptr;
    std::map<std::size_t, std::size_t>::iterator bestRun;
    for (Region& region : regions_)
        for (auto run = region.free.begin(); run != region.free.end(); ++run)
            if (run->second >= need && (!best || run->second < bestRun->second)) {
                best = &region;
                bestRun = run;
            }
    if (!best) {
        best = AddRegion(regions_.empty() ? std::max(need, firstRegionBytes_) : need);
        if (!best) return nullptr;
        bestRun = best->free.begin();
    }
    // Copied out first, because the erase invalidates bestRun.
    const std::size_t offset = bestRun->first, length = bestRun->second;
    best->free.erase(bestRun);
    // Taking 128 from a run of 1024 at offset 0 leaves a free run of 896 at 128.
    if (length > need) best->free.emplace(offset + need, length - need);
    best->used.emplace(offset, need);
    return best->base + offset;
}

bool BigBlocks::Give(void* block) {
    const auto* at = static_cast<const char*>(block);
    for (Region& region : regions_) {
        if (at < region.base || at >= region.base + region.bytes) continue;
        const std::size_t offset = static_cast<std::size_t>(at - region.base);
        auto used = region.used.find(offset);
        // Only the exact start of a block in use is accepted; a pointer into its middle is
        // refused.
        if (used == region.used.end()) return false;
        std::size_t from = offset, length = used->second;
        region.used.erase(used);
        // Joined with the free runs on either side.
        auto after = region.free.lower_bound(offset);
        if (after != region.free.end() && after->first == offset + length) {
            length += after->second;
            after = region.free.erase(after);
        }
        // After the erase above, `after` is the next run along, so the one before it is still the
        // left neighbour. Giving back 128 at offset 64 between free runs 0 to 64 and 192 to 256
        // leaves one run of 256.
        if (after != region.free.begin()) {
            auto before = std::prev(after);
            if (before->first + before->second == offset) {
                from = before->first;
                length += before->second;
                region.free.erase(before);
            }
        }
        region.free.emplace(from, length);
        return true;
    }
    return false;
}

std::size_t BigBlocks::HeldBytes() const {
    std::size_t bytes = 0;
    for (const Region& region : regions_) bytes += region.bytes;
    return bytes;
}

std::size_t BigBlocks::FreeBytes() const {
    std::size_t bytes = 0;
    for (const Region& region : regions_)
        for (const auto& run : region.free) bytes += run.second;
    return bytes;
}

}  // namespace browser
