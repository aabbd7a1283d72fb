#pragma once
// A sequential-impulse solver that also warm-starts joint rows.
//
// Bullet's solver starts every joint row from a zero impulse in each solve, so the tension of a
// long loaded chain has to be rebuilt from nothing within the iterations of one solve; the chain
// stretches. This solver keeps the impulse of every row of every joint at the end of a solve and
// applies it again, scaled by the solver info's warm-starting factor, at the start of the next
// one (as Bullet already does for contacts). A joint whose row count changed since the last solve
// (a limit became active or inactive) starts that solve cold. A row is started only from the
// impulse of a row that pushed the same way, in proportion to how nearly it did: with the count
// unchanged one limit can take the place of another (a ball joint's swing limit going off as its
// twist limit comes on), and that impulse, applied about the new limit's axis, fed energy into a
// ragdoll held still at one end until it flew apart.
//
// Joints are solved through their rows only: none of the constraints used has Bullet's obsolete
// per-iteration joint solve, so this solver does not make that call for every joint in every
// iteration.
//
// Body setup makes each body's solver body and works out its gyroscopic impulses (a 3x3 solve each)
// on the pool, as Bullet's setup of the bodies does one after the other. The finish, which keeps
// the joints' impulses and writes the rows' impulses and the bodies' velocities back, runs on the
// pool too.
//
// Joint setup visits each joint once: Bullet's setup walks all joints three times (reset, count the
// rows, fill them), and with thousands of joints and bodies each walk finds them out of the cache
// again. Here one walk resets, counts, fills and warm-starts each joint in turn. The rows and the
// solver bodies come out exactly as Bullet's: each joint's getInfo2 still follows its own getInfo1
// with the body transforms unchanged, only getInfo1 of a joint now follows getInfo2 of the one
// before it.
//
// The joint setup runs in three passes: each joint's reset and row count, then its first row,
// solver bodies and cache slot, then each joint's rows. The first and last take one joint at a time
// and run on the worker pool (SetPool), if any; so does most of the second, but the solver bodies
// still to make, the new cache slots and the first rows follow in joint order on the calling
// thread. The warm starts, which add to the bodies' velocities, follow the schedule of the sweeps
// below.
// Rows, bodies and impulses come out the same as in one walk, on any number of threads.
//
// The joint rows' sweeps follow a SolveSchedule of the joints: the groups of each phase are swept on
// the pool at once, with the same result as one sweep of the rows in order. The contact rows'
// sweeps do the same through a ContactSweep.
//
// Called from one thread at a time. The cache is keyed by the constraint's user constraint id, which
// this solver assigns; callers must not use that id themselves.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <span>
#include <vector>

#include "platform/physics/bullet/ContactSweep.h"
#include "platform/physics/bullet/SolveSchedule.h"

namespace cf::bullet {

class WorkerPool;

class WarmJointSolver : public btSequentialImpulseConstraintSolver {
public:
    // The pool that the joint setup runs on; null (the default) runs it on the calling thread.
    void SetPool(WorkerPool* pool) { pool_ = pool; }

    // Forgets the cached impulses of joints that took no part in a solve since the last call.
    // Call once per step, after the step's solves.
    void ReleaseUnused();
    // The impulses of the constraint's rows at the end of its last solve; empty for one not solved.
    std::span<const float> Impulses(const btTypedConstraint& constraint) const;

protected:
    void convertBodies(btCollisionObject** bodies, int numBodies,
                       const btContactSolverInfo& infoGlobal) override;
    void convertContacts(btPersistentManifold** manifolds, int numManifolds,
                         const btContactSolverInfo& infoGlobal) override;
    void convertJoints(btTypedConstraint** constraints, int numConstraints,
                       const btContactSolverInfo& infoGlobal) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& infoGlobal, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& infoGlobal) override;

private:
    static constexpr int kMaxRows = 6;
    struct Rows {
        const btTypedConstraint* owner = nullptr;
        int count = 0;
        float impulse[kMaxRows] = {};
        btVector3 direction[kMaxRows];  // of each row's push on body A, of unit length
        bool used = false;
    };

    // A joint whose rows still take part in the solve's iterations: the joint, its rows, and how
    // many iterations they take part in.
    struct ActiveJoint {
        int joint = 0;
        int firstRow = 0;
        int rows = 0;
        int iterations = 0;
    };

    // The slot of the constraint's cached impulses, new and empty if it has none.
    int SlotOf(btTypedConstraint& constraint);
    // The constraint's slot, or -1 if it has none yet.
    int KnownSlot(const btTypedConstraint& constraint) const;
    void ScheduleJoints();
    template <class Sweep>
    void ForGroups(Sweep sweep);
    void WarmStartJoints(float factor);
    ContactSweep::Pools ContactPools();
    btScalar SolveJointRows(int iteration);
    btScalar SweepGroup(int group, int iteration);
    void WarmStart(const Rows& rows, int firstRow, int rowCount, float factor);
    // The way a row pushes body A: along its linear axis, or about its angular axis for a row that
    // only turns.
    static btVector3 DirectionOf(const btSolverConstraint& row);

    template <class Body>
    void ForChunks(int count, Body body);
    void ConvertBodiesInOrder(btCollisionObject** bodies, int numBodies,
                              const btContactSolverInfo& infoGlobal);
    static int GyroscopicFlags(const btCollisionObject& object);
    void AddGyroscopicImpulse(btRigidBody& body, int flags, const btContactSolverInfo& infoGlobal);
    static void CountRows(btTypedConstraint& constraint, btTypedConstraint::btConstraintInfo1& info1);
    int PlaceJoints(btTypedConstraint** constraints, int numConstraints,
                    const btContactSolverInfo& infoGlobal);
    void ReserveRows(int count);
    void ConvertJoint(btTypedConstraint& constraint, int index, const btContactSolverInfo& infoGlobal);
    static void ClearRow(btSolverConstraint& row, int bodyA, int bodyB, int iterations);
    static void FillRows(btTypedConstraint& constraint, btSolverConstraint* rows,
                         const btContactSolverInfo& infoGlobal);
    static void FinishRow(btTypedConstraint& constraint, const btSolverBody& solverA,
                          const btSolverBody& solverB, btScalar damping, btSolverConstraint& row);

    std::vector<Rows> cache_;
    std::vector<int> freeSlots_;
    SolveSchedule schedule_;
    std::vector<int> solvedJoints_;  // the joints with rows, in order: the schedule's items
    // The changed bodies of each of the schedule's items: a solve whose joints act on the same
    // bodies in the same order keeps the schedule.
    std::vector<std::pair<int, int>> scheduledBodies_, solvedBodies_;
    // By the schedule's item positions: each group's joints still iterating first; per group, how
    // many they are and the group's residual in the last sweep.
    std::vector<ActiveJoint> active_;
    std::vector<int> activeCount_;
    std::vector<btScalar> groupResidual_;
    std::vector<int> groupRows_;  // per group: its rows still iterating after the last sweep
    std::vector<int> phaseRows_;  // per phase: the same
    // Per constraint of the current solve: its first row, its slot in the cache, its iterations and
    // its two solver bodies.
    std::vector<int> firstRow_;
    std::vector<int> slot_;
    std::vector<int> iterations_;
    std::vector<int> bodyA_;
    std::vector<int> bodyB_;
    WorkerPool* pool_ = nullptr;
    ContactSweep contactSweep_;
    bool contactsShared_ = false;       // the current solve's contact rows are swept by contactSweep_
    std::vector<int> gyroscopicFlags_;  // per body of the current solve
    int numConstraints_ = 0;
};

}  // namespace cf::bullet
