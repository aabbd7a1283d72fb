#include "platform/physics/bullet/HugePageHeap.h"

#include <LinearMath/btAlignedAllocator.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/core/NeverDestroyed.h"

namespace cf::bullet {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kStretch = std::size_t(1) << 30;  // address space only, until touched
constexpr std::size_t kHeader = 16;                     // the block's class, keeping 16-byte alignment
constexpr std::size_t kLargest = std::size_t(64) << 10;

// The block sizes, header included: 16-byte steps up to 1 KB, then four steps per doubling.
constexpr std::size_t kStepClasses = 64;
constexpr std::size_t kClassCount = kStepClasses + 4 * 6;

constexpr std::array<std::size_t, kClassCount> MakeClasses() {
    std::array<std::size_t, kClassCount> sizes{};
    for (std::size_t i = 0; i < kStepClasses; ++i) sizes[i] = 16 * (i + 1);
    for (std::size_t i = kStepClasses; i < kClassCount; ++i) {
        const std::size_t doubling = std::size_t(1024) << ((i - kStepClasses) / 4);
        // The first class past 1 KB is 1024 + 256 = 1280 bytes, and the last is 32768 + 4 * 8192 =
        // 65536, which must equal kLargest.
        sizes[i] = doubling + doubling / 4 * ((i - kStepClasses) % 4 + 1);
    }
    return sizes;
}
constexpr std::array<std::size_t, kClassCount> kClassSizes = MakeClasses();
static_assert(kClassSizes[kClassCount - 1] == kLargest);

// Expects a size with the header included, so at least 16, since zero would wrap around, and at
// most kLargest, or the search would run off the table. A request for 100 bytes arrives as 116 and
// gets class 7, of 128 bytes.
std::size_t ClassOf(std::size_t bytes) {
    if (bytes <= 16 * kStepClasses)
        return (bytes + 15) / 16 - 1;
    std::size_t c = kStepClasses;
    while (kClassSizes[c] < bytes) ++c;
    return c;
}

// Lies over the header of a freed block, so even the 16-byte class has room for it.
struct FreeBlock {
    FreeBlock* next;
};

class Heap {
public:
    Heap() {
        // The extra huge page leaves a full kStretch after the start is rounded up to a 2 MB
        // boundary.
        void* mapped = mmap(nullptr, kStretch + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // The three pointers stay null, so Take finds no room and Free passes every block to
        // std::free.
        if (mapped == MAP_FAILED)
            return;
        const auto start = (reinterpret_cast<std::uintptr_t>(mapped) + kHugePage - 1) & ~(kHugePage - 1);
        begin_ = next_ = reinterpret_cast<char*>(start);
        end_ = begin_ + kStretch;
        madvise(begin_, kStretch, MADV_HUGEPAGE);  // a hint: without huge pages the memory still serves
    }

    void* Allocate(std::size_t size) {
        // Tested before the header is added, so a huge size cannot overflow the sum.
        if (size > kLargest - kHeader)
            return std::malloc(size);
        const std::size_t c = ClassOf(size + kHeader);
        char* block = Take(c);
        if (!block)
            return std::malloc(size);
        *reinterpret_cast<std::size_t*>(block) = c;
        return block + kHeader;
    }

    void Free(void* memory) {
        char* p = static_cast<char*>(memory);
        if (p < begin_ || p >= end_) {
            std::free(memory);  // from malloc, this heap's or from before it was installed
            return;
        }
        char* block = p - kHeader;
        // Must be read before the link below overwrites it; Allocate writes the class again on
        // reuse.
        const std::size_t c = *reinterpret_cast<std::size_t*>(block);
        std::lock_guard<std::mutex> lock(mutex_);
        auto* free = reinterpret_cast<FreeBlock*>(block);
        free->next = free_[c];
        free_[c] = free;
    }

private:
    char* Take(std::size_t c) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (FreeBlock* block = free_[c]) {
            free_[c] = block->next;
            return reinterpret_cast<char*>(block);
        }
        // A smaller class may still fit in what is left.
        if (static_cast<std::size_t>(end_ - next_) < kClassSizes[c])
            return nullptr;
        char* block = next_;
        next_ += kClassSizes[c];
        return block;
    }

    std::mutex mutex_;
    char* begin_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::array<FreeBlock*, kClassCount> free_{};
};

// Never destroyed: Bullet frees its blocks through btAlignedFree, which may be called while other
// statics are torn down (a static world, Bullet's own), after this file's statics are gone.
Heap& TheHeap() {
    static NeverDestroyed<Heap> heap;
    return *heap;
}

void* Allocate(std::size_t size) {
    return TheHeap().Allocate(size);
}
void Free(void* memory) {
    TheHeap().Free(memory);
}

// AddressSanitizer checks Bullet's memory only while malloc serves it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

void HugePageHeap::Install() {
    if (kSanitized)
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        TheHeap();
        btAlignedAllocSetCustom(Allocate, Free);
    });
}

}  // namespace cf::bullet
