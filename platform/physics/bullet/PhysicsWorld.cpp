#include "platform/physics/bullet/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/NoSelfCollision.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/Constraints.h"
#include "platform/physics/bullet/Contacts.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/GridBroadphase.h"
#include "platform/physics/bullet/HugePageHeap.h"
#include "platform/physics/bullet/Pose.h"
#include "platform/physics/bullet/Prefetch.h"
#include "platform/physics/bullet/Shapes.h"
#include "platform/physics/bullet/Sleep.h"
#include "platform/physics/bullet/StateHash.h"
#include "platform/physics/bullet/SubstepWorld.h"
#include "platform/physics/bullet/WorldHooks.h"

namespace cf::bullet {
namespace {

// Collision groups. Solid bodies meet everything solid except that kinematic bodies pass through
// static colliders and each other; triggers meet whatever has a body, and a body's trigger meets
// static colliders too.
enum Group : int {
    kStatic = 1 << 0,
    kDynamic = 1 << 1,
    kKinematic = 1 << 2,
    kStaticTrigger = 1 << 3,
    kBodyTrigger = 1 << 4,
};

// The table has to stay symmetric, because the pair filter wants both sides to accept each other:
// a bit added for one group needs its counterpart in the other group's mask. Static against
// kinematic, for example, is absent from both rows.
int MaskOf(int group) {
    switch (group) {
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kKinematic:
            return kDynamic | kStaticTrigger | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kBodyTrigger;
        case kDynamic:
        case kBodyTrigger:
        default:
            return kStatic | kDynamic | kKinematic | kStaticTrigger | kBodyTrigger;
    }
}

// Called for colliders that have a collision object of their own. One with a body is then bound to
// be a trigger, since Attach makes a body's solid colliders part of the body's shape instead, so
// the trigger flag matters only without a body.
int GroupOf(const ColliderState& state) {
    if (state.body)
        return kBodyTrigger;
    return state.key.trigger ? kStaticTrigger : kStatic;
}

// The broadphase family of a body's collision objects: its NoSelfCollision group, whose bodies the
// pair filter would refuse anyway, so that their pairs never reach the pair cache.
std::uintptr_t FamilyOf(const BodyState* body) {
    // Zero stands for a static collider as well as for a body outside such a group.
    return body ? reinterpret_cast<std::uintptr_t>(body->selfGroup) : 0;
}

// Average of the two parties' values, so that a slippery material stays slippery on any floor.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

}  // namespace

// Bullet multiplies a velocity by (1 - damping)^t over t seconds. Solving for a factor of 1 / (1 +
// drag * step) over the whole step gives this formula, and the result is the same however many
// substeps share the step. With drag 1 and step 0.02 the damping is 1 - 1.02^-50, about 0.63, and
// a step leaves 1 / 1.02, about 98 percent, of the speed. A drag or step that is zero, negative or
// NaN gives no damping.
float DampingForDrag(float drag, float step) {
    if (!(drag > 0) || !(step > 0))
        return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const BodyState* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BodyState* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // A side without a body is a static collider, to which the rules between two bodies below do
    // not apply; the group masks alone decide.
    if (!a || !b)
        return true;
    if (a->selfGroup && a->selfGroup == b->selfGroup)
        return false;
    // The first test keeps a body from meeting its own triggers. Looking in one body's list is
    // enough for the second, because SetCollisionDisabled enters the pair in both.
    return a != b && !PhysicsWorld::CollisionDisabled(*a, *b);
}

void StepHooks::BeforeSubstep() {
    world_.BeforeSubstep();
}

void StepHooks::AfterCollision(const btAlignedObjectArray<btPersistentManifold*>& touching) {
    world_.sleep_->WakeTouched(touching);
}

namespace {

// The first Bullet object of the world: Bullet's memory comes from the huge-page heap from here on.
std::unique_ptr<btDefaultCollisionConfiguration> NewConfiguration() {
    HugePageHeap::Install();
    return std::make_unique<btDefaultCollisionConfiguration>();
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& scene)
    : scene_(scene),
      configuration_(NewConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<GridBroadphase>()),
      solver_(std::make_unique<WarmJointSolver>()),
      dynamics_(std::make_unique<SubstepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                               configuration_.get())),
      filter_(std::make_unique<PairFilter>()),
      hooks_(std::make_unique<StepHooks>(*this)),
      contacts_(std::make_unique<ContactReporter>()),
      sleep_(std::make_unique<Sleep>()),
      emptyShape_(std::make_unique<btEmptyShape>()) {
    // These two callbacks are Bullet globals, so they hold for every Bullet world in the process
    // and not just this one.
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    // The filter is in place before the first body or collider is added, so that no pair enters
    // the cache unfiltered.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    dynamics_->getSolverInfo().m_numIterations = iterations_;
    // Penetration is pushed out by the contact rows themselves rather than by a second pass of
    // split impulses: with several substeps per step that is smooth enough, and the second pass
    // costs a fifth of a crowded step.
    dynamics_->getSolverInfo().m_splitImpulse = false;
}

PhysicsWorld::~PhysicsWorld() {
    // Components leave before the world goes; whatever is left is dropped here.
    for (JointState* joint : joints_) Disconnect(*joint);
    for (ColliderState* collider : colliders_) {
        Detach(*collider);
        collider->shape.reset();
        collider->inWorld = false;
    }
    for (BodyState* body : bodies_) {
        dynamics_->removeRigidBody(body->body.get());
        body->body.reset();
        body->compound.reset();
    }
}

// ---- settings ----

void PhysicsWorld::SetSubsteps(int substeps) {
    // At least one substep is kept, since TryConnect divides by the count when it sets a joint's
    // breaking threshold.
    substeps_ = std::max(1, substeps);
}

int PhysicsWorld::Threads() const {
    return dynamics_->Threads();
}

void PhysicsWorld::SetThreads(int threads) {
    dynamics_->SetThreads(threads);
}

std::uint64_t PhysicsWorld::StateHash() const {
    return bullet::StateHash(*dynamics_, *solver_);
}

void PhysicsWorld::SetIterations(int iterations) {
    iterations_ = std::max(1, iterations);
    dynamics_->getSolverInfo().m_numIterations = iterations_;
    // A connected joint carries its own iteration count, which overrides the solver's, so the new
    // setting has to be handed to it here. One that is not connected gets its count from
    // TryConnect.
    for (JointState* joint : joints_)
        if (joint->constraint)
            ApplyIterations(*joint);
}

// A joint whose three angles are held by springs alone (a hand link) carries its whole load on its
// three ball rows; in a chain that load is the weight of everything below. Those rows get more
// solver iterations than the rest, which costs little (such joints are few) and keeps long chains
// from stretching.
void PhysicsWorld::ApplyIterations(JointState& state) {
    // An axis counts as held by its spring when the spring is positive and the range has no width,
    // for example swing and twist limits that are all zero. A single axis with a real range, say
    // -20 to 20 degrees, makes the whole joint an ordinary limited one.
    bool springBall = true;
    for (int axis = 0; axis < 3; ++axis)
        springBall =
            springBall && state.limits.spring[axis] > 0 && state.limits.low[axis] == state.limits.high[axis];
    // A joint that is not a CharacterJoint is built as a fixed constraint and gets the raised
    // count too, whatever its limits hold.
    const bool fixed = !dynamic_cast<CharacterJoint*>(state.owner);
    state.constraint->setOverrideNumSolverIterations(
        springBall || fixed ? kSpringBallIterationFactor * iterations_ : LimitJointIterations(iterations_));
}

Vec3 PhysicsWorld::Gravity() const {
    return ToVec3(dynamics_->getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    dynamics_->setGravity(Bt(gravity));
    sleep_->WakeAll();
}

bool PhysicsWorld::SleepAllowed() const {
    return sleep_->Allowed();
}

void PhysicsWorld::SetSleepAllowed(bool allowed) {
    sleep_->SetAllowed(allowed);
}

bool PhysicsWorld::Asleep(const BodyState& state) const {
    return Sleep::Asleep(state);
}

void PhysicsWorld::WakeUp(BodyState& state) {
    sleep_->Wake(state);
}

// Bodies joined to this one: a kinematic body that moves drags them along.
void PhysicsWorld::WakeJoined(BodyState& state) {
    // The moving body is itself one of the two and is woken as well. A null second body means the
    // joint holds to the world, where there is nothing to wake.
    for (JointState* joint : state.joints) {
        sleep_->Wake(*joint->bodyA);
        if (joint->bodyB)
            sleep_->Wake(*joint->bodyB);
    }
}

// Sleeping bodies whose bounds meet the object's: a static collider that appears, moves or goes.
void PhysicsWorld::WakeAround(const btCollisionObject& object) {
    // An object that is not in the broadphase yet, or no longer, has no bounds there and wakes
    // nothing. Callers therefore run this after adding an object and before removing it.
    if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle())
        sleep_->WakeWithin(*broadphase_, proxy->m_aabbMin, proxy->m_aabbMax);
}

std::vector<RigidBody*> PhysicsWorld::Bodies() const {
    std::vector<RigidBody*> out;
    out.reserve(bodies_.size());
    for (BodyState* body : bodies_) out.push_back(body->owner);
    return out;
}

// ---- bodies ----

void PhysicsWorld::AddBody(RigidBody& rigidBody) {
    BodyState& state = *rigidBody.state_;
    state.order = nextOrder_++;
    state.selfGroup = rigidBody.GetObject().GetComponentInParent<NoSelfCollision>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, emptyShape_.get());
    state.body = std::make_unique<btRigidBody>(info);
    state.body->setUserPointer(&state);
    state.body->setUserIndex(kBodyObject);
    state.body->setActivationState(DISABLE_DEACTIVATION);
    bodies_.push_back(&state);
    ++bodiesOn_[&rigidBody.GetObject()];
    writeOrderStale_ = true;
    // Colliders below whose nearest body this now is come over to it.
    for (Collider* collider : rigidBody.GetObject().GetComponentsInChildren<Collider>()) {
        ColliderState& c = *collider->state_;
        if (c.inWorld && c.body != &state && FindOwner(*collider) == &state)
            Reattach(c, &state);
    }
    RebuildBody(state);
    state.seen = WorldPose(rigidBody.GetObject());
    ApplyDrag(state);
    ApplyConstraints(state);
    ApplyKinematic(state);
}

