#pragma once
// A simulated body and the modes and axis sets that its forces and constraints take. See
// Physics.h for how the world steps bodies and reports contacts.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

namespace bullet {
struct BodyState;
class PhysicsWorld;
}  // namespace bullet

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
// follows its object, or MovePosition / MoveRotation: either way it moves during the step at the
// speed that takes it from its last pose to the new one, so that a blade that a component spins or
// slides hits the limbs in its way instead of appearing inside them.
//
// A dynamic body that lies still for a second falls asleep together with the bodies it is joined
// to or touches (platform/physics/bullet/Sleep.h): it costs nearly nothing until an awake body or a
// moving kinematic one touches it, or a call below disturbs it (a force, torque, explosion or new
// velocity, a move, a change of mass, kinematic flag, gravity or frozen axes, a joint made or
// broken, its object moved by the game). Physics::SetSleepAllowed(false) keeps every body awake.
//
// Mass, inertia and centre of mass come from the solid colliders (mass shared by volume); a body
// with none is a ball of half a metre. Drag takes 1 / (1 + drag * h) of the velocity over a step of
// h seconds. Frozen axes are world axes; a body frozen on every axis holds as still as a kinematic
// one, and the bodies jointed to it hang on it as on the world. Kinematic bodies push dynamic ones
// but pass through static colliders and other kinematic bodies.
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
    bool IsSleeping() const;
    // Wakes the body and those it sleeps with; an awake body stays awake for a full second more.
    void WakeUp();

    // Kinematic moves, for bodies that scripts drive: the body reaches the pose by the end of the
    // current or next physics step, pushing dynamic bodies on its way at the speed of the move. A
    // dynamic body is placed there at once and keeps its velocity.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    // Where the body is headed: the position of a kinematic move not made yet, else its object's
    // position. A script that moves a body by steps builds on this, so that the steps of frames with
    // no physics step between them add up instead of replacing one another.
    Vec3 MoveTarget() const;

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

}  // namespace cf
