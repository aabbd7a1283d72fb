#pragma once
// Friction and bounce of colliders, shared between them as a data asset.

#include "platform/core/Asset.h"

namespace cf {

// Friction and bounce of a collider; a shared data asset.
class PhysicMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0;

    static void Describe(TypeBuilder<PhysicMaterial>& t);
};

}  // namespace cf
