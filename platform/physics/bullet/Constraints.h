#pragma once
// The Bullet constraints behind the joint components, also used by the chain benchmark.
//
// A character joint with hard limits (no springs) is a cone-twist constraint (ConeTwistJoint): a ball joint
// whose swing is held inside an elliptic cone and whose twist inside a range, the shape of a character
// joint's limits, and about half the solver cost of the six-axis constraint. A twist range that is
// not centred on zero is centred by turning the first frame about the twist axis.
//
// A character joint with springs (a hand link: limits of zero width with weak springs) is a
// btGeneric6DofSpring2Constraint. Its three locked linear axes hold the anchors together exactly as
// a ball joint does, and each angle with a spring is a free axis with a spring row, so the link
// stays a stiff ball joint with soft angles. The cone-twist constraint would treat limits of zero
// width as locked axes, a weld that throws the whole load's torque onto the light arm bodies; a
// plain ball joint has no springs at all. Twist is the frame's X axis, swing 1 its Y axis and
// swing 2 its Z axis.
//
// A fixed joint is the six-axis constraint with every axis locked.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <memory>

#include "platform/physics/bullet/States.h"

namespace cf::bullet {

// A ball joint with limits (and springs) on its three angles; frames in the bodies' frames.
std::unique_ptr<btTypedConstraint> MakeCharacterConstraint(btRigidBody& a, btRigidBody& b,
                                                           const btTransform& frameA,
                                                           const btTransform& frameB,
                                                           const AngularLimits& limits);
// Holds the two frames together, all six axes locked.
std::unique_ptr<btTypedConstraint> MakeFixedConstraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frameA, const btTransform& frameB);
// Gives a constraint made by the functions above new frames (its bodies' centres of mass moved).
void SetFrames(btTypedConstraint& constraint, const btTransform& frameA, const btTransform& frameB,
               const AngularLimits& limits);
// For a constraint with springs: switches the springs of soft ranges for the current angles, a
// spring towards the nearer limit while the angle is outside its range, none inside.
void UpdateSoftRanges(btTypedConstraint& constraint, const AngularLimits& limits);
// True when the limits have springs, so that the constraint is the six-axis one.
bool HasSprings(const AngularLimits& limits);

}  // namespace cf::bullet
