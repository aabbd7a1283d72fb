#include "platform/physics/CharacterJoint.h"

#include "platform/physics/Joint.h"

namespace cf {

void SoftJointLimit::Describe(TypeBuilder<SoftJointLimit>& t) {
    t.Field("limit", &SoftJointLimit::limit)
        .Field("bounciness", &SoftJointLimit::bounciness)
        .Field("contactDistance", &SoftJointLimit::contactDistance);
}

void SoftJointLimitSpring::Describe(TypeBuilder<SoftJointLimitSpring>& t) {
    t.Field("spring", &SoftJointLimitSpring::spring).Field("damper", &SoftJointLimitSpring::damper);
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& t) {
    DescribeBase(t);
    t.Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit)
        .Field("twistLimitSpring", &CharacterJoint::twistLimitSpring)
        .Field("swingLimitSpring", &CharacterJoint::swingLimitSpring);
}

CF_REGISTER_COMPONENT(CharacterJoint)

}  // namespace cf
