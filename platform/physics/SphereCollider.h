#pragma once
// A sphere collider of `radius`, centred on `center`.

#include "platform/physics/Collider.h"

namespace cf {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace cf
