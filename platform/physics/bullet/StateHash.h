#pragma once
// A hash of the whole simulated state of a world: the bits of every body's position, orientation,
// linear and angular velocity, in the world's order of bodies, and of every joint's accumulated row
// impulses, in the world's order of joints. Two worlds stepped alike have the same hash exactly
// when they hold the same state bit for bit; it tells, step by step, whether a change of thread
// count or of the order of a pass changed the result.

#include <cstdint>

class btDiscreteDynamicsWorld;

namespace cf::bullet {

class WarmJointSolver;

std::uint64_t StateHash(const btDiscreteDynamicsWorld& world, const WarmJointSolver& solver);

}  // namespace cf::bullet
