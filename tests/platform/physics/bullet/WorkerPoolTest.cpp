// The worker pool: every index of a range is visited once, in chunks that depend on the range and
// the grain only, and a pass's writes are all seen when For returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/physics/bullet/WorkerPool.h"

namespace cf::bullet {
namespace {

// The chunks of one pass, sorted; on at most `threads` threads when that is given.
std::vector<std::pair<int, int>> ChunksOf(WorkerPool& pool, int count, int grain, int threads = 0) {
    std::mutex mutex;
    std::vector<std::pair<int, int>> chunks;
    pool.For(threads > 0 ? threads : pool.Threads(), count, grain, [&](int begin, int end) {
        std::lock_guard lock(mutex);
        chunks.push_back({begin, end});
    });
    std::sort(chunks.begin(), chunks.end());
    return chunks;
}

TEST(WorkerPool, ChunksAreTheSameOnAnyNumberOfThreads) {
    WorkerPool one(1);
    for (int threads : {2, 3, 8}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (auto [count, grain] : {std::pair{0, 4}, {1, 4}, {10, 4}, {1000, 7}, {64, 64}, {5, 0}})
            for (int limit : {0, 1, 2, 100}) {
                EXPECT_EQ(ChunksOf(pool, count, grain, limit), ChunksOf(one, count, grain))
                    << threads << " threads (at most " << limit << "), " << count << " by " << grain;
            }
    }
    EXPECT_EQ(ChunksOf(one, 10, 4), (std::vector<std::pair<int, int>>{{0, 4}, {4, 8}, {8, 10}}));
}

TEST(WorkerPool, EveryIndexOnceInEveryPassAndSeenAfterIt) {
    WorkerPool pool(4);
    std::vector<int> visits(5000, 0);
    for (int pass = 1; pass <= 300; ++pass) {
        const int count = 1 + (pass * 37) % 5000;
        // Every pass on another number of threads, all four among them.
        pool.For(1 + pass % 4, count, 1 + pass % 50, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) ++visits[i];
        });
        for (int i = 0; i < count; ++i) ASSERT_EQ(visits[i], 1) << "pass " << pass << ", index " << i;
        std::fill(visits.begin(), visits.begin() + count, 0);
    }
}

TEST(WorkerPool, ChunksRunOnTheWorkersToo) {
    WorkerPool pool(2);
    const std::thread::id self = std::this_thread::get_id();
    // Each chunk waits until chunks have started on two threads: a pass that one thread ran alone
    // would never end.
    std::mutex mutex;
    std::vector<std::thread::id> seen;
    const auto threadsSeen = [&] {
        std::lock_guard lock(mutex);
        return seen.size();
    };
    pool.For(8, 1, [&](int, int) {
        {
            std::lock_guard lock(mutex);
            if (std::find(seen.begin(), seen.end(), std::this_thread::get_id()) == seen.end())
                seen.push_back(std::this_thread::get_id());
        }
        while (threadsSeen() < 2) std::this_thread::yield();
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0] == self || seen[1] == self);
}

TEST(WorkerPool, BelowOneThreadIsOne) {
    WorkerPool pool(0);
    EXPECT_EQ(pool.Threads(), 1);
    EXPECT_EQ(ChunksOf(pool, 3, 2), (std::vector<std::pair<int, int>>{{0, 2}, {2, 3}}));
}

}  // namespace
}  // namespace cf::bullet
