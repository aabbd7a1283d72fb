#pragma once
// A capsule collider standing along `direction`.

#include "platform/core/Axis.h"
#include "platform/physics/Collider.h"

namespace cf {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    Axis direction = Axis::Y;
    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace cf
