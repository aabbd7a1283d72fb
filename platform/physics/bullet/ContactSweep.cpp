/*
 * Splits one solver iteration's contact and friction rows into phases of groups and solves them on
 * a worker pool. Schedule decides whether a solve is worth sharing and, if so, builds one schedule
 * for each kind of row. Sweep then follows both schedules at each iteration, so it must come after
 * a Schedule that returned true for the same pools.
 */
#include "platform/physics/bullet/ContactSweep.h"

#include <algorithm>

#include "platform/physics/bullet/WorkerPool.h"

namespace cf::bullet {
namespace {

// Fewer rows in all than this take less time alone than shared.
constexpr int kSharedRows = 384;

void ScheduleRows(SolveSchedule& schedule, const btConstraintArray& rows,
                  const btAlignedObjectArray<btSolverBody>& bodies) {
    // A body without an original rigid body counts as -1, so rows that share only that body are
    // not tied together.
    const auto changed = [&](int body) { return bodies[body].m_originalBody ? body : -1; };
    schedule.Build(bodies.size(), rows.size(), [&](int row) {
        return std::pair{changed(rows[row].m_solverBodyIdA), changed(rows[row].m_solverBodyIdB)};
    });
}

}  // namespace

bool ContactSweep::Schedule(const Pools& pools, const btContactSolverInfo& info, int threads) {
    const int plain = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
    // Contact and friction rows count together: 128 contacts with 256 friction rows reach 384 and
    // are shared, 127 with 254 are not.
    if (threads < 2 || (info.m_solverMode & plain) || pools.rollingFriction.size() > 0 ||
        pools.contacts.size() + pools.friction.size() < kSharedRows)
        return false;
    ScheduleRows(contacts_, pools.contacts, pools.bodies);
    ScheduleRows(friction_, pools.friction, pools.bodies);
    return true;
}

template <class Solve>
btScalar ContactSweep::Run(const SolveSchedule& schedule, WorkerPool& pool, Solve solve) {
    groupResidual_.assign(static_cast<std::size_t>(schedule.Groups()), 0);
    for (int phase = 0; phase < schedule.Phases(); ++phase) {
        const int rows =
            schedule.ItemsStart(schedule.EndGroup(phase)) - schedule.ItemsStart(schedule.FirstGroup(phase));
        SweepPhase(schedule, phase, rows, &pool, [&](int group) {
            btScalar residual = 0;
            for (int row : schedule.Items(group)) residual = std::max(residual, solve(row));
            // Each group writes its own slot, so threads need no common maximum; the slots are
            // combined after the last phase.
            groupResidual_[group] = residual;
        });
    }
    btScalar residual = 0;
    for (btScalar r : groupResidual_) residual = std::max(residual, r);
    return residual;
}

btScalar ContactSweep::Sweep(const Pools& pools, WorkerPool& pool, btSingleConstraintRowSolver lowerLimit,
                             btSingleConstraintRowSolver generic) {
    btSolverBody* bodies = &pools.bodies[0];
    const btScalar contacts = Run(contacts_, pool, [&](int j) {
        const btSolverConstraint& row = pools.contacts[j];
        const btScalar change = lowerLimit(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
        return change * change;
    });
    // Must follow the contact run, since the friction bounds read the impulses it leaves.
    const btScalar friction = Run(friction_, pool, [&](int j) {
        btSolverConstraint& row = pools.friction[j];
        const btScalar total = pools.contacts[row.m_frictionIndex].m_appliedImpulse;
        // Without a pushing contact the row is skipped, its limits and impulse left as they were.
        if (!(total > btScalar(0)))
            return btScalar(0);
        // With friction 0.5 and a contact impulse of 4, the row is held within -2 to 2.
        row.m_lowerLimit = -(row.m_friction * total);
        row.m_upperLimit = row.m_friction * total;
        const btScalar change = generic(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
        return change * change;
    });
    return std::max(contacts, friction);
}

}  // namespace cf::bullet
