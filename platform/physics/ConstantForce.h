#pragma once
// Forces and torques applied to a body every physics step.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cf {

// Adds forces to the body on its object every physics step: world-space `force` and `torque`,
// and `relativeForce` and `relativeTorque` in the body's own axes.
class ConstantForce : public Component {
public:
    Vec3 force;
    Vec3 relativeForce;
    Vec3 torque;
    Vec3 relativeTorque;

    static void Describe(TypeBuilder<ConstantForce>& t);

protected:
    void OnPhysicsStep() override;
};

}  // namespace cf
