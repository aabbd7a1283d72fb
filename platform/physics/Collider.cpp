#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace cf {

Collider::Collider() : state_(std::make_unique<bullet::ColliderState>()) {
    state_->owner = this;
}

Collider::~Collider() = default;

void Collider::OnEnable() {
    GetWorld().Get<Physics>().Backend().AddCollider(*this);
}

void Collider::OnDisable() {
    GetWorld().Get<Physics>().Backend().RemoveCollider(*this);
}

// Taken up by the physics world at the next step, with the collider's other values.
void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) {
    material_ = std::move(material);
}

RigidBody* Collider::AttachedRigidBody() const {
    return state_->body ? state_->body->owner : nullptr;
}

}  // namespace cf
