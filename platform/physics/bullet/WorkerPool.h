#pragma once
// A small fork-join pool of worker threads for the physics step.
//
// For() splits an index range into chunks of a fixed size that depends only on the range and the
// grain, never on how many threads there are, and runs them on the calling thread and the workers.
// A pass whose chunks write only to their own indices therefore gives the same result, bit for
// bit, on any number of threads; a pass that must sum or append runs in index order on the caller.
// For() returns when every chunk is done, and its writes are then visible to the caller.
//
// The chunks of a pass are dealt out in shares of consecutive chunks, one per thread: the caller
// takes the first, worker k the (k+1)-th. Each thread runs its own share's chunks in order, then
// takes what is left of the other shares, so a thread that the system keeps waiting (a shared
// machine) holds up its share only until the others are done with theirs. Passes over the same
// range give each thread the same indices each time, so what a thread wrote in one pass is
// usually still in its cache for the next, and a thread claims a chunk from its share's counter,
// which no other thread touches while it is busy.
//
// Workers spin for a short while after a pass before they sleep, since a step runs many passes
// in quick succession; a pool of one thread has no workers and runs every chunk on the caller, as
// does any pool for a pass of a single chunk.
// Only the thread that made the pool calls For(), and not from inside a chunk.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace cf::bullet {

class WorkerPool {
public:
    static constexpr int kMaxThreads = 64;

    // `threads` counts the calling thread; below 1 counts as 1, above kMaxThreads as kMaxThreads.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Calls body(begin, end) for consecutive chunks of [0, count), each `grain` indices long but
    // the last; chunks may run at once on different threads.
    template <class Body>
    void For(int count, int grain, Body&& body) {
        For(Threads(), count, grain, body);
    }
    // The same on at most `threads` threads, the caller's included: for a pass too short to be
    // worth waking every worker.
    template <class Body>
    void For(int threads, int count, int grain, Body&& body) {
        if (count <= 0)
            return;
        using Callable = std::remove_reference_t<Body>;
        const auto run = [](void* context, int begin, int end) {
            (*static_cast<Callable*>(context))(begin, end);
        };
        Run(threads, count, grain, run, const_cast<void*>(static_cast<const void*>(&body)));
    }

private:
    using ChunkFn = void (*)(void* context, int begin, int end);

    // One thread's share of the current pass: the pass's number (high 32 bits), the end of the
    // share (next 16) and its next chunk (low 16). A thread that wakes late finds another pass's
    // number and claims nothing of it. On a cache line of its own.
    struct alignas(64) Share {
        std::atomic<std::uint64_t> claim{0};
    };

    void Run(int threads, int count, int grain, ChunkFn fn, void* context);
    void WorkerLoop(int share);
    // Runs chunks of pass `pass` (of `shares` shares), its own share's first, until none is left
    // to claim.
    void Work(int share, int shares, std::uint32_t pass);
    // Claims the next chunk of the share if it belongs to pass `pass`; -1 if there is none.
    int Claim(Share& share, std::uint32_t pass);

    // The pass being run: written by the caller before the pass is published, read by the threads
    // that claim its chunks; a pass cannot end before its claimed chunks are done.
    ChunkFn fn_ = nullptr;
    void* context_ = nullptr;
    int count_ = 0;
    int grain_ = 1;
    // The number of the pass published last (above the low 8 bits) and how many threads share it
    // (the low 8 bits): a worker beyond that count does not take part.
    alignas(64) std::atomic<std::uint32_t> pass_{0};
    alignas(64) std::atomic<int> pending_{0};  // chunks of the current pass not yet finished
    alignas(64) std::atomic<bool> stop_{false};
    std::uint32_t passes_ = 0;
    std::unique_ptr<Share[]> shares_;
    std::vector<std::thread> workers_;
};

}  // namespace cf::bullet
