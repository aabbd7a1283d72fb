/*
 * Registers a joint that adds no fields to those of Joint.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/Registry.h"

namespace cf {

void FixedJoint::Describe(TypeBuilder<FixedJoint>& t) {
    DescribeBase(t);
}

CF_REGISTER_COMPONENT(FixedJoint)

}  // namespace cf
