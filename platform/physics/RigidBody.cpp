/*
 * Keeps a body's settings as plain fields and mirrors them into the physics world while a body
 * exists there. A setter stores its field first and calls the backend only if state_->body is set;
 * otherwise the field waits for OnEnable, which corrects bad numbers and then adds the body.
 * Velocities, forces and moves have no field to wait in, so without a body they are dropped.
 * Describe binds the fields themselves, not the setters, so values written through it skip the
 * setters' checks.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace cf {
namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec3 v) {
    return IsFinite(v);
}
bool Finite(Quat q) {
    return IsFinite(q);
}

// Logs and returns false when `value` is not finite, so that it never reaches the solver. The
// body may not be on an object yet (AddComponentWith configures it before attaching it).
template <class V>
bool Accept(const bullet::BodyState& state, const char* what, V value) {
    if (Finite(value))
        return true;
    // The name is read only when a body exists, since an owner not yet on an object has no name to
    // give.
    std::string where = state.body ? " on \"" + state.owner->GetObject().Name() + "\"" : std::string();
    Log::Error("RigidBody", where, ": ", what, " refused a value that is not finite");
    return false;
}

constexpr std::array kFreezeNames{"None",      "PositionX", "PositionY", "PositionZ", "RotationX",
                                  "RotationY", "RotationZ", "Position",  "Rotation",  "All"};
// Entry i is the value for entry i of kFreezeNames, so both lists must keep the same order and
// length.
constexpr std::array kFreezeValues{Freeze::None,      Freeze::PositionX, Freeze::PositionY, Freeze::PositionZ,
                                   Freeze::RotationX, Freeze::RotationY, Freeze::RotationZ, Freeze::Position,
                                   Freeze::Rotation,  Freeze::All};

Freeze ReadFreezeName(const Json& json, LoadContext& ctx) {
    int index = 0;
    ReadEnumName(index, json, ctx, kFreezeNames.data(), static_cast<int>(kFreezeNames.size()));
    return kFreezeValues[index];
}

// Goes through the component's world, so callers outside OnEnable and OnDisable test state_->body
// first.
bullet::PhysicsWorld& Backend(const Component& c) {
    return c.GetWorld().Get<Physics>().Backend();
}

}  // namespace

void FieldCodec<Freeze>::Read(Freeze& value, const Json& json, LoadContext& ctx) {
    if (!json.is_array()) {
        value = ReadFreezeName(json, ctx);
        return;
    }
    std::size_t size = 0;
    ExpectArray(json, ctx, &size);
    // Names are joined by OR: ["PositionZ", "Rotation"] gives 4 | 56 = 60. Repeated names change
    // nothing, and an empty list gives None.
    Freeze all = Freeze::None;
    for (std::size_t i = 0; i < size; ++i) {
        ctx.Push(std::to_string(i));
        all = all | ReadFreezeName(ArrayItem(json, i), ctx);
        ctx.Pop();
    }
    value = all;
}

// The state exists from construction, before any body does, so setters can dereference state_ at
// any time.
RigidBody::RigidBody() : state_(std::make_unique<bullet::BodyState>()) {
    state_->owner = this;
}

// Defined here because the header only forward-declares BodyState, and unique_ptr needs the
// complete type to delete it.
RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() {
    if (!Finite(mass_) || !(mass_ > 0)) {
        Log::Error("RigidBody on \"", GetObject().Name(),
                   "\": mass must be a finite value above 0; 1 is used");
        mass_ = 1;
    }
    // Unlike a bad mass, a bad drag becomes 0 without a log entry.
    if (!Finite(drag_) || drag_ < 0)
        drag_ = 0;
    if (!Finite(angularDrag_) || angularDrag_ < 0)
        angularDrag_ = 0;
    // Comes after the corrections, so the backend is handed only usable numbers.
    Backend(*this).AddBody(*this);
}

void RigidBody::OnDisable() {
    Backend(*this).RemoveBody(*this);
}

void RigidBody::SetMass(float mass) {
    if (!Accept(*state_, "SetMass", mass))
        return;
    if (!(mass > 0)) {
        Log::Error("RigidBody: SetMass refused a mass that is not above 0");
        return;
    }
    if (mass == mass_)
        return;
    // Stored before the call because ApplyMass receives just the state, not the new mass.
    mass_ = mass;
    if (state_->body)
        Backend(*this).ApplyMass(*state_);
}

Vec3 RigidBody::Velocity() const {
    return state_->body ? Backend(*this).Velocity(*state_) : Vec3{};
}

void RigidBody::SetVelocity(Vec3 velocity) {
    if (Accept(*state_, "SetVelocity", velocity) && state_->body)
        Backend(*this).SetVelocity(*state_, velocity);
}

Vec3 RigidBody::AngularVelocity() const {
    return state_->body ? Backend(*this).AngularVelocity(*state_) : Vec3{};
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
    if (Accept(*state_, "SetAngularVelocity", velocity) && state_->body)
        Backend(*this).SetAngularVelocity(*state_, velocity);
}

void RigidBody::SetDrag(float drag) {
    if (!Accept(*state_, "SetDrag", drag))
        return;
    // Clamped before the comparison, so SetDrag(-2) on a body with drag 0 counts as no change.
    drag = std::max(0.0f, drag);
    if (drag == drag_)
        return;
    drag_ = drag;
    if (state_->body)
        Backend(*this).ApplyDrag(*state_);
}

void RigidBody::SetAngularDrag(float drag) {
    if (!Accept(*state_, "SetAngularDrag", drag))
        return;
    drag = std::max(0.0f, drag);
    if (drag == angularDrag_)
        return;
    angularDrag_ = drag;
    // Linear and angular drag share one backend call.
    if (state_->body)
        Backend(*this).ApplyDrag(*state_);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_)
        return;
    kinematic_ = kinematic;
    if (state_->body)
        Backend(*this).ApplyKinematic(*state_);
}

void RigidBody::SetUseGravity(bool use) {
    if (use == useGravity_)
        return;
    useGravity_ = use;
    if (state_->body)
        Backend(*this).ApplyUseGravity(*state_);
}

// Has no equality test, so setting the same axes again still reaches the backend.
void RigidBody::SetConstraints(Freeze freeze) {
    freeze_ = freeze;
    if (state_->body)
        Backend(*this).ApplyConstraints(*state_);
}

Vec3 RigidBody::WorldCenterOfMass() const {
    return state_->body ? Backend(*this).CenterOfMass(*state_) : GetObject().Position();
}

bool RigidBody::IsSleeping() const {
    return state_->body && Backend(*this).Asleep(*state_);
}

void RigidBody::WakeUp() {
    if (state_->body)
        Backend(*this).WakeUp(*state_);
}

void RigidBody::MovePosition(Vec3 position) {
    if (!Accept(*state_, "MovePosition", position) || !state_->body)
        return;
    // Flag and target must be set before Move, which gets only the state. Rotation has its own
    // pair, so one move does not overwrite the other.
    state_->movePosition = true;
    state_->targetPosition = position;
    Backend(*this).Move(*state_);
}

void RigidBody::MoveRotation(Quat rotation) {
    if (!Accept(*state_, "MoveRotation", rotation) || !state_->body)
        return;
    state_->moveRotation = true;
    state_->targetRotation = Normalized(rotation);
    Backend(*this).Move(*state_);
}

Vec3 RigidBody::MoveTarget() const {
    return state_->movePosition ? state_->targetPosition : GetObject().Position();
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (Accept(*state_, "AddForce", force) && state_->body)
        Backend(*this).AddForce(*state_, force, mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (Accept(*state_, "AddTorque", torque) && state_->body)
        Backend(*this).AddTorque(*state_, torque, mode);
}

void RigidBody::AddExplosionForce(float power, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // The three scalars are packed into a Vec3 so that one check covers them all.
    if (!Accept(*state_, "AddExplosionForce", Vec3{power, radius, upwardsModifier}) ||
        !Accept(*state_, "AddExplosionForce", center))
        return;
    const Vec3 target = WorldCenterOfMass();
    const float distance = Distance(target, center);
    // Without this return, the fall-off below would turn negative past the radius and pull the
    // body inwards.
    if (radius > 0 && distance > radius)
        return;
    // With power 100 and radius 4, a distance of 1 gives 100 * (1 - 0.25) = 75, and a distance of
    // 4 gives 0.
    const float strength = radius > 0 ? power * (1 - distance / radius) : power;
    // Lowering the centre after the distance is measured tilts the push upwards without changing
    // its strength.
    const Vec3 from = center - Vec3::Up() * upwardsModifier;
    AddForce(Normalized(target - from) * strength, mode);
}

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass_, {1e-3, 1e6})
        .Field("drag", &RigidBody::drag_, {0, 1e3})
        .Field("angularDrag", &RigidBody::angularDrag_, {0, 1e3})
        .Field("isKinematic", &RigidBody::kinematic_)
        .Field("useGravity", &RigidBody::useGravity_)
        .Field("constraints", &RigidBody::freeze_);
}

CF_REGISTER_COMPONENT(RigidBody)

}  // namespace cf
