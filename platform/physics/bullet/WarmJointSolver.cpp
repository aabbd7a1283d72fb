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

btScalar WarmJointSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** /*constraints*/, int /*numConstraints*/,
                                               const btContactSolverInfo& infoGlobal,
                                               btIDebugDraw* debugDrawer) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, nullptr, 0, infoGlobal, debugDrawer);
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
