/*
 * Declares the box's size after the shared collider fields, with a range that excludes zero, and
 * registers the component.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Registry.h"

namespace cf {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size, kColliderSize);
}

CF_REGISTER_COMPONENT(BoxCollider)

}  // namespace cf
