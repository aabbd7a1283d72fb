#include "platform/physics/bullet/WarmJointSolver.h"

#include <algorithm>

namespace cf::bullet {

WarmJointSolver::Rows& WarmJointSolver::CacheOf(btTypedConstraint& constraint) {
    int id = constraint.getUserConstraintId();
    if (id >= 0 && id < static_cast<int>(cache_.size()) && cache_[id].owner == &constraint)
        return cache_[id];
    if (freeSlots_.empty()) {
        id = static_cast<int>(cache_.size());
        cache_.emplace_back();
    } else {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    }
    constraint.setUserConstraintId(id);
    cache_[id] = Rows{};
    cache_[id].owner = &constraint;
    return cache_[id];
}

void WarmJointSolver::ReleaseUnused() {
    for (std::size_t i = 0; i < cache_.size(); ++i) {
        Rows& rows = cache_[i];
        if (!rows.owner)
            continue;
        if (!rows.used) {
            rows = Rows{};
            freeSlots_.push_back(static_cast<int>(i));
        }
        rows.used = false;
    }
}

void WarmJointSolver::WarmStart(const Rows& rows, int firstRow, int rowCount, float factor) {
    for (int r = 0; r < rowCount; ++r) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[firstRow + r];
        float impulse =
            std::clamp(rows.impulse[r] * factor, float(row.m_lowerLimit), float(row.m_upperLimit));
        row.m_appliedImpulse = impulse;
        btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA,
                               impulse);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB,
                               impulse);
    }
}

void WarmJointSolver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                                    const btContactSolverInfo& infoGlobal) {
    btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, infoGlobal);
    constraints_ = constraints;
    numConstraints_ = numConstraints;
    firstRow_.resize(numConstraints);
    const float factor = infoGlobal.m_warmstartingFactor;
    int row = 0;
    for (int i = 0; i < numConstraints; ++i) {
        firstRow_[i] = row;
        int count = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        Rows& rows = CacheOf(*constraints[i]);
        rows.used = true;
        if (count == rows.count && count <= kMaxRows)
            WarmStart(rows, row, count, factor);
        row += count;
    }
}

// The joint rows first, then the contacts by Bullet's own loop, which is shown an empty joint row
// pool so that it does not sweep the joint rows again: the pool is shrunk to nothing and grown back,
// which keeps its storage and rows as they are.
btScalar WarmJointSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** /*constraints*/, int /*numConstraints*/,
                                               const btContactSolverInfo& infoGlobal,
                                               btIDebugDraw* debugDrawer) {
    const btScalar joints = SolveJointRows(iteration);
    const int jointRows = m_tmpSolverNonContactConstraintPool.size();
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    const btScalar contacts = btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, nullptr, 0, infoGlobal, debugDrawer);
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(jointRows);
    return std::max(joints, contacts);
}

// A row takes part in the first m_overrideNumSolverIterations iterations of a solve, in the solve's
// row order. The rows still taking part are kept in a short list that drops each row once its
// iterations are done, so the iterations that only the hand links go on with visit those rows
// alone instead of every ragdoll row (a sweep of megabytes in a large crowd).
btScalar WarmJointSolver::SolveJointRows(int iteration) {
    if (iteration == 0) {
        active_.clear();
        for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
            const int row = m_orderNonContactConstraintPool[j];
            active_.push_back({row, m_tmpSolverNonContactConstraintPool[row].m_overrideNumSolverIterations});
        }
    }
    btScalar residual = 0;
    std::size_t kept = 0;
    for (const ActiveRow& active : active_) {
        if (iteration >= active.iterations)
            continue;
        const btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[active.row];
        const btScalar change = resolveSingleConstraintRowGeneric(
            m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        residual = std::max(residual, change * change);
        active_[kept++] = active;
    }
    active_.resize(kept);
    return residual;
}

btScalar WarmJointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                        const btContactSolverInfo& infoGlobal) {
    for (int i = 0; i < numConstraints_; ++i) {
        Rows& rows = CacheOf(*constraints_[i]);
        int count = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        rows.count = count;
        for (int r = 0; r < std::min(count, kMaxRows); ++r)
            rows.impulse[r] = m_tmpSolverNonContactConstraintPool[firstRow_[i] + r].m_appliedImpulse;
    }
    numConstraints_ = 0;
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, infoGlobal);
}

}  // namespace cf::bullet