void PhysicsWorld::RemoveBody(RigidBody& rigidBody) {
    BodyState& state = *rigidBody.state_;
    if (!state.body)
        return;
    sleep_->Wake(state);  // what it held up or pressed on moves again
    for (JointState* joint : std::vector<JointState*>(state.joints)) Disconnect(*joint);
    dynamics_->removeRigidBody(state.body.get());
    state.body.reset();
    std::erase(bodies_, &state);
    if (auto on = bodiesOn_.find(&rigidBody.GetObject()); on != bodiesOn_.end() && --on->second == 0)
        bodiesOn_.erase(on);
    writeOrderStale_ = true;
    std::erase(forced_, &state);
    state.forced = state.moving = state.movePosition = state.moveRotation = false;
    // Its colliders go to the next body up, or become static.
    std::vector<ColliderState*> members = state.solids;
    members.insert(members.end(), state.triggers.begin(), state.triggers.end());
    for (ColliderState* c : members) Reattach(*c, FindOwner(*c->owner));
    state.parts.clear();
    state.compound.reset();
}

void PhysicsWorld::ApplyMass(BodyState& state) {
    sleep_->Wake(state);
    const RigidBody& rb = *state.owner;
    // A body frozen on every axis cannot move, and the solver must see it so: joint rows weigh a
    // body by its mass whatever its axes, so a joint to a frozen body with a mass would yield as if
    // the body gave way, and the bodies hung on it would shake.
    if (rb.kinematic_ || rb.freeze_ == Freeze::All) {
        state.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        state.body->setMassProps(rb.mass_, Bt(state.unitInertia * rb.mass_));
    }
    state.body->updateInertiaTensor();
}

