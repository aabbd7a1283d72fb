#pragma once
// What the physics world keeps for each rigid body, collider and joint component. The components
// own these records; the physics world fills them while the component is in it. The records own
// their Bullet objects (BulletPtr), which the physics world makes and drops; no Bullet headers here,
// the deleter is defined beside them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Axis.h"
#include "platform/core/Math.h"

class btRigidBody;
class btCollisionShape;
class btCollisionObject;
class btTypedConstraint;

namespace cf {
class Collider;
class Mesh;
class Joint;
class RigidBody;
}  // namespace cf

namespace cf::bullet {

struct ColliderState;
struct JointState;

// Deletes a Bullet object of these records (States.cpp), so that the records need no Bullet header.
struct BulletDeleter {
    BulletDeleter() = default;
    // Takes over from a std::unique_ptr of a Bullet object, which deletes it the same way.
    template <class T>
    BulletDeleter(std::default_delete<T>) {}

    void operator()(btRigidBody* body) const;
    void operator()(btCollisionShape* shape) const;
    void operator()(btCollisionObject* object) const;
    void operator()(btTypedConstraint* constraint) const;
};
template <class T>
using BulletPtr = std::unique_ptr<T, BulletDeleter>;

// A pose without scale.
struct Pose {
    Vec3 position;
    Quat rotation;
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Hull };

// Everything a collider's shape and collision object are made from; when it changes, they are
// made again.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    Axis direction = Axis::Y;
    Vec3 dims;  // box: size; sphere: (radius, 0, 0); capsule and cylinder: (radius, height, 0)
    // Hull: the mesh (held by the collider) and its revision, which stands for its positions.
    const Mesh* hull = nullptr;
    std::uint64_t hullRevision = 0;
    Vec3 center;
    Vec3 scale;  // the object's lossy scale
    bool trigger = false;
    float friction = 0;
    float bounciness = 0;

    // Bitwise equality, so that a NaN compares equal to itself and is reported once.
    bool Same(const ShapeKey& other) const;
};

struct BodyState {
    RigidBody* owner = nullptr;
    BulletPtr<btRigidBody> body;           // while in the world
    BulletPtr<btCollisionShape> compound;  // made for several solid colliders
    std::uint64_t order = 0;               // when it joined the world
    std::vector<ColliderState*> solids;    // in the body's shape (and those with no shape), in order
    std::vector<ColliderState*> triggers;  // own collision objects that follow the body
    std::vector<ColliderState*> parts;     // the colliders behind the shape's children, in order
    std::vector<JointState*> joints;       // constraints of which this body is one side
    std::vector<std::uint64_t> noContact;  // bodies it does not collide with (a joint says so), by order
    const void* selfGroup = nullptr;       // bodies of one NoSelfCollision group never collide
    Pose com;                              // the body's frame in its object's frame (unscaled)
    Vec3 unitInertia;                      // principal inertia per kilogram
    Pose seen;                             // the object's world pose after the last write-back
    Vec3 stepVelocity;                     // linear velocity when the step began
    bool recovered = false;                // was put back at rest once (and logged)

    // Sleeping (Sleep.h).
    float stillTime = 0;  // seconds it has stayed near stillPose
    Pose stillPose;       // its pose when its still time began
    int island = -1;      // the sleeping island it belongs to; -1 while awake
    int slot = 0;         // its place in the last island search

    // Continuous forces of the current step, world space.
    Vec3 force, acceleration, torque, angularAcceleration;
    bool forced = false;

    // A kinematic move requested for the next step.
    bool movePosition = false, moveRotation = false;
    Vec3 targetPosition;
    Quat targetRotation;
    bool moving = false;  // the move is under way in this step
};

struct ColliderState {
    Collider* owner = nullptr;
    bool inWorld = false;
    std::uint64_t order = 0;
    ShapeKind kind = ShapeKind::Box;
    ShapeKey key;
    BulletPtr<btCollisionShape> shape;    // null when the collider's values are bad
    BulletPtr<btCollisionObject> object;  // static colliders and triggers: their own object
    BodyState* body = nullptr;            // the body it belongs to; null when static
    Pose relative;                        // its frame in the body object's frame, or in the world

    // Where the contact reporter keeps this collider's handles in the current report.
    const void* reporter = nullptr;
    std::uint64_t reportRound = 0;
    std::uint32_t reportParty = 0;
};

// Angles in radians; springs in newton metres per radian, dampers per radian per second.
struct AngularLimits {
    float low[3] = {0, 0, 0};  // twist, swing 1, swing 2
    float high[3] = {0, 0, 0};
    float bounce[3] = {0, 0, 0};
    float spring[3] = {0, 0, 0};
    float damper[3] = {0, 0, 0};

    // A limit that is a range (not a single angle) and has a spring: its spring acts only outside.
    bool SoftRange(int axis) const { return spring[axis] > 0 && low[axis] < high[axis]; }
};

struct JointState {
    Joint* owner = nullptr;
    bool inWorld = false;
    std::uint64_t order = 0;
    BulletPtr<btTypedConstraint> constraint;  // while both bodies are in the world
    BodyState* bodyA = nullptr;
    BodyState* bodyB = nullptr;  // null: joined to the world
    Pose frameA;                 // the joint frame in A's object frame
    Pose frameB;                 // in B's object frame, or in the world
    AngularLimits limits;        // character joints
    bool softRanges = false;     // some limit is a range with a spring (switched every step)
    bool collisionOff = false;   // collisions between A and B are filtered out
};

}  // namespace cf::bullet
