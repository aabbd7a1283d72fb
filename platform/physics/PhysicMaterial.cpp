/*
 * Declares the friction and bounce fields with their ranges and registers the type as an asset,
 * not a component.
 */
#include "platform/physics/PhysicMaterial.h"

#include "platform/core/Registry.h"

namespace cf {

void PhysicMaterial::Describe(TypeBuilder<PhysicMaterial>& t) {
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction, {0, 10})
        .Field("staticFriction", &PhysicMaterial::staticFriction, {0, 10})
        .Field("bounciness", &PhysicMaterial::bounciness, {0, 1});
}

CF_REGISTER_ASSET(PhysicMaterial)

}  // namespace cf
