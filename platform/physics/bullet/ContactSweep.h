#pragma once
// The contact rows' part of a sequential-impulse iteration, shared by the threads of a worker pool
// with the same result, bit for bit, as Bullet's sweep in order: every contact row in order, then
// every friction row in order, each friction row bounded by the impulse its contact row has after
// this iteration's contact rows. Each of the two runs follows a SolveSchedule of its rows by their
// solver bodies (the fixed body, which no row changes, joins nothing), built once per solve.
//
// Only Bullet's plain order is covered: rows neither shuffled nor interleaved with their friction,
// and no rolling friction rows; Schedule says whether a solve qualifies.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

#include "platform/physics/bullet/SolveSchedule.h"

namespace cf::bullet {

class WorkerPool;

class ContactSweep {
public:
    // The solver's pools of one solve, after its contact setup.
    struct Pools {
        btAlignedObjectArray<btSolverBody>& bodies;
        btConstraintArray& contacts;
        btConstraintArray& friction;
        const btConstraintArray& rollingFriction;
    };

    // Schedules the solve's rows; false when the sweep does not qualify or its rows are too few to
    // share among `threads` threads (Bullet's own sweep is then the one to run).
    bool Schedule(const Pools& pools, const btContactSolverInfo& info, int threads);
    // One iteration's sweep of the scheduled rows; returns the largest squared change of a row,
    // as Bullet's does.
    btScalar Sweep(const Pools& pools, WorkerPool& pool, btSingleConstraintRowSolver lowerLimit,
                   btSingleConstraintRowSolver generic);

private:
    template <class Solve>
    btScalar Run(const SolveSchedule& schedule, WorkerPool& pool, Solve solve);

    SolveSchedule contacts_, friction_;
    std::vector<btScalar> groupResidual_;  // per group of the run under way
};

}  // namespace cf::bullet
