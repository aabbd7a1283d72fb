#include "platform/physics/bullet/WorkerPool.h"

#include <xmmintrin.h>

#include <algorithm>
#include <chrono>

namespace cf::bullet {
namespace {

constexpr std::uint64_t kChunkBits = 16;
constexpr std::uint64_t kChunkMask = (std::uint64_t(1) << kChunkBits) - 1;
constexpr int kMaxChunks = int(kChunkMask);
// pass_ holds a pass's number in 24 bits above its share count: 32 bits in all, which the system's
// wait and wake calls take directly (a wider atomic waits through a shared table). The number
// wraps after 16 million passes: a thread that slept through exactly that many takes part in
// the pass now published, as any thread may.
constexpr int kShareBits = 8;
constexpr std::uint32_t kShareMask = (std::uint32_t(1) << kShareBits) - 1;
constexpr std::uint32_t kPassMask = (std::uint32_t(1) << (32 - kShareBits)) - 1;
static_assert(WorkerPool::kMaxThreads <= int(kShareMask));
// How long a thread keeps checking for work or completion before it sleeps: longer than the
// serial stretches between the passes of one step, so that the workers of a running step seldom
// sleep (waking a thread costs a system call and tens of microseconds). After the first stretch
// it lets other threads have the processor between checks: on a machine with more threads to run
// than processors, the thread it waits for may be waiting for this processor.
constexpr auto kBusySpinTime = std::chrono::microseconds(20);
constexpr auto kSpinTime = std::chrono::microseconds(300);
constexpr int kSpinsPerClockRead = 64;

std::uint32_t PassOf(std::uint64_t claim) {
    return static_cast<std::uint32_t>(claim >> (2 * kChunkBits));
}
int EndOf(std::uint64_t claim) {
    return static_cast<int>((claim >> kChunkBits) & kChunkMask);
}
int NextOf(std::uint64_t claim) {
    return static_cast<int>(claim & kChunkMask);
}

// Waits until `value` no longer holds `seen`, spinning first, then sleeping; returns the new value.
template <class T>
T AwaitChange(const std::atomic<T>& value, T seen) {
    const auto start = std::chrono::steady_clock::now();
    for (auto at = start; at < start + kSpinTime; at = std::chrono::steady_clock::now()) {
        for (int i = 0; i < kSpinsPerClockRead; ++i) {
            const T now = value.load(std::memory_order_acquire);
            if (now != seen)
                return now;
            _mm_pause();
        }
        if (at >= start + kBusySpinTime)
            std::this_thread::yield();
    }
    for (;;) {
        const T now = value.load(std::memory_order_acquire);
        if (now != seen)
            return now;
        value.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
    threads = std::clamp(threads, 1, kMaxThreads);
    shares_ = std::make_unique<Share[]>(static_cast<std::size_t>(threads));
    for (int share = 1; share < threads; ++share) workers_.emplace_back([this, share] { WorkerLoop(share); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true, std::memory_order_release);
    // A new pass with no chunks: it wakes a sleeping worker and gives it nothing to claim.
    pass_.store(((passes_ + 1) & kPassMask) << kShareBits, std::memory_order_release);
    pass_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Run(int threads, int count, int grain, ChunkFn fn, void* context) {
    grain = std::max(grain, 1);
    // A range too long for the chunk count's bits gets longer chunks; that depends on the range only.
    grain = std::max(grain, (count + kMaxChunks - 1) / kMaxChunks);
    const int chunks = (count + grain - 1) / grain;
    threads = std::min({threads, Threads(), chunks});
    if (threads < 2) {
        for (int begin = 0; begin < count; begin += grain) fn(context, begin, std::min(count, begin + grain));
        return;
    }
    fn_ = fn;
    context_ = context;
    count_ = count;
    grain_ = grain;
    pending_.store(chunks, std::memory_order_relaxed);
    passes_ = (passes_ + 1) & kPassMask;
    const std::uint64_t pass = passes_;
    for (int s = 0; s < threads; ++s) {
        const auto first = static_cast<std::uint64_t>(chunks * s / threads);
        const auto end = static_cast<std::uint64_t>(chunks * (s + 1) / threads);
        shares_[s].claim.store((pass << (2 * kChunkBits)) | (end << kChunkBits) | first,
                               std::memory_order_release);
    }
    pass_.store((passes_ << kShareBits) | static_cast<std::uint32_t>(threads), std::memory_order_release);
    pass_.notify_all();
    Work(0, threads, passes_);
    for (int left = pending_.load(std::memory_order_acquire); left != 0;) left = AwaitChange(pending_, left);
}

void WorkerPool::WorkerLoop(int share) {
    std::uint32_t seen = 0;
    for (;;) {
        seen = AwaitChange(pass_, seen);
        if (stop_.load(std::memory_order_acquire))
            return;
        const int shares = static_cast<int>(seen & kShareMask);
        if (share < shares)
            Work(share, shares, seen >> kShareBits);
    }
}

void WorkerPool::Work(int share, int shares, std::uint32_t pass) {
    int done = 0;
    for (int k = 0; k < shares; ++k) {
        Share& from = shares_[(share + k) % shares];
        for (int chunk = Claim(from, pass); chunk >= 0; chunk = Claim(from, pass)) {
            const int begin = chunk * grain_;
            fn_(context_, begin, std::min(count_, begin + grain_));
            ++done;
        }
    }
    if (done > 0 && pending_.fetch_sub(done, std::memory_order_acq_rel) == done)
        pending_.notify_one();
}

// The claim succeeds only while the share holds the pass, and the pass cannot end before its
// claimed chunks finish, so what the claimer then reads of the pass holds until the chunk is done.
int WorkerPool::Claim(Share& share, std::uint32_t pass) {
    std::uint64_t claim = share.claim.load(std::memory_order_acquire);
    for (;;) {
        if (PassOf(claim) != pass || NextOf(claim) >= EndOf(claim))
            return -1;
        if (share.claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
            return NextOf(claim);
    }
}

}  // namespace cf::bullet
