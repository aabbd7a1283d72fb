#include "platform/physics/bullet/WorkerPool.h"

#include <xmmintrin.h>

#include <algorithm>
#include <chrono>

namespace cf::bullet {
namespace {

constexpr std::uint64_t kChunkBits = 16;
constexpr std::uint64_t kChunkMask = (std::uint64_t(1) << kChunkBits) - 1;
constexpr int kMaxChunks = int(kChunkMask);
// A pass of fewer chunks runs on the caller alone: handing it over would cost more than it saves.
constexpr int kMinSharedChunks = 4;
// How long a thread keeps checking for work or completion before it sleeps: about the longest gap
// between the passes of one step, so that the workers of a running step seldom sleep.
constexpr auto kSpinTime = std::chrono::microseconds(50);
constexpr int kSpinsPerClockRead = 64;

int ChunksOf(std::uint64_t claim) { return static_cast<int>((claim >> kChunkBits) & kChunkMask); }
int NextOf(std::uint64_t claim) { return static_cast<int>(claim & kChunkMask); }

// Waits until `value` no longer holds `seen`: spins first, then sleeps.
template <class T>
void AwaitChange(const std::atomic<T>& value, T seen) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    do {
        for (int i = 0; i < kSpinsPerClockRead; ++i) {
            if (value.load(std::memory_order_acquire) != seen)
                return;
            _mm_pause();
        }
    } while (std::chrono::steady_clock::now() < until);
    while (value.load(std::memory_order_acquire) == seen) value.wait(seen, std::memory_order_acquire);
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true, std::memory_order_release);
    // A new pass with no chunks: it wakes a sleeping worker and gives it nothing to claim.
    claim_.store(std::uint64_t(pass_ + 1) << (2 * kChunkBits), std::memory_order_release);
    claim_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Run(int count, int grain, ChunkFn fn, void* context) {
    grain = std::max(grain, 1);
    // A range too long for the chunk count's bits gets longer chunks; that depends on the range only.
    grain = std::max(grain, (count + kMaxChunks - 1) / kMaxChunks);
    const int chunks = (count + grain - 1) / grain;
    if (workers_.empty() || chunks < kMinSharedChunks) {
        for (int begin = 0; begin < count; begin += grain) fn(context, begin, std::min(count, begin + grain));
        return;
    }
    fn_ = fn;
    context_ = context;
    count_ = count;
    grain_ = grain;
    pending_.store(chunks, std::memory_order_relaxed);
    ++pass_;
    claim_.store((std::uint64_t(pass_) << (2 * kChunkBits)) | (std::uint64_t(chunks) << kChunkBits),
                 std::memory_order_release);
    claim_.notify_all();
    Work();
    for (int left = pending_.load(std::memory_order_acquire); left != 0;
         left = pending_.load(std::memory_order_acquire))
        AwaitChange(pending_, left);
}

void WorkerPool::WorkerLoop() {
    std::uint64_t seen = 0;
    while (!stop_.load(std::memory_order_acquire)) {
        AwaitChange(claim_, seen);
        if (stop_.load(std::memory_order_acquire))
            return;
        Work();
        seen = claim_.load(std::memory_order_acquire);
    }
}

void WorkerPool::Work() {
    while (RunOneChunk()) {
    }
}

// Claims the next chunk of the pass now published and runs it; false when none is left. The claim
// succeeds only while the pass is the one published, and the pass cannot end before its claimed
// chunks finish, so what the claim reads of the pass holds until the chunk is done.
bool WorkerPool::RunOneChunk() {
    std::uint64_t claim = claim_.load(std::memory_order_acquire);
    for (;;) {
        const int chunks = ChunksOf(claim);
        if (NextOf(claim) >= chunks)
            return false;
        if (claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    const int begin = NextOf(claim) * grain_;
    fn_(context_, begin, std::min(count_, begin + grain_));
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        pending_.notify_one();
    return true;
}

}  // namespace cf::bullet
