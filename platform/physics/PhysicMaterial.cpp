#include "platform/physics/PhysicMaterial.h"

namespace cf {

void PhysicMaterial::Describe(TypeBuilder<PhysicMaterial>& t) {
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness);
}

CF_REGISTER_ASSET(PhysicMaterial)

}  // namespace cf
