/*
 * Ties a joint's enabled time to its place in the physics backend: OnEnable adds it and OnDisable
 * removes it.
 */
#include "platform/physics/Joint.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace cf {

Joint::Joint() : state_(std::make_unique<bullet::JointState>()) {
    state_->owner = this;
}

// Defined here because the unique_ptr needs the complete JointState.
Joint::~Joint() = default;

void Joint::OnEnable() {
    GetWorld().Get<Physics>().Backend().AddJoint(*this);
}

void Joint::OnDisable() {
    GetWorld().Get<Physics>().Backend().RemoveJoint(*this);
}

}  // namespace cf
