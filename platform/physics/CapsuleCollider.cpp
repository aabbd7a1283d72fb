/*
 * Declares the capsule's fields after the shared collider ones and registers it. Height may be 0
 * while radius may not, and no range ties height to twice the radius.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Registry.h"

namespace cf {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius, kColliderSize)
        .Field("height", &CapsuleCollider::height, {0, kColliderSize.max})
        .Field("direction", &CapsuleCollider::direction);
}

CF_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace cf
