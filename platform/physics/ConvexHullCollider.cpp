/*
 * Declares the hull's source mesh after the shared collider fields and registers the component.
 */
#include "platform/physics/ConvexHullCollider.h"

#include "platform/core/Registry.h"

namespace cf {

void ConvexHullCollider::Describe(TypeBuilder<ConvexHullCollider>& t) {
    DescribeBase(t);
    t.Field("mesh", &ConvexHullCollider::mesh);
}

CF_REGISTER_COMPONENT(ConvexHullCollider)

}  // namespace cf
