// The physics step: sync in, the Bullet step with its substeps, sync out, contact reports.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/Constraints.h"
#include "platform/physics/bullet/Contacts.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/Pose.h"
#include "platform/physics/bullet/Prefetch.h"
#include "platform/physics/bullet/Sleep.h"
#include "platform/physics/bullet/SubstepWorld.h"
#include "platform/physics/bullet/WorkerPool.h"
#include "platform/physics/bullet/WorldHooks.h"

namespace cf::bullet {
namespace {

// Bodies per chunk of the pass that works out their objects' poses.
constexpr int kPoseGrain = 64;

bool IsFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool IsFinite(const btRigidBody& body) {
    const btTransform& t = body.getWorldTransform();
    return IsFinite(t.getOrigin()) && IsFinite(t.getBasis()[0]) && IsFinite(t.getBasis()[1]) &&
           IsFinite(t.getBasis()[2]) && IsFinite(body.getLinearVelocity()) &&
           IsFinite(body.getAngularVelocity());
}

void Place(btRigidBody& body, const Pose& pose) {
    const btTransform t = Bt(pose);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
}

// The angular velocity that turns `from` into `to` in `time` seconds, the short way round.
btVector3 TurnRate(Quat from, Quat to, float time) {
    btQuaternion delta = Bt(to) * Bt(from).inverse();
    if (delta.w() < 0)
        delta = -delta;
    const btScalar angle = delta.getAngle();
    if (angle < 1e-7f)
        return btVector3(0, 0, 0);
    return delta.getAxis() * (angle / time);
}

// At `to` for the whole step, moving at the speed that gets it there from `from`, as Bullet treats
// kinematic bodies: dynamic bodies in its way are pushed at that speed.
void MoveKinematic(btRigidBody& body, const Pose& from, const Pose& to, float step) {
    Place(body, to);
    body.setLinearVelocity(Bt((to.position - from.position) / step));
    body.setAngularVelocity(TurnRate(from.rotation, to.rotation, step));
}

// The torque that gives `body` the angular acceleration `acceleration` (world space).
btVector3 TorqueFor(const btRigidBody& body, const btVector3& acceleration) {
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    const btVector3 inverse = body.getInvInertiaDiagLocal();
    auto invert = [](btScalar x) { return x != 0 ? 1 / x : btScalar(0); };
    btVector3 local = basis.transpose() * acceleration;
    local *= btVector3(invert(inverse.x()), invert(inverse.y()), invert(inverse.z()));
    return basis * local;
}

// A pass over the bodies reads each body's state, its component, its scene object and its Bullet
// body, which in a crowd lie scattered out of the cache, each found through the one before: this
// asks for each link of that chain some bodies before the pass follows it. `at(k)` is the pass's
// k-th body, of `count`.
template <class At>
[[gnu::always_inline]] inline void PrefetchBodies(std::size_t i, std::size_t count, At at) {
    constexpr std::size_t ahead = kPrefetchAhead;
    if (i + 3 * ahead < count)
        Prefetch(at(i + 3 * ahead), sizeof(BodyState));
    if (i + 2 * ahead < count) {
        const BodyState& state = *at(i + 2 * ahead);
        Prefetch(state.owner, sizeof(RigidBody));
        Prefetch(state.body.get(), 192);
    }
    if (i + ahead < count)
        Prefetch(&at(i + ahead)->owner->GetObject(), sizeof(Object));
}

// The creation indices of the object's ancestors and its own, the root's first. Sorted by these,
// objects come in the order of a walk of the hierarchy that visits each object before its children
// and all of its descendants before its next sibling.
std::vector<std::uint64_t> CreationPath(const Object& object) {
    std::vector<std::uint64_t> path;
    for (const Object* o = &object; o; o = o->Parent()) path.push_back(o->CreationIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

void PhysicsWorld::Step(float step) {
    if (!(step > 0))
        return;
    SyncIn(step);
    dynamics_->Step(step, substeps_, hooks_.get());
    sleep_->Update(bodies_, joints_, dynamics_->TouchingManifolds(), step);
    SyncOut();
    contacts_->Report(dynamics_->TouchingManifolds());
}

void PhysicsWorld::SyncIn(float step) {
    if (step != dampingStep_) {
        dampingStep_ = step;
        for (BodyState* body : bodies_) ApplyDrag(*body);
    }
    PollColliders();
    const auto inWorld = [this](std::size_t k) { return bodies_[k]; };
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchBodies(i, bodies_.size(), inWorld);
        SyncBody(*bodies_[i], step);
    }
    for (ColliderState* collider : colliders_)
        if (collider->object && collider->body && !Sleep::Asleep(*collider->body))
            PlaceOwnObject(*collider);
    for (JointState* joint : joints_) {
        if (joint->owner->DestroyRequested()) {
            Disconnect(*joint);  // a joint on its way out holds nothing from now on
        } else if (!joint->constraint) {
            TryConnect(*joint);
        } else if (joint->softRanges && !Sleep::Asleep(*joint->bodyA)) {
            UpdateSoftRanges(*joint->constraint, joint->limits);
        }
    }
}

// Follows the game's changes to the body's object: a moved object moves its body there (a dynamic
// body keeps its velocity). A kinematic body goes to a pending move's target during the step; one
// whose object was moved since the last step (a component spinning or sliding it, or its parent)
// moves there as a kinematic move from where it was, so that it pushes what lies in its way.
void PhysicsWorld::SyncBody(BodyState& state, float step) {
    btRigidBody& body = *state.body;
    Object& object = state.owner->GetObject();
    Pose pose = WorldPose(object);
    if (!IsFinite(pose)) {
        Log::Error("Physics: the object \"", object.Name(),
                   "\" of a rigid body was given a position or rotation that is not finite; it is put back");
        SetWorldPose(object, state.seen);
        pose = WorldPose(object);
    }
    const Pose previous = state.seen;
    const bool moved = !SamePose(pose, previous);
    if (moved) {
        sleep_->Wake(state);
        Place(body, Compose(pose, state.com));
    }
    state.seen = pose;
    if (state.owner->kinematic_) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        if (state.movePosition || state.moveRotation) {
            Pose target = pose;
            if (state.movePosition)
                target.position = state.targetPosition;
            if (state.moveRotation)
                target.rotation = state.targetRotation;
            state.movePosition = state.moveRotation = false;
            state.moving = true;
            MoveKinematic(body, Compose(pose, state.com), Compose(target, state.com), step);
            WakeJoined(state);
        } else if (moved) {
            MoveKinematic(body, Compose(previous, state.com), Compose(pose, state.com), step);
            WakeJoined(state);
        }
    }
    state.stepVelocity = ToVec3(body.getLinearVelocity());
}

void PhysicsWorld::BeforeSubstep() {
    for (BodyState* state : forced_) {
        if (state->owner->kinematic_)
            continue;
        btRigidBody& body = *state->body;
        body.applyCentralForce(Bt(state->force + state->acceleration * state->owner->mass_));
        body.applyTorque(Bt(state->torque) + TorqueFor(body, Bt(state->angularAcceleration)));
    }
}

// The bodies in the order of a walk of the hierarchy (CreationPath), so that a parent's world pose
// is written before its children's, and a body is written soon after its parent marked it moved:
// the objects of one person are still in the cache. Paths change only when bodies come or go or
// an object changes parent, so the order is kept until then.
void PhysicsWorld::UpdateWriteOrder() {
    if (!writeOrderStale_ && writeOrderReparents_ == scene_.ReparentCount())
        return;
    std::vector<std::pair<std::vector<std::uint64_t>, BodyState*>> order;
    order.reserve(bodies_.size());
    for (BodyState* body : bodies_) order.push_back({CreationPath(body->owner->GetObject()), body});
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    writeOrder_.clear();
    for (const auto& entry : order) writeOrder_.push_back(entry.second);
    writeOrderStale_ = false;
    writeOrderReparents_ = scene_.ReparentCount();
}

// The poses of the bodies' objects are worked out on the pool, then written in the write order.
void PhysicsWorld::SyncOut() {
    UpdateWriteOrder();
    const int count = static_cast<int>(writeOrder_.size());
    objectPoses_.resize(writeOrder_.size());
    dynamics_->Pool().For(count, kPoseGrain, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) objectPoses_[i] = ObjectPose(*writeOrder_[i]);
    });
    const auto inOrder = [this](std::size_t k) { return writeOrder_[k]; };
    for (std::size_t i = 0; i < writeOrder_.size(); ++i) {
        PrefetchBodies(i, writeOrder_.size(), inOrder);
        BodyState* body = writeOrder_[i];
        // A sleeping body has not moved; it is written back only when a parent's pose moved it.
        if (Sleep::Asleep(*body) && SamePose(WorldPose(body->owner->GetObject()), body->seen))
            continue;
        if (!body->owner->kinematic_ && Recover(*body))
            objectPoses_[i] = ObjectPose(*body);
        WriteBack(*body, objectPoses_[i]);
    }
    for (BodyState* state : forced_) {
        state->force = state->acceleration = state->torque = state->angularAcceleration = Vec3{};
        state->forced = false;
        state->moving = false;
    }
    forced_.clear();
    RemoveBrokenJoints();
}

