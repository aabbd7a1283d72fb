/*
 * Declares the cylinder's fields after the shared collider ones and registers it. Height may go
 * down to 0, while radius starts at the smallest collider size.
 */
#include "platform/physics/CylinderCollider.h"

#include "platform/core/Registry.h"

namespace cf {

void CylinderCollider::Describe(TypeBuilder<CylinderCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CylinderCollider::radius, kColliderSize)
        .Field("height", &CylinderCollider::height, {0, kColliderSize.max})
        .Field("direction", &CylinderCollider::direction);
}

CF_REGISTER_COMPONENT(CylinderCollider)

}  // namespace cf
