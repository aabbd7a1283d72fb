#pragma once
// Rigid bodies, colliders, joints and constant forces, and the physics world that steps them.
//
// Components here are the whole physics API the game sees; platform/bullet/ holds the only code
// that talks to Bullet. The world (Physics, a System) is created on first use and advances once
// per physics step, after every component's OnPhysicsStep; it then reports contacts through the
// contact hooks of Component (scene.h).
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

#include <memory>
#include <vector>

#include "platform/render/Primitive.h"
#include "platform/core/RecordCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

namespace bullet {
struct BodyState;
struct ColliderState;
struct JointState;
class PhysicsWorld;
}  // namespace bullet

class RigidBody;

// Friction and bounce of a collider; a shared data asset.
class PhysicMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0;

    static void Describe(TypeBuilder<PhysicMaterial>& t);
};

// How AddForce and AddTorque act on a body during one physics step of length h:
//   Force           v += f * h / m     (continuous, the default)
//   Acceleration    v += f * h
//   Impulse         v += f / m
//   VelocityChange  v += f
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move or turn about, as a bit set.
enum class Freeze : unsigned {
    None = 0,
    PositionX = 1 << 0,
    PositionY = 1 << 1,
    PositionZ = 1 << 2,
    RotationX = 1 << 3,
    RotationY = 1 << 4,
    RotationZ = 1 << 5,
    Position = PositionX | PositionY | PositionZ,
    Rotation = RotationX | RotationY | RotationZ,
    All = Position | Rotation,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
    return Freeze(unsigned(a) | unsigned(b));
}
constexpr bool Any(Freeze a, Freeze b) {
    return (unsigned(a) & unsigned(b)) != 0;
}

// In data files a name ("None", "PositionX" ... "RotationZ", "Position", "Rotation", "All") or a list
// of names: "constraints": ["PositionZ", "Rotation"].
template <>
struct FieldCodec<Freeze> {
    static void Read(Freeze& value, const Json& json, LoadContext& ctx);
    static void Copy(const Freeze& src, Freeze& dst, const CloneMap&) { dst = src; }
};

// A simulated body. Its pose is the pose of its object: the physics world writes the body's pose
// back to the object after each step (parents before children), and an object moved by the game
// moves its body at the start of the next step (a dynamic body keeps its velocity). A kinematic body
// follows its object, or MovePosition / MoveRotation. Bodies never sleep.
//
// Mass, inertia and centre of mass come from the solid colliders (mass shared by volume); a body
// with none is a ball of half a metre. Drag takes 1 / (1 + drag * h) of the velocity over a step of
// h seconds. Frozen axes are world axes. Kinematic bodies push dynamic ones but pass through static
// colliders and other kinematic bodies.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 velocity);
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    Freeze Constraints() const { return freeze_; }
    void SetConstraints(Freeze freeze);
    // The world position of the centre of mass (the object's position plus its rotated offset).
    Vec3 WorldCenterOfMass() const;

    // Kinematic moves, for bodies that scripts drive: the body reaches the pose by the end of the
    // current or next physics step, pushing dynamic bodies on its way at the speed of the move. A
    // dynamic body is placed there at once and keeps its velocity.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center` lowered by `upwardsModifier` along Y, towards its centre
    // of mass, with strength power * (1 - d / radius) (d measured from `center`); nothing beyond
    // `radius`; a radius of 0 means no fall-off.
    void AddExplosionForce(float power, Vec3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    static void Describe(TypeBuilder<RigidBody>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::PhysicsWorld;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    Freeze freeze_ = Freeze::None;
    std::unique_ptr<bullet::BodyState> state_;
};

// Base of the collider shapes. A collider belongs to the RigidBody on its object or its nearest
// ancestor; with none it is static. Solid colliders collide; triggers only report overlaps. Sizes
// are in the object's local units: its lossy scale applies. Changes to the fields, the material, the
// scale or the object's place are taken up at the start of the next physics step; a body added or
// removed above takes over or gives back its colliders at once. A body of several solid colliders
// takes its friction and bounce from the first of them.
//
// Reports (contact hooks of Component, scene.h) come after the world has stepped, to the components
// on the collider's object and on its body's object. A trigger reports a pair only while the shapes
// really overlap, with an enter in the first step and a stay in every further one; a solid pair
// reports an enter when it starts touching. Colliders of one body never report each other, nor do
// bodies joined by a joint without enableCollision. Static colliders meet dynamic bodies and the
// triggers of bodies; a static trigger meets every body and the triggers of bodies. A collider
// switched off, or whose destruction was asked for, reports nothing from the next step on.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center;  // in the object's local space

    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> material);
    // The body this collider belongs to; null for a static collider.
    RigidBody* AttachedRigidBody() const;

    // Declares the fields of Collider for a derived type's Describe.
    template <class T>
    static void DescribeBase(TypeBuilder<T>& t) {
        t.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
        t.Field("center", static_cast<Vec3 T::*>(&Collider::center));
        t.Field("material", static_cast<std::shared_ptr<PhysicMaterial> T::*>(&Collider::material_));
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::PhysicsWorld;
    std::shared_ptr<PhysicMaterial> material_;
    std::unique_ptr<bullet::ColliderState> state_;
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One();
    static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void Describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    Axis direction = Axis::Y;
    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

// A round cylinder with flat ends (pegs, posts).
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;  // end to end
    Axis direction = Axis::Y;
    static void Describe(TypeBuilder<CylinderCollider>& t);
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // pointing from the other collider towards this one
    float separation = 0;
};

