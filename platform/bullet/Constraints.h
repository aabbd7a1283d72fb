#pragma once
// The Bullet constraints behind the joint components, also used directly by the chain benchmark so
// that both step the same constraints.
//
// Both joints are btGeneric6DofSpring2Constraint. Its three linear rows hold the anchors together as
// a ball joint does, and the angular rows are added only for axes at a limit or with a spring. A
// limit of zero width with a spring becomes a free axis with a spring towards the limit, so the
// joint stays a stiff ball joint with soft angles: what a hand link of zero-degree limits and a
// weak spring asks for. Twist is the frame's X axis, swing 1 its Y axis and swing 2 its Z axis.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <memory>

#include "platform/bullet/States.h"

namespace cf::bullet {

// A ball joint with limits (and springs) on its three angles; frames in the bodies' frames.
std::unique_ptr<btGeneric6DofSpring2Constraint> MakeCharacterConstraint(btRigidBody& a, btRigidBody& b,
                                                                        const btTransform& frameA,
                                                                        const btTransform& frameB,
                                                                        const AngularLimits& limits);
// Holds the two frames together, all six axes locked.
std::unique_ptr<btGeneric6DofSpring2Constraint> MakeFixedConstraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB);
// Switches the springs of soft ranges for the constraint's current angles: a spring towards the
// nearer limit while the angle is outside its range, none inside.
void UpdateSoftRanges(btGeneric6DofSpring2Constraint& constraint, const AngularLimits& limits);

}  // namespace cf::bullet
