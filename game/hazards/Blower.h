#pragma once
// A fan whose trigger collider is the air column above it. For each collider of a person (any
// person) inside the column, once per physics step, the vertical speed of the person's main body is
// eased towards 15 / h, h being the body's height above the fan's origin: 15 units per second at
// 1 unit, 3 at 5. A person with several colliders inside gets one easing per collider.
//
// Below the fan's origin the target points down, as the formula gives. At the origin it has no
// finite value, so a height nearer to it than kMinHeight counts as kMinHeight on its own side (at
// the origin itself, above): the target stays within 15 / kMinHeight either way. The first time
// that happens the blower says so once.

#include "platform/core/Component.h"

namespace cf {

class RigidBody;

class Blower : public Component {
public:
    static constexpr float kMinHeight = 0.01f;

    // Called after a physics step for each collider inside the air column.
    void OnTriggerStay(Collider& other) override;
    // Closes the part speed * dt of the gap between the body's vertical speed and `y`, dt being the
    // physics step inside a physics callback and the frame time elsewhere; logs the target.
    void RbSetY(RigidBody& rb, float y);

    static void Describe(TypeBuilder<Blower>&) {}

private:
    float speed = 3;  // easing rate, per second
    bool warnedLow = false;

    float HeightOf(const RigidBody& rb);
};

}  // namespace cf
