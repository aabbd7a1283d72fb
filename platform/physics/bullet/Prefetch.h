#pragma once
// Asking the processor to start loading memory that a pass will read soon: a pass over a crowd's
// bodies or colliders follows pointers to objects scattered out of the cache, each found through
// the one before, and asking for each link some items before the pass follows it hides most of
// the wait.

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstddef>

namespace cf::bullet {

// How many items ahead a pass asks for each link it will follow.
inline constexpr std::size_t kPrefetchAhead = 4;

// Starts loading the cache lines that the first `bytes` of an object cover. Always inlined: GCC
// takes a function that only prefetches for one without effects and drops the calls to it.
[[gnu::always_inline]] inline void Prefetch(const void* object, std::size_t bytes) {
    const auto* start = static_cast<const char*>(object);
    for (std::size_t line = 0; line < bytes; line += 64) __builtin_prefetch(start + line);
}

// For a pass over `manifolds` in order, at manifold `i`: asks for a manifold some manifolds ahead
// and for the two bodies of a nearer one (found through the manifold, so it must have arrived).
// The manifolds of a pile lie scattered in memory, and so do the bodies they join.
[[gnu::always_inline]] inline void PrefetchManifolds(btPersistentManifold* const* manifolds, int count,
                                                     int i) {
    if (i + 2 * int(kPrefetchAhead) < count)
        Prefetch(manifolds[i + 2 * kPrefetchAhead], sizeof(btPersistentManifold));
    if (i + int(kPrefetchAhead) < count) {
        const btPersistentManifold& ahead = *manifolds[i + kPrefetchAhead];
        Prefetch(ahead.getBody0(), sizeof(btRigidBody));
        Prefetch(ahead.getBody1(), sizeof(btRigidBody));
    }
}

}  // namespace cf::bullet
