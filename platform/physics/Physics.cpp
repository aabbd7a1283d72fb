#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace cf {

Physics::Physics(World& world) : world_(world), backend_(std::make_unique<bullet::PhysicsWorld>(world)) {}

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
