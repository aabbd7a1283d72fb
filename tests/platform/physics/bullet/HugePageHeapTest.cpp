// Bullet's allocations through the huge-page heap: blocks of every size class (and past the largest)
// hold their bytes apart from each other, freed blocks are used again, and threads can share it.

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/physics/bullet/HugePageHeap.h"

namespace cf::bullet {
namespace {

// Once HugePageHeap::Install has run, the tests take and return memory through Bullet's own
// btAlignedAlloc and btAlignedFree. Take fills a block with one byte value and Intact later looks
// for that value throughout, so two blocks that overlap show up as a foreign byte. Each test that
// runs its body installs the heap before its first allocation.
struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
};

Block Take(std::size_t size, unsigned char fill) {
    auto* bytes = static_cast<unsigned char*>(btAlignedAlloc(size, 16));
    std::memset(bytes, fill, size);
    return {bytes, size, fill};
}

bool Intact(const Block& block) {
    for (std::size_t i = 0; i < block.size; ++i)
        if (block.bytes[i] != block.fill)
            return false;
    return true;
}

TEST(HugePageHeap, BlocksOfEverySizeKeepTheirBytes) {
    HugePageHeap::Install();
    const std::size_t sizes[] = {1,    8,    15,   16,   17,    100,   700,   1000,   1008,
                                 1009, 1024, 1500, 5000, 65000, 65536, 70000, 1 << 20};
    std::vector<Block> blocks;
    unsigned char fill = 1;
    for (std::size_t size : sizes)
        for (int copy = 0; copy < 3; ++copy) {
            // 17 sizes with three copies each use the fills 1 to 51. All differ and none wraps
            // round, so an overlap between any two blocks can be told.
            blocks.push_back(Take(size, fill++));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back().bytes) % 16, 0u) << size;
        }
    // Checked only once all blocks are taken and before any is freed, so a later block written
    // over an earlier one is caught.
    for (const Block& block : blocks) EXPECT_TRUE(Intact(block)) << block.size;
    for (const Block& block : blocks) btAlignedFree(block.bytes);
}

TEST(HugePageHeap, FreedBlocksAreUsedAgain) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer blocks come from malloc, which holds freed blocks back";
#endif
    HugePageHeap::Install();
    std::set<void*> seen;
    for (int round = 0; round < 1000; ++round) {
        void* a = btAlignedAlloc(600, 16);
        void* b = btAlignedAlloc(3000, 16);
        seen.insert(a);
        seen.insert(b);
        btAlignedFree(b);
        btAlignedFree(a);
    }
    // 2000 allocations may use at most four addresses. Two would be the tightest reuse, and the
    // limit leaves the heap some freedom in which freed block it hands out.
    EXPECT_LE(seen.size(), 4u);
}

TEST(HugePageHeap, ThreadsShareIt) {
    HugePageHeap::Install();
    auto work = [](unsigned char fill) {
        bool intact = true;
        for (int round = 0; round < 200; ++round) {
            std::vector<Block> blocks;
            // The sizes run 8, 20, 38, 65, 105 and so on up to 20000, so a round spreads over
            // small and large blocks.
            for (std::size_t size = 8; size < 20000; size = size * 3 / 2 + 8)
                blocks.push_back(Take(size, fill));
            for (const Block& block : blocks) {
                // After a first failure the && skips further checks, but the blocks are still
                // freed.
                intact = intact && Intact(block);
                btAlignedFree(block.bytes);
            }
        }
        return intact;
    };
    bool intact[4] = {};
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of intact, which is read after the joins.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { intact[t] = work(static_cast<unsigned char>(t + 1)); });
    for (std::thread& thread : threads) thread.join();
    for (bool ok : intact) EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace cf::bullet
