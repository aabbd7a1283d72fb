/*
 * Puts the engine's physics system in front of the Bullet backend that it owns. Settings and
 * queries are passed on to the backend, StepPhysics advances it, and the step length comes from
 * the world. The default thread count is shared by the whole process.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace cf {

namespace {

// Atomic because worlds on different threads may read it; relaxed order is enough, as no other
// data depends on it.
std::atomic<int> defaultThreads{1};

}  // namespace

Physics::Physics(World& world) : world_(world), backend_(std::make_unique<bullet::PhysicsWorld>(world)) {
    // Copied once, so a later SetDefaultThreads affects only worlds made after it.
    backend_->SetThreads(defaultThreads.load(std::memory_order_relaxed));
}

Physics::~Physics() = default;

int Physics::Substeps() const {
    return backend_->Substeps();
}
void Physics::SetSubsteps(int substeps) {
    backend_->SetSubsteps(substeps);
}
int Physics::Iterations() const {
    return backend_->Iterations();
}
void Physics::SetIterations(int iterations) {
    backend_->SetIterations(iterations);
}
Vec3 Physics::Gravity() const {
    return backend_->Gravity();
}

void Physics::SetGravity(Vec3 gravity) {
    // A refused value leaves the gravity in force unchanged.
    if (!IsFinite(gravity)) {
        Log::Error("Physics: SetGravity refused a value that is not finite");
        return;
    }
    backend_->SetGravity(gravity);
}

bool Physics::SleepAllowed() const {
    return backend_->SleepAllowed();
}

void Physics::SetSleepAllowed(bool allowed) {
    backend_->SetSleepAllowed(allowed);
}
int Physics::Threads() const {
    return backend_->Threads();
}
void Physics::SetThreads(int threads) {
    backend_->SetThreads(threads);
}
int Physics::DefaultThreads() {
    return defaultThreads.load(std::memory_order_relaxed);
}
void Physics::SetDefaultThreads(int threads) {
    // Values below 1 are stored as 1, so a request for 0 gives new worlds one thread.
    defaultThreads.store(std::max(threads, 1), std::memory_order_relaxed);
}
std::uint64_t Physics::StateHash() const {
    return backend_->StateHash();
}

float Physics::StepLength() const {
    return world_.FixedStep();
}

std::vector<RigidBody*> Physics::AllBodies() const {
    return backend_->Bodies();
}

void Physics::StepPhysics(float step) {
    backend_->Step(step);
}

}  // namespace cf
