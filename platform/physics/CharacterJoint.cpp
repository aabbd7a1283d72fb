/*
 * Describes the character joint and the limit and spring records nested in it, then registers the
 * joint. The joint's own Describe adds to the fields of Joint and gives no ranges for the nested
 * records, since each record's Describe holds its own.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"
#include "platform/physics/Joint.h"

namespace cf {

void SoftJointLimit::Describe(TypeBuilder<SoftJointLimit>& t) {
    // Signed degrees, because a low twist limit usually lies below zero, as the default of -20
    // does.
    t.Field("limit", &SoftJointLimit::limit, {-180, 180})
        .Field("bounciness", &SoftJointLimit::bounciness, {0, 1})
        .Field("contactDistance", &SoftJointLimit::contactDistance, {0, 100});
}

void SoftJointLimitSpring::Describe(TypeBuilder<SoftJointLimitSpring>& t) {
    t.Field("spring", &SoftJointLimitSpring::spring, {0, 1e6})
        .Field("damper", &SoftJointLimitSpring::damper, {0, 1e6});
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& t) {
    DescribeBase(t);
    t.Field("swingAxis", &CharacterJoint::swingAxis, {-1e3, 1e3})
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit)
        .Field("twistLimitSpring", &CharacterJoint::twistLimitSpring)
        .Field("swingLimitSpring", &CharacterJoint::swingLimitSpring);
}

CF_REGISTER_COMPONENT(CharacterJoint)

template struct RecordCodec<SoftJointLimit>;
// The FieldCodec specialisations in Joint.h derive from these codecs.
template struct RecordCodec<SoftJointLimitSpring>;

}  // namespace cf
