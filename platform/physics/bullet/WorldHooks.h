#pragma once
// The physics world's hooks into Bullet: the broadphase pair filter and the substep listener.

#include <btBulletCollisionCommon.h>

#include "platform/physics/bullet/SubstepWorld.h"

namespace cf::bullet {

class PhysicsWorld;

// Keeps out pairs that the collision groups exclude, colliders of one body, and bodies joined by a
// joint that disables their collisions.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Applies the step's continuous forces and kinematic moves before each substep, and wakes the
// sleeping islands that the collision pass found touched.
class StepHooks : public StepListener {
public:
    explicit StepHooks(PhysicsWorld& world) : world_(world) {}
    void BeforeSubstep() override;
    void AfterCollision(const btAlignedObjectArray<btPersistentManifold*>& touching) override;

private:
    PhysicsWorld& world_;
};

}  // namespace cf::bullet
