#pragma once
// A joint that welds two bodies.

#include "platform/physics/Joint.h"

namespace cf {

// Holds the two bodies in their relative pose of the moment the joint was made.
class FixedJoint : public Joint {
public:
    static void Describe(TypeBuilder<FixedJoint>& t);
};

}  // namespace cf
