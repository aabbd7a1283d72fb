#pragma once
// A cylinder collider standing along `direction`.

#include "platform/core/Axis.h"
#include "platform/physics/Collider.h"

namespace cf {

// A round cylinder with flat ends (pegs, posts).
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;  // end to end
    Axis direction = Axis::Y;
    static void Describe(TypeBuilder<CylinderCollider>& t);
};

}  // namespace cf
