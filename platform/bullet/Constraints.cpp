/*
 * Builds the six-axis Bullet constraints for joints and keeps their soft ranges up to date. Axes 0
 * to 2 are linear and 3 to 5 angular, so angular axis n is addressed as 3 + n. An axis in a soft
 * range starts with its spring off, and UpdateSoftRanges has to be called again as the bodies turn
 * for the spring to follow the angle.
 */
#include "platform/bullet/Constraints.h"

#include <algorithm>
#include <cstdlib>

namespace cf::bullet {
namespace {

// The middle axis of the X-Y-Z angle decomposition must stay away from a quarter turn.
constexpr float kMaxMiddleAngle = SIMD_HALF_PI - 0.02f;

void SetAngularAxis(btGeneric6DofSpring2Constraint& c, int axis, const AngularLimits& limits) {
    const int dof = 3 + axis;
    float low = limits.low[axis], high = limits.high[axis];
    // With RO_XYZ the middle angle is Y, where the decomposition degenerates at a quarter turn: a
    // low limit of -2 rad is raised to about -1.55.
    if (axis == 1) {
        low = std::max(low, -kMaxMiddleAngle);
        high = std::min(high, kMaxMiddleAngle);
    }
    // Without a spring the range is a hard stop.
    if (limits.spring[axis] <= 0) {
        c.setLimit(dof, low, high);
        c.setBounce(dof, limits.bounce[axis]);
        return;
    }
    // Bullet reads a low limit above the high one as no limit.
    c.setLimit(dof, 1, -1);  // free; the spring holds it
    c.setStiffness(dof, limits.spring[axis]);
    c.setDamping(dof, limits.damper[axis]);
    // For a range of zero width, low is the one angle the spring pulls to.
    c.setEquilibriumPoint(dof, low);
    c.enableSpring(dof, !limits.SoftRange(axis));
}

}  // namespace

std::unique_ptr<btGeneric6DofSpring2Constraint> MakeCharacterConstraint(btRigidBody& a, btRigidBody& b,
                                                                        const btTransform& frameA,
                                                                        const btTransform& frameB,
                                                                        const AngularLimits& limits) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    // Equal lower and upper limits lock an axis, here the three linear ones.
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    for (int axis = 0; axis < 3; ++axis) SetAngularAxis(*c, axis, limits);
    if (getenv("LERP")) for (int a = 0; a < 3; ++a) c->setParam(BT_CONSTRAINT_STOP_ERP, atof(getenv("LERP")), a);
    if (getenv("AERP")) for (int a = 3; a < 6; ++a) c->setParam(BT_CONSTRAINT_STOP_ERP, atof(getenv("AERP")), a);
    return c;
}

std::unique_ptr<btGeneric6DofSpring2Constraint> MakeFixedConstraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    c->setAngularLowerLimit(btVector3(0, 0, 0));
    c->setAngularUpperLimit(btVector3(0, 0, 0));
    return c;
}

void UpdateSoftRanges(btGeneric6DofSpring2Constraint& c, const AngularLimits& limits) {
    // getAngle returns cached values, so they are refreshed from the bodies' present transforms
    // first.
    c.calculateTransforms();
    for (int axis = 0; axis < 3; ++axis) {
        if (!limits.SoftRange(axis))
            continue;
        float angle = c.getAngle(axis);
        bool outside = angle < limits.low[axis] || angle > limits.high[axis];
        // With a range of -0.5 to 0.5, an angle of 0.7 puts the rest point at 0.5; back at 0.4 the
        // spring is switched off.
        if (outside)
            c.setEquilibriumPoint(3 + axis, std::clamp(angle, limits.low[axis], limits.high[axis]));
        c.enableSpring(3 + axis, outside);
    }
}

}  // namespace cf::bullet
