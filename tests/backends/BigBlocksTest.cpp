// The page's room for song-sized blocks: song after song of different
// lengths takes the same room, given-back blocks join up again, and only a
// block that fits nowhere asks for more.
#include "backends/browser/BigBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using browser::BigBlocks;

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Regions from the system, counted; a source can be told to have no more.
struct CountedSource {
    int taken = 0, given = 0;
    bool exhausted = false;
    std::vector<std::size_t> sizes;
    BigBlocks::Source Source() {
        return {[this](std::size_t bytes) -> void* {
                    if (exhausted) return nullptr;
                    ++taken;
                    sizes.push_back(bytes);
                    return std::aligned_alloc(BigBlocks::kAlignment, bytes);
                },
                [this](void* region) {
                    ++given;
                    std::free(region);
                }};
    }
};

// Fills a block with its own mark, so that two blocks sharing bytes show.
void Mark(void* block, std::size_t bytes, unsigned char mark) { std::memset(block, mark, bytes); }
bool Marked(const void* block, std::size_t bytes, unsigned char mark) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; i += 4093)
        if (p[i] != mark) return false;
    return p[bytes - 1] == mark;
}

// Twelve different songs, each a track and a voice of its own length (bytes
// of the page's tracks at 44.1 kHz), in the order of the tour, with the
// menus' music held throughout: every song takes the first region's room,
// whatever came before it.
TEST(BigBlocks, SongAfterSongOfDifferentLengthsTakesTheSameRoom) {
    const std::vector<std::size_t> songs = {16430000, 15600000, 16220000, 15720000, 16540000, 17050000,
                                            13180000, 14960000, 14400000, 16930000, 15380000, 18660000};
    const std::size_t menu = 6690000;
    CountedSource source;
    {
        // Room for all of it at once, as the page gives: the music's float
        // samples and its clip, the longest song's two tracks, a MiB more.
        BigBlocks blocks(menu / 2 + menu + 2 * 18660000 + kMiB, source.Source());
        // The menus' music is made first: its float samples, then the clip.
        void* menuFloats = blocks.Take(menu / 2);
        void* menuClip = blocks.Take(menu);
        blocks.Give(menuFloats);
        ASSERT_TRUE(menuClip);
        Mark(menuClip, menu, 0x4d);
        for (std::size_t n = 0; n < songs.size(); ++n) {
            SCOPED_TRACE("song " + std::to_string(n + 1));
            void* inst = blocks.Take(songs[n]);
            void* voices = blocks.Take(songs[n]);
            ASSERT_TRUE(inst && voices);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(inst) % BigBlocks::kAlignment, 0u);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(voices) % BigBlocks::kAlignment, 0u);
            Mark(inst, songs[n], 0x11);
            Mark(voices, songs[n], 0x22);
            EXPECT_TRUE(Marked(inst, songs[n], 0x11));
            EXPECT_TRUE(Marked(menuClip, menu, 0x4d));
            EXPECT_EQ(blocks.RegionCount(), 1u);
            // The scene ends: its tracks go, in either order.
            EXPECT_TRUE(blocks.Give(n % 2 ? inst : voices));
            EXPECT_TRUE(blocks.Give(n % 2 ? voices : inst));
        }
        EXPECT_EQ(source.taken, 1);
        EXPECT_EQ(blocks.HeldBytes(), source.sizes[0]);
        EXPECT_TRUE(blocks.Give(menuClip));
        EXPECT_EQ(blocks.FreeBytes(), blocks.HeldBytes()) << "all of it joined up again";
        void* whole = blocks.Take(blocks.HeldBytes());
        EXPECT_TRUE(whole) << "one block the size of the region fits in it";
        EXPECT_EQ(blocks.RegionCount(), 1u);
    }
    EXPECT_EQ(source.given, source.taken) << "the regions go back with the blocks";
}

// Given-back blocks join the free runs on either side, in any order, and a
// block is cut from the run that fits it most closely.
TEST(BigBlocks, FreeRunsJoinUpAndTheClosestFitIsTaken) {
    CountedSource source;
    BigBlocks blocks(10 * kMiB, source.Source());
    void* a = blocks.Take(2 * kMiB);
    void* b = blocks.Take(3 * kMiB);
    void* c = blocks.Take(1 * kMiB);
    void* d = blocks.Take(4 * kMiB);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(blocks.FreeBytes(), 0u);
    // Free runs of 3 MiB (b) and 4 MiB (d, at the end): 3 MiB goes in b's.
    blocks.Give(b);
    blocks.Give(d);
    EXPECT_EQ(blocks.Take(3 * kMiB), b);
    // a and c on either side of b: given back, all three are one run.
    blocks.Give(c);
    blocks.Give(a);
    blocks.Give(b);
    EXPECT_EQ(blocks.FreeBytes(), 10 * kMiB);
    EXPECT_EQ(blocks.Take(10 * kMiB), a) << "one run from the region's start";
    EXPECT_EQ(source.taken, 1);
}

// A block that fits no free run gets a region of its own size; when the
// system has no more, Take says so and nothing changes.
TEST(BigBlocks, OnlyABlockThatFitsNowhereAsksForMore) {
    CountedSource source;
    BigBlocks blocks(8 * kMiB, source.Source());
    void* first = blocks.Take(kMiB);
    ASSERT_TRUE(first);
    ASSERT_EQ(source.sizes, std::vector<std::size_t>{8 * kMiB}) << "the first region has the room it was given";
    void* big = blocks.Take(9 * kMiB + 5);
    ASSERT_TRUE(big);
    EXPECT_EQ(blocks.RegionCount(), 2u);
    EXPECT_EQ(source.sizes[1], 9 * kMiB + BigBlocks::kAlignment);
    void* rest = blocks.Take(7 * kMiB);
    EXPECT_TRUE(rest) << "the rest of the first region";
    EXPECT_EQ(blocks.RegionCount(), 2u);

    source.exhausted = true;
    EXPECT_EQ(blocks.Take(kMiB), nullptr);
    EXPECT_EQ(blocks.Take(0), nullptr);
    EXPECT_EQ(blocks.RegionCount(), 2u);
    EXPECT_EQ(blocks.FreeBytes(), 0u);
}

// Only a block's own start, given once, is taken back: any other pointer
// is left alone (the page frees it as before).
TEST(BigBlocks, OnlyItsOwnBlocksAreTakenBack) {
    CountedSource source;
    BigBlocks blocks(4 * kMiB, source.Source());
    auto* block = static_cast<char*>(blocks.Take(kMiB));
    ASSERT_TRUE(block);
    int elsewhere = 0;
    EXPECT_FALSE(blocks.Give(&elsewhere));
    EXPECT_FALSE(blocks.Give(block + 64)) << "inside the block";
    EXPECT_FALSE(blocks.Give(block + kMiB)) << "in the free run after it";
    EXPECT_EQ(blocks.FreeBytes(), 3 * kMiB);
    EXPECT_TRUE(blocks.Give(block));
    EXPECT_FALSE(blocks.Give(block)) << "given twice";
    EXPECT_EQ(blocks.FreeBytes(), 4 * kMiB);
}

}  // namespace
