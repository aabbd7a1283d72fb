#pragma once
// The physics world behind the Physics system: a Bullet world that the rigid body, collider and
// joint components join while they are active and enabled.
//
// One step (Step) runs, in order:
//   1. sync in: colliders whose values, scale, owner or place changed are made again; a body whose
//      object was moved by the game is moved there (a kinematic body moves there during the step,
//      at the speed of the change, and so does one with a pending MovePosition or MoveRotation);
//      static colliders and triggers follow their objects; joints that were waiting for their
//      bodies are made
//   2. the Bullet world advances in solver substeps (SubstepWorld), with this step's continuous
//      forces applied in every substep; after its collision pass, sleeping islands that awake
//      bodies touch wake (Sleep)
//   3. islands that stayed still long enough fall asleep
//   4. sync out: every awake dynamic body writes its pose to its object, parents before children;
//      broken joints are removed and their components destroyed
//   5. contacts of the step are reported (ContactReporter)
//
// Bodies, colliders and joints are kept in the order they joined, and every pass runs in that
// order, so the same scene stepped the same way gives the same result bit for bit.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/bullet/States.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btEmptyShape;
class btCollisionObject;

namespace cf {
class Object;
class World;
enum class ForceMode;
}  // namespace cf

namespace cf::bullet {

class SubstepWorld;
class GridBroadphase;
class WarmJointSolver;
class ContactReporter;
class PairFilter;
class StepHooks;
class Sleep;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Settings.
    // Chosen with the chain benchmark (bench/bullet/chain.cpp), N = 250, one run on the shared
    // development machine: one substep took 4.8 ms a step but let the worst hand link of a step
    // stretch 30 cm (median over the run) and up to 2.8 m; two took 6.7 ms and held it at 1.2 cm
    // (at most 21 cm); three took 8.5 ms for 0.9 cm. The same scene written straight on Bullet
    // (one solve of ten iterations a step) took 19.5 ms in that run, its links stretching 70 cm.
    static constexpr int kDefaultSubsteps = 2;
    // Solver iterations of contacts per substep; joints are solved more often (below).
    static constexpr int kDefaultIterations = 5;
    // Character joints with hard limits (the bones of a ragdoll, most of a crowd's joint rows) are
    // solved one and a half times as often as contacts: with as few as contacts, a person falling
    // onto the floor stretches its joints by nearly 3 cm.
    static int LimitJointIterations(int iterations) { return iterations + iterations / 2; }
    // Joints whose angles are held by springs alone (hand links), and fixed joints, are solved this
    // many times as often as contacts. A fixed joint in a chain's load path (an arm held to its upper
    // part) solved only as often as the rest lets a 50-person chain's hand links stretch by 14 cm
    // (median of the worst link per step) instead of under 1 cm.
    static constexpr int kSpringBallIterationFactor = 6;
    int Substeps() const { return substeps_; }
    void SetSubsteps(int substeps);
    int Iterations() const { return iterations_; }
    void SetIterations(int iterations);
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    // Whether still bodies may fall asleep (Sleep.h); on by default. Off wakes every body.
    bool SleepAllowed() const;
    void SetSleepAllowed(bool allowed);
    int Threads() const;
    void SetThreads(int threads);
    std::uint64_t StateHash() const;

    // Membership, from the components' enable and disable hooks.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);

    // Properties of a body in this world; values are checked by the component.
    void ApplyMass(BodyState& state);
    void ApplyDrag(BodyState& state);
    void ApplyKinematic(BodyState& state);
    void ApplyUseGravity(BodyState& state);
    void ApplyConstraints(BodyState& state);
    Vec3 Velocity(const BodyState& state) const;
    void SetVelocity(BodyState& state, Vec3 velocity);
    Vec3 AngularVelocity(const BodyState& state) const;
    void SetAngularVelocity(BodyState& state, Vec3 velocity);
    void AddForce(BodyState& state, Vec3 force, ForceMode mode);
    void AddTorque(BodyState& state, Vec3 torque, ForceMode mode);
    Vec3 CenterOfMass(const BodyState& state) const;
    // A kinematic move at the next step, or at once for a dynamic body.
    void Move(BodyState& state);
    bool Asleep(const BodyState& state) const;
    // Wakes the body's island, or keeps an awake body awake for the full still time again.
    void WakeUp(BodyState& state);

