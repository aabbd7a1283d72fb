#pragma once
// A box collider: `size` in local units, centred on `center`.

#include "platform/physics/Collider.h"

namespace cf {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One();
    static void Describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace cf
