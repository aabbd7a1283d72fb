#pragma once
// The one random source of the process, seedable so that tests and replays repeat a run exactly.
//
// The generator is xoshiro128** seeded through splitmix64, and the mapping to floats and integers is
// our own, so the same seed gives the same numbers with every compiler, standard library and CPU.
// Until Seed is called the source behaves as if seeded with kDefaultSeed; the game seeds it at
// start-up. Main thread only.

#include <cstdint>

namespace cf {

class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 0;

    // Restarts the sequence: after Seed(s) the same calls return the same numbers.
    static void Seed(std::uint64_t seed);

    // A uniform float in the closed range [min, max]; both ends can be returned. The bounds may be
    // given in either order; equal bounds return that value. Bounds must be finite.
    static float Range(float min, float max);

    // A uniform integer in [min, maxExclusive); returns min when maxExclusive <= min. Unbiased for
    // every span up to the whole int range.
    static int Range(int min, int maxExclusive);

private:
    static std::uint32_t Next();
};

}  // namespace cf
