#pragma once
// A small fork-join pool of worker threads for the physics step.
//
// For() splits an index range into chunks of a fixed size that depends only on the range and the
// grain, never on how many threads there are, and runs them on the calling thread and the workers.
// A pass whose chunks write only to their own indices therefore gives the same result, bit for
// bit, on any number of threads; a pass that must sum or append runs in index order on the caller.
// For() returns when every chunk is done, and its writes are then visible to the caller.
//
// Workers spin for a short while after a pass before they sleep, since a step runs several passes
// in quick succession; a pool of one thread has no workers and runs every chunk on the caller, as
// does any pool for a pass of a few chunks.
// Only the thread that made the pool calls For(), and not from inside a chunk.

#include <atomic>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

namespace cf::bullet {

class WorkerPool {
public:
    // `threads` counts the calling thread; below 1 counts as 1.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Calls body(begin, end) for consecutive chunks of [0, count), each `grain` indices long but
    // the last; chunks may run at once on different threads.
    template <class Body>
    void For(int count, int grain, Body&& body) {
        if (count <= 0)
            return;
        using Callable = std::remove_reference_t<Body>;
        const auto run = [](void* context, int begin, int end) { (*static_cast<Callable*>(context))(begin, end); };
        Run(count, grain, run, const_cast<void*>(static_cast<const void*>(&body)));
    }

private:
    using ChunkFn = void (*)(void* context, int begin, int end);

    void Run(int count, int grain, ChunkFn fn, void* context);
    void WorkerLoop();
    // Claims and runs chunks of the current pass until none is left.
    void Work();
    bool RunOneChunk();

    // The pass being run: written by the caller before the pass is published in claim_, read by
    // the threads that claim its chunks.
    ChunkFn fn_ = nullptr;
    void* context_ = nullptr;
    int count_ = 0;
    int grain_ = 1;
    // The pass's number (high 32 bits), its chunk count (next 16) and the next chunk to claim (low
    // 16): a thread that wakes late finds another pass's number and claims nothing of it.
    // Each on a cache line of its own: every thread writes them, and the pass above is read-only.
    alignas(64) std::atomic<std::uint64_t> claim_{0};
    alignas(64) std::atomic<int> pending_{0};  // chunks of the current pass not yet finished
    alignas(64) std::atomic<bool> stop_{false};
    std::uint32_t pass_ = 0;
    std::vector<std::thread> workers_;
};

}  // namespace cf::bullet
