#pragma once
// Sleeping: bodies that lie still are taken out of the step until something disturbs them.
//
// An island is a set of dynamic bodies held together by joints or by contacts with each other;
// static colliders and kinematic bodies do not join islands. After each step, an island whose
// every body's mass stayed within kDrift of where it lay kStillTime seconds ago, never moving
// faster than kLinearSpeed nor turning faster than kAngularSpeed, falls asleep as a whole: its bodies stop
// (velocities zero), a limb that trembled in place stops trembling, and the island's bodies are neither
// solved nor integrated, and their own triggers stop colliding with other sleeping or static objects. A
// sleeping body still collides with awake ones, so the contacts and triggers of awake bodies are
// reported as before; contacts between sleeping or static parties stay as they were.
//
// An island wakes as a whole, and starts counting its still time afresh, when one of its bodies
// is touched by an awake body or by a kinematic body that moves, or when the physics world wakes
// it: a joint made or broken, a force, impulse or new velocity, a move by the game, a change of
// mass, kinematic flag, gravity, frozen axes or colliders, a static collider moved or removed
// beside it, a body of the island leaving the world (see PhysicsWorld).

#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/bullet/States.h"

namespace cf::bullet {

class Sleep {
public:
    static constexpr float kDrift = 0.1f;         // metres, root mean square over the body's mass
    static constexpr float kLinearSpeed = 0.25f;  // metres per second
    static constexpr float kAngularSpeed = 3.0f;  // radians per second
    static constexpr float kStillTime = 1.0f;     // seconds

    static bool Asleep(const BodyState& body) { return body.island >= 0; }

    bool Allowed() const { return allowed_; }
    // Off wakes every island and keeps every body awake from then on.
    void SetAllowed(bool allowed);

    // The body was disturbed: its still time starts again, and its island wakes when it sleeps.
    void Wake(BodyState& body);
    void WakeAll();
    // Every sleeping body whose bounds meet [min, max].
    void WakeWithin(btBroadphaseInterface& broadphase, const btVector3& min, const btVector3& max);

    // After a step's collision pass: wakes the islands that awake bodies and moving kinematic bodies
    // touch, so that they are solved with what touches them in this same step.
    void WakeTouched(const btAlignedObjectArray<btPersistentManifold*>& touching);
    // After a step's substeps: counts still time and puts islands that stayed still to sleep.
    void Update(const std::vector<BodyState*>& bodies, const std::vector<JointState*>& joints,
                const btAlignedObjectArray<btPersistentManifold*>& touching, float step);

private:
    static float Drift(const BodyState& state, const Pose& pose);
    static void CountStillTime(BodyState& state, float step);
    int Find(int slot);
    void Unite(BodyState& a, BodyState& b);
    void PutToSleep(const std::vector<BodyState*>& bodies);

    bool allowed_ = true;
    std::vector<std::vector<BodyState*>> islands_;  // sleeping islands by number; empty: unused
    std::vector<int> unused_;                       // numbers of empty islands
    std::vector<int> parent_;                       // union-find over the bodies' slots
    std::vector<char> ready_;                       // per slot, then per root: may sleep
    std::vector<int> rootIsland_;                   // per root: its place in the islands falling asleep
};

}  // namespace cf::bullet