void PhysicsWorld::ApplyDrag(BodyState& state) {
    // Damping depends on the step length. Until the first step has set dampingStep_ the scene's
    // fixed step stands in, and SyncIn applies drag again to all bodies when the length changes.
    const float step = dampingStep_ > 0 ? dampingStep_ : scene_.FixedStep();
    state.body->setDamping(DampingForDrag(state.owner->drag_, step),
                           DampingForDrag(state.owner->angularDrag_, step));
}

void PhysicsWorld::ApplyKinematic(BodyState& state) {
    sleep_->Wake(state);
    const bool kinematic = state.owner->kinematic_;
    if (state.body->isInWorld())
        dynamics_->removeRigidBody(state.body.get());
    int flags = state.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    state.body->setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    ApplyMass(state);
    if (kinematic) {
        state.body->setLinearVelocity(btVector3(0, 0, 0));
        state.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    const int group = kinematic ? kKinematic : kDynamic;
    dynamics_->addRigidBody(state.body.get(), group, MaskOf(group));
    broadphase_->SetFamily(state.body->getBroadphaseHandle(), FamilyOf(&state));
    state.body->setActivationState(DISABLE_DEACTIVATION);
    ApplyUseGravity(state);
}

void PhysicsWorld::ApplyUseGravity(BodyState& state) {
    sleep_->Wake(state);
    // The flag keeps Bullet from giving the body the world's gravity when that is set or the body
    // is added. It does not clear the gravity the body already stores, hence the explicit
    // setGravity in both branches.
    int flags = state.body->getFlags();
    if (state.owner->useGravity_) {
        state.body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        state.body->setGravity(dynamics_->getGravity());
    } else {
        state.body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        state.body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::ApplyConstraints(BodyState& state) {
    sleep_->Wake(state);
    const Freeze freeze = state.owner->freeze_;
    auto factor = [&](Freeze axis) { return Any(freeze, axis) ? 0.0f : 1.0f; };
    btVector3 linear(factor(Freeze::PositionX), factor(Freeze::PositionY), factor(Freeze::PositionZ));
    btVector3 angular(factor(Freeze::RotationX), factor(Freeze::RotationY), factor(Freeze::RotationZ));
    state.body->setLinearFactor(linear);
    state.body->setAngularFactor(angular);
    ApplyMass(state);
    // A frozen axis stops at once.
    state.body->setLinearVelocity(state.body->getLinearVelocity() * linear);
    state.body->setAngularVelocity(state.body->getAngularVelocity() * angular);
}

Vec3 PhysicsWorld::Velocity(const BodyState& state) const {
    return ToVec3(state.body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyState& state, Vec3 velocity) {
    if (state.owner->kinematic_)
        return;
    // The frozen axes are taken out before the comparison, so asking a resting body with PositionY
    // frozen for (0, 5, 0) comes to zero, equals what it has, and does not wake it.
    const btVector3 v = Bt(velocity) * state.body->getLinearFactor();
    if (v == state.body->getLinearVelocity())
        return;  // a sleeping body stays asleep when given back its own velocity
    sleep_->Wake(state);
    state.body->setLinearVelocity(v);
}

Vec3 PhysicsWorld::AngularVelocity(const BodyState& state) const {
    return ToVec3(state.body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyState& state, Vec3 velocity) {
    if (state.owner->kinematic_)
        return;
    const btVector3 w = Bt(velocity) * state.body->getAngularFactor();
    if (w == state.body->getAngularVelocity())
        return;
    sleep_->Wake(state);
    state.body->setAngularVelocity(w);
}

void PhysicsWorld::MarkForced(BodyState& state) {
    // The flag keeps a body from being listed twice, which would make BeforeSubstep apply its
    // summed force twice. SyncOut clears the flag and the list together.
    if (state.forced)
        return;
    state.forced = true;
    forced_.push_back(&state);
}

// Forces and accelerations are summed here and applied by BeforeSubstep in every substep of the
// next step, after which SyncOut zeroes them. Impulses and velocity changes act at once on the
// velocity. A kinematic body ignores all four, and a zero vector returns early so that it does not
// wake a sleeping body.
void PhysicsWorld::AddForce(BodyState& state, Vec3 force, ForceMode mode) {
    if (state.owner->kinematic_ || force == Vec3{})
        return;
    sleep_->Wake(state);
    btRigidBody& body = *state.body;
    switch (mode) {
        case ForceMode::Force:
            state.force += force;
            MarkForced(state);
            break;
        case ForceMode::Acceleration:
            // Stored apart from forces because BeforeSubstep multiplies it by the mass at the time
            // of the step: 2 m/s² on a 3 kg body acts as 6 N.
            state.acceleration += force;
            MarkForced(state);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses Bullet's axis factors, so the frozen axes are masked
            // here; applyCentralImpulse above does that by itself.
            body.setLinearVelocity(body.getLinearVelocity() + Bt(force) * body.getLinearFactor());
            break;
    }
}

void PhysicsWorld::AddTorque(BodyState& state, Vec3 torque, ForceMode mode) {
    if (state.owner->kinematic_ || torque == Vec3{})
        return;
    sleep_->Wake(state);
    btRigidBody& body = *state.body;
    switch (mode) {
        case ForceMode::Force:
            state.torque += torque;
            MarkForced(state);
            break;
        case ForceMode::Acceleration:
            // BeforeSubstep turns this into a torque with the body's inertia and orientation of
            // that substep, so it stays correct while the body turns.
            state.angularAcceleration += torque;
            MarkForced(state);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(Bt(torque));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + Bt(torque) * body.getAngularFactor());
            break;
    }
}

Vec3 PhysicsWorld::CenterOfMass(const BodyState& state) const {
    return ToVec3(state.body->getWorldTransform().getOrigin());
}

void PhysicsWorld::Move(BodyState& state) {
    if (state.owner->kinematic_) {
        // The target waits in the state until SyncBody turns it into a kinematic move for the
        // coming step. Listing the body makes SyncOut clear its moving flag afterwards.
        MarkForced(state);
        return;
    }
    // A dynamic body is placed at once and keeps its velocity.
    sleep_->Wake(state);
    Object& object = state.owner->GetObject();
    Pose pose = WorldPose(object);
    // Just the part that was asked for is replaced, so a move of the position alone keeps the
    // object's present rotation.
    if (state.movePosition)
        pose.position = state.targetPosition;
    if (state.moveRotation)
        pose.rotation = state.targetRotation;
    state.movePosition = state.moveRotation = false;
    SetWorldPose(object, pose);
    // Recording the pose as read back keeps SyncBody from taking this placement for a change made
    // by the game.
    state.seen = WorldPose(object);
    btTransform t = Bt(Compose(state.seen, state.com));
    state.body->setWorldTransform(t);
    state.body->setInterpolationWorldTransform(t);
}

// ---- colliders ----

BodyState* PhysicsWorld::FindOwner(const Collider& collider) const {
    for (const Object* o = &collider.GetObject(); o; o = o->Parent()) {
        if (!bodiesOn_.contains(o))
            continue;
        RigidBody* rb = o->GetComponent<RigidBody>();
        if (rb && rb->state_->body)
            return rb->state_.get();
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    ColliderState& state = *collider.state_;
    state.order = nextOrder_++;
    state.kind = KindOf(collider);
    state.inWorld = true;
    colliders_.push_back(&state);
    // The shape comes before Attach, which decides by it how the collider is listed and whether it
    // gets an object of its own.
    RebuildShape(state, KeyOf(collider, state.kind));
    Attach(state, FindOwner(collider));
    if (state.body && !state.key.trigger)
        RebuildBody(*state.body);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderState& state = *collider.state_;
    if (!state.inWorld)
        return;
    BodyState* body = state.body;
    Detach(state);
    if (body)
        RebuildBody(*body);
    state.shape.reset();
    state.inWorld = false;
    std::erase(colliders_, &state);
}

void PhysicsWorld::RebuildShape(ColliderState& state, const ShapeKey& key) {
    if (key.trigger != state.key.trigger)
        state.order = nextOrder_++;  // reports start afresh
    state.key = key;
    state.shape.reset();
    if (!IsValid(key)) {
        Log::Error(
            "Physics: collider on \"", state.owner->GetObject().Name(),
            key.kind == ShapeKind::Hull
                ? "\" has no mesh, or a mesh whose indices or positions are bad; it is left out until "
                  "that changes"
                : "\" has a size, centre, scale or material that is not a finite, non-negative value; it "
                  "is left out until that changes");
        return;
    }
    state.shape = MakeShape(key);
    if (!state.shape)
        Log::Error("Physics: collider on \"", state.owner->GetObject().Name(),
                   "\" is a hull that holds no volume (fewer than four points off one plane); it is left out "
                   "until that changes");
}

void PhysicsWorld::Attach(ColliderState& state, BodyState* body) {
    state.body = body;
    // A collider without a shape (bad values) is listed with the body's solids, which add only the
    // colliders that have one, so that it is handed on like them when the body goes.
    if (!state.shape) {
        if (body)
            body->solids.push_back(&state);
        return;
    }
    if (body && !state.key.trigger) {
        body->solids.push_back(&state);
        state.relative = RelativeFrame(state);
        return;
    }
    if (body)
        body->triggers.push_back(&state);
    state.relative = RelativeFrame(state);
    state.object = std::make_unique<btCollisionObject>();
    btCollisionObject* object = state.object.get();
    object->setCollisionShape(state.shape.get());
    object->setUserPointer(&state);
    object->setUserIndex(kColliderObject);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (state.key.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(state.key.friction);
    object->setRestitution(state.key.bounciness);
    PlaceOwnObject(state);
    const int group = GroupOf(state);
    dynamics_->addCollisionObject(object, group, MaskOf(group));
    broadphase_->SetFamily(object->getBroadphaseHandle(), FamilyOf(body));
    object->setActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (!body)
        WakeAround(*object);
}

void PhysicsWorld::Detach(ColliderState& state) {
    if (BodyState* body = state.body) {
        std::erase(body->solids, &state);
        std::erase(body->triggers, &state);
    }
    if (state.object && !state.body)
        WakeAround(*state.object);
    state.body = nullptr;
    if (state.object) {
        dynamics_->removeCollisionObject(state.object.get());
        state.object.reset();
    }
}

void PhysicsWorld::Reattach(ColliderState& state, BodyState* body) {
    // The old body drops the shape before the new one takes it on. An old body without a Bullet
    // object is one that RemoveBody is taking apart, and there is nothing left of it to rebuild.
    // Triggers are not part of a body's shape, so they cause no rebuild.
    BodyState* old = state.body;
    const bool solid = state.shape && !state.key.trigger;
    Detach(state);
    if (old && solid && old->body)
        RebuildBody(*old);
    Attach(state, body);
    if (body && solid)
        RebuildBody(*body);
}

// The collider's frame in its body object's frame, or in the world for a static collider.
Pose PhysicsWorld::RelativeFrame(const ColliderState& state) const {
    const Object& object = state.owner->GetObject();
    const Pose local = LocalFrame(state);
    if (!state.body)
        return Compose(WorldPose(object), local);
    const Object& bodyObject = state.body->owner->GetObject();
    if (&bodyObject == &object)
        return local;
    // Goes through the world to cross any objects in between. With the body at (10, 0, 0), the
    // collider's object at (12, 0, 0), no rotation and a local centre of (0, 1, 0), the result is
    // (2, 1, 0).
    return Compose(Invert(WorldPose(bodyObject)), Compose(WorldPose(object), local));
}

// Static colliders sit where their objects are; triggers of a body where the body is.
void PhysicsWorld::PlaceOwnObject(ColliderState& state) {
    Pose world = state.relative;
    if (state.body)
        world = Compose(Compose(ToPose(state.body->body->getWorldTransform()), Invert(state.body->com)),
                        state.relative);
    state.object->setWorldTransform(Bt(world));
    state.object->setInterpolationWorldTransform(Bt(world));
    if (!state.object->getBroadphaseHandle())
        return;
    if (!state.body)
        WakeAround(*state.object);  // what lay on it where it was
    dynamics_->updateSingleAabb(state.object.get());
    if (!state.body)
        WakeAround(*state.object);
}

void PhysicsWorld::UpdateMaterial(BodyState& state) {
    PhysicMaterial defaults;
    float friction = defaults.dynamicFriction, bounciness = defaults.bounciness;
    // A Bullet body has one friction and one restitution, so with several solids the first one
    // that has a shape speaks for all. A body without solids gets the defaults of PhysicMaterial.
    if (!state.parts.empty()) {
        friction = state.parts[0]->key.friction;
        bounciness = state.parts[0]->key.bounciness;
    }
    state.body->setFriction(friction);
    state.body->setRestitution(bounciness);
}

// Makes the body's shape from its solid colliders: the collider's own shape when there is one, a
// compound about the centre of mass when there are several (mass shared by volume), nothing but
// a point when there is none. Then places the body where its object is.
void PhysicsWorld::RebuildBody(BodyState& state) {
    btRigidBody& body = *state.body;
    // Kept until the body has its new shape.
    const BulletPtr<btCollisionShape> oldCompound = std::move(state.compound);
    state.parts.clear();
    for (ColliderState* c : state.solids)
        if (c->shape)
            state.parts.push_back(c);

    if (state.parts.empty()) {
        body.setCollisionShape(emptyShape_.get());
        state.com = Pose{};
        state.unitInertia = Vec3::One() * 0.1f;  // a ball of half a metre
    } else if (state.parts.size() == 1) {
        btCollisionShape* shape = state.parts[0]->shape.get();
        body.setCollisionShape(shape);
        state.com = state.parts[0]->relative;
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        state.unitInertia = ToVec3(inertia);
    } else {
        btCompoundShape placed(false, static_cast<int>(state.parts.size()));
        std::vector<btScalar> masses;
        float total = 0;
        for (ColliderState* c : state.parts) total += Volume(*c);
        for (ColliderState* c : state.parts) {
            placed.addChildShape(Bt(c->relative), c->shape.get());
            masses.push_back(total > 0 ? Volume(*c) / total : 1.0f / static_cast<float>(state.parts.size()));
        }
        btTransform principal;
        btVector3 inertia;
        placed.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(state.parts.size()));
        for (ColliderState* c : state.parts)
            compound->addChildShape(principal.inverse() * Bt(c->relative), c->shape.get());
        body.setCollisionShape(compound.get());
        state.compound = std::move(compound);
        state.com = ToPose(principal);
        state.unitInertia = ToVec3(inertia);
    }
    UpdateMaterial(state);
    ApplyMass(state);
    btTransform t = Bt(Compose(WorldPose(state.owner->GetObject()), state.com));
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    if (body.getBroadphaseHandle()) {
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(),
                                                                    dispatcher_.get());
        dynamics_->updateSingleAabb(&body);
    }
    for (ColliderState* trigger : state.triggers) PlaceOwnObject(*trigger);
    for (JointState* joint : state.joints) Reframe(*joint);
}

// Notices what changed since the last step: a collider's values or scale (made again), its owner
// (moved to the new body), its place on its body, or a static collider's object moving.
// Reads each collider's state, its component and its object, each found through the one before
// and scattered out of the cache in a crowd: each link is asked for some colliders ahead.
void PhysicsWorld::PollColliders() {
    const std::size_t count = colliders_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 3 * kPrefetchAhead < count)
            Prefetch(colliders_[i + 3 * kPrefetchAhead], sizeof(ColliderState));
        if (i + 2 * kPrefetchAhead < count)
            Prefetch(colliders_[i + 2 * kPrefetchAhead]->owner, 128);
        if (i + kPrefetchAhead < count)
            Prefetch(&colliders_[i + kPrefetchAhead]->owner->GetObject(), sizeof(Object));
        ColliderState& state = *colliders_[i];
        Collider& collider = *state.owner;
        ShapeKey key = KeyOf(collider, state.kind);
        // A collider on its body's own object cannot get another owner or shift against the body
        // by moving, so the hierarchy search and the pose comparison are skipped for it.
        const bool onBodyObject = state.body && &state.body->owner->GetObject() == &collider.GetObject();
        if (!key.Same(state.key)) {
            // The old body lets go of the shape before RebuildShape deletes it. The trigger test
            // here reads the old key and the one further down the new, so a solid that turns into
            // a trigger rebuilds the body it leaves and not again afterwards.
            BodyState* owner = state.body;
            Detach(state);
            if (owner && !state.key.trigger)
                RebuildBody(*owner);
            RebuildShape(state, key);
            Attach(state, FindOwner(collider));
            if (state.body && !state.key.trigger)
                RebuildBody(*state.body);
            continue;
        }
        if (!onBodyObject) {
            BodyState* owner = FindOwner(collider);
            if (owner != state.body) {
                Reattach(state, owner);
                continue;
            }
        }
        // Without a shape there is nothing to place; a later change of the key brings the collider
        // back through the branch above.
        if (onBodyObject || !state.shape)
            continue;
        Pose relative = RelativeFrame(state);
        if (SamePose(relative, state.relative))
            continue;
        state.relative = relative;
        // An object of its own means static or trigger, and moving that object is enough.
        // Otherwise the collider is a solid of a body, so state.body is set, and its new place
        // changes the centre of mass and inertia.
        if (state.object)
            PlaceOwnObject(state);
        else
            RebuildBody(*state.body);
    }
}

// ---- joints ----

namespace {

bool Finite(const SoftJointLimit& l) {
    return std::isfinite(l.limit) && std::isfinite(l.bounciness) && std::isfinite(l.contactDistance);
}
bool Finite(const SoftJointLimitSpring& s) {
    return std::isfinite(s.spring) && std::isfinite(s.damper);
}

// True when every value that shapes the constraint is finite (break limits may be infinite).
bool HasFiniteValues(const Joint& joint) {
    bool finite = IsFinite(joint.anchor) && IsFinite(joint.connectedAnchor) && IsFinite(joint.axis) &&
                  !std::isnan(joint.breakForce) && !std::isnan(joint.breakTorque);
    if (const auto* c = dynamic_cast<const CharacterJoint*>(&joint))
        finite = finite && IsFinite(c->swingAxis) && Finite(c->lowTwistLimit) && Finite(c->highTwistLimit) &&
                 Finite(c->swing1Limit) && Finite(c->swing2Limit) && Finite(c->twistLimitSpring) &&
                 Finite(c->swingLimitSpring);
    return finite;
}

}  // namespace

void PhysicsWorld::AddJoint(Joint& joint) {
    JointState& state = *joint.state_;
    state.order = nextOrder_++;
    state.inWorld = true;
    joints_.push_back(&state);
    // Reported here, once, because TryConnect fails silently: SyncIn calls it every step for a
    // joint that has no constraint.
    if (!joint.GetObject().GetComponent<RigidBody>())
        Log::Error("Physics: joint on \"", joint.GetObject().Name(),
                   "\" has no rigid body on its object; it holds nothing until one is added");
    if (!HasFiniteValues(joint))
        Log::Error("Physics: joint on \"", joint.GetObject().Name(),
                   "\" has a value that is not finite; it holds nothing until it is enabled again with "
                   "finite values");
    TryConnect(state);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    JointState& state = *joint.state_;
    if (!state.inWorld)
        return;
    // Disconnect comes first, as it needs both bodies to take the joint out of their lists and to
    // restore their collisions.
    Disconnect(state);
    state.inWorld = false;
    std::erase(joints_, &state);
}

namespace {

// The joint's frame in the world: origin at the anchor, X along the twist axis, Y along the swing
// axis made normal to it, Z normal to both.
Pose JointFrame(const Joint& joint, Vec3 swingAxis) {
    const Object& object = joint.GetObject();
    const Quat rotation = object.Rotation();
    btVector3 x = Bt(Normalized(rotation * joint.axis));
    if (x.fuzzyZero())
        x = btVector3(1, 0, 0);
    btVector3 y = Bt(rotation * swingAxis);
    // Removes the part of the swing axis that lies along X: with X at (1, 0, 0), a swing axis of
    // (1, 1, 0) becomes (0, 1, 0).
    y -= x * x.dot(y);
    // A swing axis parallel to the twist axis leaves nothing, so a normal is made from a world
    // axis that is not close to X. For a twist axis of (0, 1, 0) that is its cross product with
    // (1, 0, 0), which is (0, 0, -1).
    if (y.fuzzyZero())
        y = x.cross(std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
    y.normalize();
    btVector3 z = x.cross(y);
    // The constructor takes rows, so this order makes x, y and z the columns, and the rotation
    // maps the joint's axes onto them.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btQuaternion q;
    basis.getRotation(q);
    return {object.TransformPoint(joint.anchor), Normalized(ToQuat(q))};
}

}  // namespace

void PhysicsWorld::TryConnect(JointState& state) {
    Joint& joint = *state.owner;
    RigidBody* own = joint.GetObject().GetComponent<RigidBody>();
    RigidBody* other = joint.connectedBody.Get();
    if (!own || !own->state_->body)
        return;
    if (joint.connectedBody.Identity() && !other)
        return;  // its body is gone: the joint holds nothing
    if (other && (!other->state_->body || other == own))
        return;
    if (!HasFiniteValues(joint))
        return;

    auto* character = dynamic_cast<CharacterJoint*>(&joint);
    const Pose world = JointFrame(joint, character ? character->swingAxis : Vec3{0, 1, 0});
    BodyState& a = *own->state_;
    state.bodyA = &a;
    state.bodyB = other ? other->state_.get() : nullptr;
    state.frameA = Compose(Invert(WorldPose(own->GetObject())), world);
    Pose worldB = world;
    if (joint.autoConfigureConnectedAnchor) {
        joint.connectedAnchor =
            other ? other->GetObject().InverseTransformPoint(world.position) : world.position;
    } else {
        worldB.position =
            other ? other->GetObject().TransformPoint(joint.connectedAnchor) : joint.connectedAnchor;
    }
    state.frameB = other ? Compose(Invert(WorldPose(other->GetObject())), worldB) : worldB;

    btRigidBody& bodyA = *a.body;
    btRigidBody& bodyB = state.bodyB ? *state.bodyB->body : btTypedConstraint::getFixedBody();
    const btTransform frameA = Bt(Compose(Invert(a.com), state.frameA));
    const btTransform frameB =
        Bt(state.bodyB ? Compose(Invert(state.bodyB->com), state.frameB) : state.frameB);
    std::unique_ptr<btTypedConstraint> constraint;
    state.limits = AngularLimits{};
    state.softRanges = false;
    if (character) {
        AngularLimits& limits = state.limits;
        // Bullet measures the connected body against the joint's; the limits are the joint's body
        // against the connected one, so the twist range turns round.
        limits.low[0] = -character->highTwistLimit.limit * kDegToRad;
        limits.high[0] = -character->lowTwistLimit.limit * kDegToRad;
        limits.bounce[0] =
            std::max(character->lowTwistLimit.bounciness, character->highTwistLimit.bounciness);
        const SoftJointLimit* swings[2] = {&character->swing1Limit, &character->swing2Limit};
        for (int axis = 1; axis < 3; ++axis) {
            limits.low[axis] = -std::fabs(swings[axis - 1]->limit) * kDegToRad;
            limits.high[axis] = std::fabs(swings[axis - 1]->limit) * kDegToRad;
            limits.bounce[axis] = swings[axis - 1]->bounciness;
            limits.spring[axis] = character->swingLimitSpring.spring;
            limits.damper[axis] = character->swingLimitSpring.damper;
        }
        limits.spring[0] = character->twistLimitSpring.spring;
        limits.damper[0] = character->twistLimitSpring.damper;
        if (limits.low[0] > limits.high[0])
            std::swap(limits.low[0], limits.high[0]);
        state.softRanges = limits.SoftRange(0) || limits.SoftRange(1) || limits.SoftRange(2);
        constraint = MakeCharacterConstraint(bodyA, bodyB, frameA, frameB, limits);
    } else {
        constraint = MakeFixedConstraint(bodyA, bodyB, frameA, frameB);
    }
    const float breakLimit = std::min(joint.breakForce, joint.breakTorque);
    if (breakLimit < Joint::kInfinity)
        constraint->setBreakingImpulseThreshold(breakLimit * scene_.FixedStep() /
                                                static_cast<float>(substeps_));
    state.constraint = std::move(constraint);
    ApplyIterations(state);
    dynamics_->addConstraint(state.constraint.get(), false);
    sleep_->Wake(a);
    if (state.bodyB)
        sleep_->Wake(*state.bodyB);
    a.joints.push_back(&state);
    if (state.bodyB) {
        state.bodyB->joints.push_back(&state);
        state.collisionOff = !joint.enableCollision;
        if (state.collisionOff)
            SetCollisionDisabled(a, *state.bodyB, true);
    }
}

void PhysicsWorld::Disconnect(JointState& state) {
    if (!state.constraint)
        return;
    dynamics_->removeConstraint(state.constraint.get());
    state.constraint.reset();
    sleep_->Wake(*state.bodyA);
    if (state.bodyB)
        sleep_->Wake(*state.bodyB);
    std::erase(state.bodyA->joints, &state);
    if (state.bodyB) {
        std::erase(state.bodyB->joints, &state);
        if (state.collisionOff)
            SetCollisionDisabled(*state.bodyA, *state.bodyB, false);
    }
    state.bodyA = state.bodyB = nullptr;
    state.collisionOff = false;
}

// The bodies' frames moved (their centre of mass changed): the constraint keeps the same anchors.
void PhysicsWorld::Reframe(JointState& state) {
    if (!state.constraint)
        return;
    // With the anchor at (0, 1, 0) on the object and the centre of mass now at (0, 0.5, 0), the
    // frame's origin becomes (0, 0.5, 0).
    btTransform frameA = Bt(Compose(Invert(state.bodyA->com), state.frameA));
    btTransform frameB = Bt(state.bodyB ? Compose(Invert(state.bodyB->com), state.frameB) : state.frameB);
    SetFrames(*state.constraint, frameA, frameB, state.limits);
}

bool PhysicsWorld::CollisionDisabled(const BodyState& a, const BodyState& b) {
    // Bodies are listed by order number, which AddBody draws from a running counter. RemoveBody
    // disconnects the joints while the number still holds, so their entries are found and erased.
    return std::find(a.noContact.begin(), a.noContact.end(), b.order) != a.noContact.end();
}

// A pair can be disabled by several joints; it collides again when the last of them goes.
void PhysicsWorld::SetCollisionDisabled(BodyState& a, BodyState& b, bool disabled) {
    if (disabled) {
        a.noContact.push_back(b.order);
        b.noContact.push_back(a.order);
        if (std::count(a.noContact.begin(), a.noContact.end(), b.order) > 1)
            return;
    } else {
        a.noContact.erase(std::find(a.noContact.begin(), a.noContact.end(), b.order));
        b.noContact.erase(std::find(b.noContact.begin(), b.noContact.end(), a.order));
        if (CollisionDisabled(a, b))
            return;
    }
    // Pairs already found by the broadphase are dropped or found again at once.
    std::vector<btCollisionObject*> objectsA{a.body.get()}, objectsB{b.body.get()};
    for (ColliderState* t : a.triggers) objectsA.push_back(t->object.get());
    for (ColliderState* t : b.triggers) objectsB.push_back(t->object.get());
    btOverlappingPairCache& pairs = *broadphase_->getOverlappingPairCache();
    for (btCollisionObject* x : objectsA) {
        for (btCollisionObject* y : objectsB) {
            btBroadphaseProxy* px = x->getBroadphaseHandle();
            btBroadphaseProxy* py = y->getBroadphaseHandle();
            if (!px || !py)
                continue;
            if (disabled)
                pairs.removeOverlappingPair(px, py, dispatcher_.get());
            else if (TestAabbAgainstAabb2(px->m_aabbMin, px->m_aabbMax, py->m_aabbMin, py->m_aabbMax))
                pairs.addOverlappingPair(px, py);
        }
    }
}

}  // namespace cf::bullet
