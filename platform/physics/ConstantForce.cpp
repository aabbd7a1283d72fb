/*
 * Pushes the body on the same object before each physics step, turning the relative vectors into
 * world space first.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace cf {

void ConstantForce::OnPhysicsStep() {
    const Vec3 zero;
    if (force == zero && relativeForce == zero && torque == zero && relativeTorque == zero)
        return;  // no lookup for a component that pushes nothing, as the person template's
    // Looked up on each step rather than kept, so no pointer can outlive the body.
    RigidBody* body = GetComponent<RigidBody>();
    if (!body)
        return;
    // Read once, so both relative vectors use the same pose. With a quarter turn about Z, a
    // relative force of (1, 0, 0) pushes along world (0, 1, 0).
    const Quat rotation = GetObject().Rotation();
    if (force != zero)
        body->AddForce(force);
    if (relativeForce != zero)
        body->AddForce(rotation * relativeForce);
    if (torque != zero)
        body->AddTorque(torque);
    if (relativeTorque != zero)
        body->AddTorque(rotation * relativeTorque);
}

void ConstantForce::Describe(TypeBuilder<ConstantForce>& t) {
    t.Field("force", &ConstantForce::force, {-1e5, 1e5})
        .Field("relativeForce", &ConstantForce::relativeForce, {-1e5, 1e5})
        .Field("torque", &ConstantForce::torque, {-1e5, 1e5})
        .Field("relativeTorque", &ConstantForce::relativeTorque, {-1e5, 1e5});
}

CF_REGISTER_COMPONENT(ConstantForce)

}  // namespace cf
