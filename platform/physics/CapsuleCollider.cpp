#include "platform/physics/CapsuleCollider.h"

namespace cf {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

CF_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace cf
