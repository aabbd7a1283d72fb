#pragma once
// Rigid bodies, colliders, joints and constant forces, and the physics world that steps them.
//
// Components here are the whole physics API the game sees; platform/physics/bullet/ holds the only code
// that talks to Bullet. The world (Physics, a System) is created on first use and advances once
// per physics step, after every component's OnPhysicsStep; it then reports contacts through the
// contact hooks of Component (core/World.h).
//
//   {"type": "RigidBody", "mass": 3, "angularDrag": 0.05}
//   {"type": "CapsuleCollider", "radius": 0.15, "height": 0.6, "material": "materials/Ice.json"}
//   {"type": "CharacterJoint", "connectedBody": "Spine", "anchor": [0, 0.1, 0], "swing1Limit": {"limit": 45}}
//
// Values that are NaN or infinite are refused with a logged error and never reach the solver; a body
// that the solver leaves with one is put back where it was, at rest, with a logged error.
//
// Every pass of a step visits bodies, colliders and joints in the order they became active, and
// nothing depends on addresses, so the same scene stepped the same way gives the same poses bit for
// bit, run to run and process to process.
//
// The components have a header each: RigidBody.h, Collider.h and the shapes (BoxCollider.h,
// SphereCollider.h, CapsuleCollider.h, CylinderCollider.h, ConvexHullCollider.h), Joint.h with
// CharacterJoint.h and FixedJoint.h, ConstantForce.h and PhysicMaterial.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace cf {

namespace bullet {
class PhysicsWorld;
}  // namespace bullet

class RigidBody;

// The physics world of a scene: World::Get<Physics>(world).
class Physics : public System {
public:
    explicit Physics(World& world);
    ~Physics() override;

    // Solver substeps inside one physics step, and solver iterations per substep.
    int Substeps() const;
    void SetSubsteps(int substeps);
    int Iterations() const;
    void SetIterations(int iterations);
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    // Whether bodies that lie still fall asleep (RigidBody.h); on by default. Off wakes them all.
    bool SleepAllowed() const;
    void SetSleepAllowed(bool allowed);
    // The threads that step the world, the calling one included. The result is the same bit for
    // bit on any number of them; contact and trigger hooks always run on the calling thread, in
    // the same order. A new world starts with DefaultThreads() (1 unless the process set another).
    int Threads() const;
    void SetThreads(int threads);
    static int DefaultThreads();
    static void SetDefaultThreads(int threads);
    // A hash of every body's pose and velocities and every joint's impulses after the last step:
    // equal for worlds in the same state bit for bit.
    std::uint64_t StateHash() const;

    // The length of the physics step being run (valid in physics-step hooks and contact hooks).
    float StepLength() const;
    // Every rigid body on an active object, in the order they became active.
    std::vector<RigidBody*> AllBodies() const;

    SystemPlace Order() const override { return SystemOrder::Physics; }
    void StepPhysics(float step) override;

    bullet::PhysicsWorld& Backend() { return *backend_; }

private:
    World& world_;
    std::unique_ptr<bullet::PhysicsWorld> backend_;
};

}  // namespace cf
