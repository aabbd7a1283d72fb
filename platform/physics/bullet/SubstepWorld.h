#pragma once
// A Bullet dynamics world that advances one physics step as one collision pass followed by
// several solver substeps.
//
// Collision detection (broadphase and narrowphase) runs once, at the start of the step, with the
// bounds of each body that is not round swept over the whole step (round bodies are paired by
// where they stand: see GridBroadphase). Each substep then refreshes the contact points for the
// bodies' current poses, solves contacts and joints over the substep's length and integrates. A
// chain of joints is much stiffer for the same work than with one long solve, and collision
// detection, the costliest part of a crowded scene, is paid once per step.
//
// The narrowphase skips pairs whose bounds lie further apart than any contact point can, and pairs
// of round shapes (with a GridBroadphase) whose manifold it left empty at the last step while their
// holding capsules lie further apart than the manifold keeps points at. The world runs the
// narrowphase over the pair cache itself: a near callback set on the dispatcher is not called, and
// the world keeps what it knows of each pair in the pair's internal value (m_internalInfo1), which
// nothing else may use. Only active objects have their bounds updated each step (whoever moves a
// static object updates its bounds).
//
// All awake bodies and their constraints are solved as one group in the order they were added, so
// the same scene built in the same order steps to bit-identical results. Sleeping bodies (Bullet's
// ISLAND_SLEEPING, which only the owner's Sleep sets) are neither solved nor integrated, and
// neither are their contacts and joints; the world itself puts nothing to sleep.
//
// The passes over bodies and manifolds that touch only their own item (the sweep of the bounds,
// forces, damping, refreshing contact points, integration), the narrowphase of pairs that make no
// algorithm or manifold, the broadphase's pair tests and most of the solver's work
// (WarmJointSolver) run on a pool of worker threads (SetThreads); everything else
// runs on the calling thread in the order above, and the result is the same bit for bit on any
// number of threads.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet/WarmJointSolver.h"
#include "platform/physics/bullet/WorkerPool.h"

namespace cf::bullet {

class GridBroadphase;

// What the owner of the world does in every substep. All calls come from Step().
class StepListener {
public:
    virtual ~StepListener() = default;
    // Before each substep's solve, after gravity was applied; forces applied now act during this
    // substep only.
    virtual void BeforeSubstep() = 0;
    // After the collision pass, before the first substep: sleeping bodies woken now are solved in
    // this step. `touching` as TouchingManifolds().
    virtual void AfterCollision(const btAlignedObjectArray<btPersistentManifold*>& touching) = 0;
};

class SubstepWorld : public btDiscreteDynamicsWorld {
public:
    SubstepWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                 WarmJointSolver* solver, btCollisionConfiguration* configuration);

    ~SubstepWorld() override;

    // The threads that step the world, the caller's included (1 by default, below 1 counts as 1).
    int Threads() const { return pool_->Threads(); }
    void SetThreads(int threads);
    // The pool that steps the world, for the owner's passes around the step.
    WorkerPool& Pool() { return *pool_; }

    // Advances by `step` seconds in `substeps` equal substeps.
    void Step(float step, int substeps, StepListener* listener = nullptr);
    // The manifolds that had contact points after the last step's collision pass, triggers' too.
    // Later substeps only drop points, so no other manifold can have any.
    const btAlignedObjectArray<btPersistentManifold*>& TouchingManifolds() const { return touching_; }

private:
    void UsePool();
    void Collide(float step);
    void Narrowphase();
    void ListSolved();
    void RefreshContacts();
    void PrepareSubstep();
    void integrateTransforms(btScalar timeStep) override;
    void updateAabbs() override;
    // Calls body(b) for every body that is not static, in chunks on the pool.
    template <class Body>
    void ForBodies(Body body);

    WarmJointSolver* solver_;
    std::unique_ptr<WorkerPool> pool_;
    const GridBroadphase* grid_;  // the broadphase, when it is one; null otherwise
    btAlignedObjectArray<btCollisionObject*> solverBodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btPersistentManifold*> touching_;
    btAlignedObjectArray<btTypedConstraint*> constraints_;
    std::vector<std::uint8_t> tested_;  // per pair of the pair cache: tested on the pool this step
};

}  // namespace cf::bullet
