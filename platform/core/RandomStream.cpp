#include "platform/core/RandomStream.h"

#include <algorithm>
#include <cmath>

namespace cf {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    std::uint64_t a = SplitMix64(seed);
    std::uint64_t b = SplitMix64(seed);
    // splitmix64 never returns the same value twice in a row, so the state is never all zero.
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t RandomStream::Next() {
    std::uint32_t* s = s_;
    std::uint32_t result = RotateLeft(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 11);
    return result;
}

float RandomStream::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 give t in [0, 1] with both ends reachable. std::fma is correctly
    // rounded everywhere, so no compiler's choice to fuse or not changes the result.
    constexpr double kTop = (1u << 24) - 1;
    double t = static_cast<double>(Next() >> 8) / kTop;
    double span = static_cast<double>(max) - static_cast<double>(min);
    auto value = static_cast<float>(std::fma(t, span, static_cast<double>(min)));
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Lemire's multiply-and-reject: the high half of a 32x32 product, redrawn in the few cases that
    // would make some results more likely than others.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uint64_t product = static_cast<std::uint64_t>(Next()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(Next()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

}  // namespace cf
