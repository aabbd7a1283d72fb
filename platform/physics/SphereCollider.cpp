/*
 * Registers the sphere collider and describes its radius alongside the fields from DescribeBase.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Registry.h"

namespace cf {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &SphereCollider::radius, kColliderSize);
}

CF_REGISTER_COMPONENT(SphereCollider)

}  // namespace cf