// A collision as one of its two parties sees it.
struct Collision {
    Collider* collider = nullptr;    // the other party
    RigidBody* rigidBody = nullptr;  // the other party's body, null when static
    Vec3 relativeVelocity;           // the other's velocity minus this one's, at first contact
    std::vector<ContactPoint> contacts;

    Object& GetObject() const { return collider->GetObject(); }
};

// A joint limit in degrees, with its bounce and the distance at which it starts acting.
struct SoftJointLimit {
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;

    static void Describe(TypeBuilder<SoftJointLimit>& t);
};

// A spring that pulls a joint back inside its limits instead of a hard stop (0: a hard limit).
struct SoftJointLimitSpring {
    float spring = 0;
    float damper = 0;

    static void Describe(TypeBuilder<SoftJointLimitSpring>& t);
};

template <>
struct FieldCodec<SoftJointLimit> : RecordCodec<SoftJointLimit> {};
template <>
struct FieldCodec<SoftJointLimitSpring> : RecordCodec<SoftJointLimitSpring> {};

// Base of the joints: joins the body on the joint's object to `connectedBody` (or to the world when
// that is empty). The constraint is made when the joint becomes active and enabled, from the fields
// as they are then, and removed when it stops being so; AddComponentWith sets fields in time. A joint
// made before its bodies are active waits for them. From the step after Destroy is called, and once
// its connected body is destroyed, it holds nothing. When the load on any of its axes passes the
// lower of breakForce and breakTorque, it breaks: the constraint goes at once and the component is
// destroyed at the end of the frame.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<RigidBody> connectedBody;
    Vec3 anchor;  // in the joint object's local space
    // The anchor on the connected body, in its local space. When autoConfigureConnectedAnchor is
    // set (the default) it is computed when the constraint is made, so that the joint holds the two
    // bodies in the relative position they have at that moment.
    Vec3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;
    Vec3 axis{1, 0, 0};  // twist axis, in the joint object's local space
    float breakForce = kInfinity;
    float breakTorque = kInfinity;
    bool enableCollision = false;

    static constexpr float kInfinity = 1e30f;
    // Declares the fields of Joint for a derived type's Describe.
    template <class T>
    static void DescribeBase(TypeBuilder<T>& t) {
        t.Field("connectedBody", static_cast<Ref<RigidBody> T::*>(&Joint::connectedBody));
        t.Field("anchor", static_cast<Vec3 T::*>(&Joint::anchor));
        t.Field("connectedAnchor", static_cast<Vec3 T::*>(&Joint::connectedAnchor));
        t.Field("autoConfigureConnectedAnchor", static_cast<bool T::*>(&Joint::autoConfigureConnectedAnchor));
        t.Field("axis", static_cast<Vec3 T::*>(&Joint::axis));
        t.Field("breakForce", static_cast<float T::*>(&Joint::breakForce));
        t.Field("breakTorque", static_cast<float T::*>(&Joint::breakTorque));
        t.Field("enableCollision", static_cast<bool T::*>(&Joint::enableCollision));
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::PhysicsWorld;
    std::unique_ptr<bullet::JointState> state_;
};

// A ball joint with twist limits about `axis` and swing limits about `swingAxis` and the axis
// normal to both. With a spring, a limit is soft: a range lets the joint turn freely inside it and
// pulls it back from outside; a limit of zero width pulls it towards that angle. The anchors are
// held together as stiffly as by a joint with hard limits. Contact distances are not used.
class CharacterJoint : public Joint {
public:
    Vec3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20};
    SoftJointLimit highTwistLimit{70};
    SoftJointLimit swing1Limit{40};
    SoftJointLimit swing2Limit{40};
    SoftJointLimitSpring twistLimitSpring;
    SoftJointLimitSpring swingLimitSpring;

    static void Describe(TypeBuilder<CharacterJoint>& t);
};

// Holds the two bodies in their relative pose of the moment the joint was made.
class FixedJoint : public Joint {
public:
    static void Describe(TypeBuilder<FixedJoint>& t);
};

// Adds forces to the body on its object every physics step: world-space `force` and `torque`,
// and `relativeForce` and `relativeTorque` in the body's own axes.
class ConstantForce : public Component {
public:
    Vec3 force;
    Vec3 relativeForce;
    Vec3 torque;
    Vec3 relativeTorque;

    static void Describe(TypeBuilder<ConstantForce>& t);

protected:
    void OnPhysicsStep() override;
};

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

    // The length of the physics step being run (valid in physics-step hooks and contact hooks).
    float StepLength() const;
    // Every rigid body on an active object, in the order they became active.
    std::vector<RigidBody*> AllBodies() const;

    int Priority() const override;
    void StepPhysics(float step) override;

    bullet::PhysicsWorld& Backend() { return *backend_; }

private:
    World& world_;
    std::unique_ptr<bullet::PhysicsWorld> backend_;
};

}  // namespace cf
