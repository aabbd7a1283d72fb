#pragma once
// A seedable stream of random numbers of its own, for a part of the engine that must not draw from
// the process's one source (Random.h) and must repeat exactly from its seed: particle emitters, whose
// look would otherwise shift the game's numbers and a replay with them.
//
// The generator is xoshiro128** seeded through splitmix64, and the mapping to floats and integers is
// our own, so the same seed gives the same numbers with every compiler, standard library and CPU.
// Random is one RandomStream shared by the process.

#include <cstdint>

namespace cf {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 0) { Seed(seed); }

    // Restarts the sequence: after Seed(s) the same calls return the same numbers.
    void Seed(std::uint64_t seed);

    // A uniform float in the closed range [min, max]; both ends can be returned. The bounds may be
    // given in either order; equal bounds return that value. Bounds must be finite.
    float Range(float min, float max);

    // A uniform integer in [min, maxExclusive); returns min when maxExclusive <= min. Unbiased for
    // every span up to the whole int range.
    int Range(int min, int maxExclusive);

private:
    std::uint32_t Next();

    std::uint32_t s_[4];
};

}  // namespace cf
