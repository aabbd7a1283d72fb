#pragma once
// The one random source of the process, seedable so that tests and replays repeat a run exactly.
//
// It is a RandomStream (RandomStream.h): the same seed gives the same numbers everywhere.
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
};

}  // namespace cf
