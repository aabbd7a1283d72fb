#pragma once
// A ball joint with twist and swing limits, hard or held by springs.

#include "platform/physics/Joint.h"

namespace cf {

// A ball joint with twist limits about `axis` and swing limits about `swingAxis` and the axis
// normal to both. With a spring, a limit is soft: a range lets the joint turn freely inside it and
// pulls it back from outside; a limit of zero width pulls it towards that angle. The anchors are
// held together as stiffly as by a joint with hard limits. Contact distances are not used.
class CharacterJoint : public Joint {
public:
    Vec3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20};
    SoftJointLimit highTwistLimit{70};
    SoftJointLimit swing1Limit{40};
    SoftJointLimit swing2Limit{40};
    SoftJointLimitSpring twistLimitSpring;
    SoftJointLimitSpring swingLimitSpring;

    static void Describe(TypeBuilder<CharacterJoint>& t);
};

}  // namespace cf
