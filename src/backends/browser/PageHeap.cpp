/*
 * Replaces the global new and delete so that big allocations can come from BigBlocks and the rest
 * from malloc. Both directions ask BigBlocks first and fall back to the C allocator, so blocks of
 * either origin may be mixed freely. UseBigBlocks switches the big ones over.
 */
#include "backends/browser/PageHeap.h"

#include <cstdlib>
#include <new>

namespace browser {
namespace {

// Made in place and never destroyed: blocks are given back up to the very
// end of the program, after static destructors have run.
alignas(BigBlocks) unsigned char storage[sizeof(BigBlocks)];
// Null from the very start of the program, so allocations made by static constructors go to
// malloc.
BigBlocks* blocks = nullptr;

void* TakeMemory(std::size_t bytes) {
    if (blocks && bytes >= kBigBlockBytes)
        if (void* block = blocks->Take(bytes)) return block;
    // Also reached when BigBlocks has no room. Zero bytes become one, because new must not return
    // null for an empty request.
    return std::malloc(bytes ? bytes : 1);
}

void GiveMemory(void* p) {
    if (!p) return;
    // Blocks are told apart by asking, not by size: a big one may have come from malloc.
    if (blocks && blocks->Give(p)) return;
    std::free(p);
}

}  // namespace

void UseBigBlocks(std::size_t firstRegionBytes) {
    // `blocks` is still null while the constructor runs, so anything it allocates with new goes to
    // malloc. A second call changes nothing.
    if (!blocks) blocks = new (storage) BigBlocks(firstRegionBytes);
}

const BigBlocks* PageBigBlocks() { return blocks; }

}  // namespace browser

void* operator new(std::size_t bytes) {
    if (void* p = browser::TakeMemory(bytes)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return browser::TakeMemory(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return browser::TakeMemory(bytes); }
void operator delete(void* p) noexcept { browser::GiveMemory(p); }
void operator delete[](void* p) noexcept { browser::GiveMemory(p); }
void operator delete(void* p, std::size_t) noexcept { browser::GiveMemory(p); }
void operator delete[](void* p, std::size_t) noexcept { browser::GiveMemory(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { browser::GiveMemory(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { browser::GiveMemory(p); }