Pose PhysicsWorld::ObjectPose(const BodyState& state) {
    return Compose(ToPose(state.body->getWorldTransform()), Invert(state.com));
}

void PhysicsWorld::WriteBack(BodyState& state, const Pose& objectPose) {
    if (state.owner->kinematic_ && !state.moving)
        return;
    Object& object = state.owner->GetObject();
    SetWorldPose(object, objectPose);
    state.seen = WorldPose(object);
}

// A body that the solver left with a value that is not finite goes back to where it was, at rest; the
// first time is logged. Returns whether it did.
bool PhysicsWorld::Recover(BodyState& state) {
    btRigidBody& body = *state.body;
    if (IsFinite(body))
        return false;
    if (!state.recovered)  // once per body: a body that blows up tends to do so every step
        Log::Error("Physics: the rigid body of \"", state.owner->GetObject().Name(),
                   "\" reached a value that is not finite; it is put back at rest");
    state.recovered = true;
    Place(body, Compose(state.seen, state.com));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    return true;
}

void PhysicsWorld::RemoveBrokenJoints() {
    for (JointState* joint : joints_) {
        if (!joint->constraint || joint->constraint->isEnabled())
            continue;
        Disconnect(*joint);
        Destroy(*joint->owner);
    }
}

}  // namespace cf::bullet