    // Advances the world by one physics step of `step` seconds and reports its contacts.
    void Step(float step);

    // Rigid bodies in the world, in the order they joined it.
    std::vector<RigidBody*> Bodies() const;
    SubstepWorld& Dynamics() { return *dynamics_; }

private:
    friend class PairFilter;
    friend class StepHooks;

    // Colliders.
    BodyState* FindOwner(const Collider& collider) const;
    void Attach(ColliderState& state, BodyState* body);
    void Detach(ColliderState& state);
    void Reattach(ColliderState& state, BodyState* body);
    void RebuildShape(ColliderState& state, const ShapeKey& key);
    void PlaceOwnObject(ColliderState& state);
    Pose RelativeFrame(const ColliderState& state) const;
    void RebuildBody(BodyState& state);
    void UpdateMaterial(BodyState& state);
    void PollColliders();

    // Joints.
    void TryConnect(JointState& state);
    void Disconnect(JointState& state);
    void Reframe(JointState& state);
    void ApplyIterations(JointState& state);
    static bool CollisionDisabled(const BodyState& a, const BodyState& b);
    void SetCollisionDisabled(BodyState& a, BodyState& b, bool disabled);

    // The step.
    void SyncIn(float step);
    void SyncBody(BodyState& state, float step);
    void BeforeSubstep();
    void WakeJoined(BodyState& state);
    void WakeAround(const btCollisionObject& object);
    void UpdateWriteOrder();
    void SyncOut();
    // The world pose of the body's object where the body stands.
    static Pose ObjectPose(const BodyState& state);
    void WriteBack(BodyState& state, const Pose& objectPose);
    bool Recover(BodyState& state);
    void RemoveBrokenJoints();
    void MarkForced(BodyState& state);

    World& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<GridBroadphase> broadphase_;
    std::unique_ptr<WarmJointSolver> solver_;
    std::unique_ptr<SubstepWorld> dynamics_;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<StepHooks> hooks_;
    std::unique_ptr<ContactReporter> contacts_;
    std::unique_ptr<Sleep> sleep_;
    std::unique_ptr<btEmptyShape> emptyShape_;

    std::vector<BodyState*> bodies_;
    // How many bodies in the world each object carries, so that finding a collider's owner asks only
    // the objects that have one: an object of thousands of colliders without a body costs each of
    // them a look at its parents, not a scan of every component (which made a step quadratic).
    std::unordered_map<const Object*, int> bodiesOn_;
    std::vector<ColliderState*> colliders_;
    std::vector<JointState*> joints_;
    std::vector<BodyState*> forced_;      // bodies with continuous forces or moves in this step
    std::vector<BodyState*> writeOrder_;  // bodies_ with parents first (UpdateWriteOrder)
    std::vector<Pose> objectPoses_;       // by writeOrder_: scratch space of SyncOut
    bool writeOrderStale_ = true;
    std::uint64_t writeOrderReparents_ = 0;
    std::uint64_t nextOrder_ = 1;
    int substeps_ = kDefaultSubsteps;
    int iterations_ = kDefaultIterations;
    float dampingStep_ = 0;  // the step length the bodies' damping was computed for
};

// Bullet's damping d takes (1 - d)^h of the velocity over h seconds; a drag of c is meant to take
// 1 / (1 + c * h) over a physics step of h. The damping that does so for steps of `step`.
float DampingForDrag(float drag, float step);

}  // namespace cf::bullet
