#include "platform/physics/CylinderCollider.h"

namespace cf {

void CylinderCollider::Describe(TypeBuilder<CylinderCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CylinderCollider::radius)
        .Field("height", &CylinderCollider::height)
        .Field("direction", &CylinderCollider::direction);
}

CF_REGISTER_COMPONENT(CylinderCollider)

}  // namespace cf
