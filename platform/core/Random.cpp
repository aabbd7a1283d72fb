/*
 * Forwards the static random calls to one process-wide RandomStream.
 */
#include "platform/core/Random.h"

#include "platform/core/RandomStream.h"

namespace cf {
namespace {

RandomStream& Source() {
    // Built on first use, so a draw before any Seed call finds a seeded stream.
    static RandomStream source(Random::kDefaultSeed);
    return source;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Source().Seed(seed);
}

float Random::Range(float min, float max) {
    return Source().Range(min, max);
}

int Random::Range(int min, int maxExclusive) {
    return Source().Range(min, maxExclusive);
}

}  // namespace cf
