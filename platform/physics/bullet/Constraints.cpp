#include "platform/physics/bullet/Constraints.h"

#include <algorithm>

#include "platform/physics/bullet/ConeTwistJoint.h"

namespace cf::bullet {
namespace {

// The middle axis of the X-Y-Z angle decomposition must stay away from a quarter turn.
constexpr float kMaxMiddleAngle = SIMD_HALF_PI - 0.02f;
// How much of a locked axis's error is corrected in one solve (Bullet's default is 0.2). A chain of
// joints under load drifts apart faster than 0.2 a substep can pull it back; 0.8 keeps the hand
// links of the chain benchmark within a centimetre or two.
constexpr float kLockedErp = 0.8f;

void Lock(btGeneric6DofSpring2Constraint& c, int firstAxis, int lastAxis) {
    for (int axis = firstAxis; axis <= lastAxis; ++axis) {
        c.setLimit(axis, 0, 0);
        c.setParam(BT_CONSTRAINT_STOP_ERP, kLockedErp, axis);
    }
}

void SetAngularAxis(btGeneric6DofSpring2Constraint& c, int axis, const AngularLimits& limits) {
    const int dof = 3 + axis;
    float low = limits.low[axis], high = limits.high[axis];
    if (axis == 1) {
        low = std::max(low, -kMaxMiddleAngle);
        high = std::min(high, kMaxMiddleAngle);
    }
    if (limits.spring[axis] <= 0) {
        c.setLimit(dof, low, high);
        c.setBounce(dof, limits.bounce[axis]);
        return;
    }
    c.setLimit(dof, 1, -1);  // free; the spring holds it
    c.setStiffness(dof, limits.spring[axis]);
    c.setDamping(dof, limits.damper[axis]);
    c.setEquilibriumPoint(dof, low);
    c.enableSpring(dof, !limits.SoftRange(axis));
}

// The cone-twist constraint takes a symmetric twist range: the first frame turns to its middle.
btTransform CentredTwist(const btTransform& frame, const AngularLimits& limits) {
    const float middle = 0.5f * (limits.low[0] + limits.high[0]);
    return frame * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
}

std::unique_ptr<btTypedConstraint> MakeConeTwist(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                 const btTransform& frameB, const AngularLimits& limits) {
    auto c = std::make_unique<ConeTwistJoint>(a, b, CentredTwist(frameA, limits), frameB);
    // Its first swing span turns the twist axis towards the frame's Y axis (about Z: swing 2), the
    // second towards Z (about Y: swing 1).
    c->setLimit(limits.high[2], limits.high[1], 0.5f * (limits.high[0] - limits.low[0]));
    for (int axis = 0; axis < 3; ++axis) c->setParam(BT_CONSTRAINT_ERP, kLockedErp, axis);
    return c;
}

}  // namespace

bool HasSprings(const AngularLimits& limits) {
    return limits.spring[0] > 0 || limits.spring[1] > 0 || limits.spring[2] > 0;
}

std::unique_ptr<btTypedConstraint> MakeCharacterConstraint(btRigidBody& a, btRigidBody& b,
                                                           const btTransform& frameA,
                                                           const btTransform& frameB,
                                                           const AngularLimits& limits) {
    if (!HasSprings(limits))
        return MakeConeTwist(a, b, frameA, frameB, limits);
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    Lock(*c, 0, 2);
    for (int axis = 0; axis < 3; ++axis) SetAngularAxis(*c, axis, limits);
    return c;
}

std::unique_ptr<btTypedConstraint> MakeFixedConstraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frameA, const btTransform& frameB) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    Lock(*c, 0, 5);
    return c;
}

void SetFrames(btTypedConstraint& constraint, const btTransform& frameA, const btTransform& frameB,
               const AngularLimits& limits) {
    if (auto* cone = dynamic_cast<btConeTwistConstraint*>(&constraint))
        cone->setFrames(CentredTwist(frameA, limits), frameB);
    else
        static_cast<btGeneric6DofSpring2Constraint&>(constraint).setFrames(frameA, frameB);
}

void UpdateSoftRanges(btTypedConstraint& constraint, const AngularLimits& limits) {
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
    c.calculateTransforms();
    for (int axis = 0; axis < 3; ++axis) {
        if (!limits.SoftRange(axis))
            continue;
        float angle = c.getAngle(axis);
        bool outside = angle < limits.low[axis] || angle > limits.high[axis];
        if (outside)
            c.setEquilibriumPoint(3 + axis, std::clamp(angle, limits.low[axis], limits.high[axis]));
        c.enableSpring(3 + axis, outside);
    }
}

}  // namespace cf::bullet
