// The joint setup below (convertJoints and what it calls) is adapted from
// btSequentialImpulseConstraintSolver::convertJoints and convertJoint (Bullet 3.24):
//
//   Bullet Continuous Collision Detection and Physics Library
//   Copyright (c) 2003-2006 Erwin Coumans  https://bulletphysics.org
//
//   This software is provided 'as-is', without any express or implied warranty.
//   In no event will the authors be held liable for any damages arising from the use
//   of this software. Permission is granted to anyone to use this software for any
//   purpose, including commercial applications, and to alter it and redistribute it
//   freely, subject to the following restrictions:
//
//   1. The origin of this software must not be misrepresented; you must not claim
//   that you wrote the original software. If you use this software in a product, an
//   acknowledgment in the product documentation would be appreciated but is not
//   required.
//   2. Altered source versions must be plainly marked as such, and must not be
//   misrepresented as being the original software.
//   3. This notice may not be removed or altered from any source distribution.
//
// Altered: its walks over the joints (reset and count, fill) run on a worker pool with the solver
// bodies and first rows found in between, then each joint's rows are warm-started; rows are cleared
// without a string instruction; split into functions.

#include "platform/physics/bullet/WarmJointSolver.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <xmmintrin.h>

#include <algorithm>
#include <utility>

#include "platform/physics/bullet/Prefetch.h"
#include "platform/physics/bullet/WorkerPool.h"

namespace cf::bullet {
namespace {

// Joints or bodies per chunk of a setup pass.
constexpr int kSetupGrain = 32;

// Zeroes a row with straight-line 16-byte stores. A memset of a row, or a loop the compiler turns
// into one, is a string instruction whose start-up cost is most of clearing the row.
template <std::size_t... Chunk>
void ZeroChunks(char* bytes, std::index_sequence<Chunk...>) {
    const __m128 zero = _mm_setzero_ps();
    (_mm_storeu_ps(reinterpret_cast<float*>(bytes + 16 * Chunk), zero), ...);
}

void ZeroRow(btSolverConstraint& row) {
    static_assert(sizeof(btSolverConstraint) % 16 == 0);
    ZeroChunks(reinterpret_cast<char*>(&row), std::make_index_sequence<sizeof(btSolverConstraint) / 16>());
}

// Asks for the memory of the joints the setup walk comes to soon: each joint some joints ahead (as
// much as a ragdoll's limited ball joint takes, most of a crowd's joints), and the two bodies of a
// nearer one (found through the joint, so it must have arrived first).
[[gnu::always_inline]] inline void PrefetchJoint(btTypedConstraint* const* joints, int count, int i) {
    if (i + 2 * int(kPrefetchAhead) < count)
        Prefetch(joints[i + 2 * kPrefetchAhead], sizeof(btConeTwistConstraint));
    if (i + int(kPrefetchAhead) < count) {
        const btTypedConstraint& ahead = *joints[i + kPrefetchAhead];
        Prefetch(&ahead.getRigidBodyA(), sizeof(btRigidBody));
        Prefetch(&ahead.getRigidBodyB(), sizeof(btRigidBody));
    }
}

}  // namespace

int WarmJointSolver::KnownSlot(const btTypedConstraint& constraint) const {
    const int id = constraint.getUserConstraintId();
    return id >= 0 && id < static_cast<int>(cache_.size()) && cache_[id].owner == &constraint ? id : -1;
}

int WarmJointSolver::SlotOf(btTypedConstraint& constraint) {
    int id = KnownSlot(constraint);
    if (id >= 0)
        return id;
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
    return id;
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

std::span<const float> WarmJointSolver::Impulses(const btTypedConstraint& constraint) const {
    const int id = KnownSlot(constraint);
    if (id < 0)
        return {};
    const Rows& rows = cache_[id];
    return {rows.impulse, static_cast<std::size_t>(std::min(rows.count, kMaxRows))};
}

btVector3 WarmJointSolver::DirectionOf(const btSolverConstraint& row) {
    const btVector3& axis =
        row.m_contactNormal1.length2() > 0 ? row.m_contactNormal1 : row.m_relpos1CrossNormal;
    const btScalar length = axis.length();
    return length > 0 ? axis / length : btVector3(0, 0, 0);
}

void WarmJointSolver::WarmStart(const Rows& rows, int firstRow, int rowCount, float factor) {
    for (int r = 0; r < rowCount; ++r) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[firstRow + r];
        const float same = std::max(float(DirectionOf(row).dot(rows.direction[r])), 0.0f);
        if (same == 0)
            continue;
        float impulse =
            std::clamp(rows.impulse[r] * factor * same, float(row.m_lowerLimit), float(row.m_upperLimit));
        row.m_appliedImpulse = impulse;
        btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA,
                               impulse);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB,
                               impulse);
    }
}

// Resets the joint's applied impulse and feedback and counts its rows (none when disabled).
void WarmJointSolver::CountRows(btTypedConstraint& constraint, btTypedConstraint::btConstraintInfo1& info1) {
    constraint.buildJacobian();
    constraint.internalSetAppliedImpulse(0.0f);
    if (btJointFeedback* feedback = constraint.getJointFeedback()) {
        feedback->m_appliedForceBodyA.setZero();
        feedback->m_appliedTorqueBodyA.setZero();
        feedback->m_appliedForceBodyB.setZero();
        feedback->m_appliedTorqueBodyB.setZero();
    }
    if (constraint.isEnabled()) {
        constraint.getInfo1(&info1);
    } else {
        info1.m_numConstraintRows = 0;
        info1.nub = 0;
    }
}

// Makes room for `count` joint rows, their contents not yet set.
void WarmJointSolver::ReserveRows(int count) {
    btConstraintArray& pool = m_tmpSolverNonContactConstraintPool;
    // Grows geometrically (once, in the first solves), as the total changes from step to step.
    if (count > pool.capacity())
        pool.reserve(2 * count);
    pool.resizeNoInitialize(count);
}

// Sets up the rows of joint `index`, counted and placed, with at least one row.
void WarmJointSolver::ConvertJoint(btTypedConstraint& constraint, int index,
                                   const btContactSolverInfo& infoGlobal) {
    const int count = m_tmpConstraintSizesPool[index].m_numConstraintRows;
    btSolverConstraint* rows = &m_tmpSolverNonContactConstraintPool[firstRow_[index]];
    const int bodyA = bodyA_[index], bodyB = bodyB_[index];
    for (int r = 0; r < count; ++r) ClearRow(rows[r], bodyA, bodyB, iterations_[index]);
    FillRows(constraint, rows, infoGlobal);
    for (int r = 0; r < count; ++r)
        FinishRow(constraint, m_tmpSolverBodyPool[bodyA], m_tmpSolverBodyPool[bodyB], infoGlobal.m_damping,
                  rows[r]);
}

// A row with no jacobian, no error and no impulse, unbounded, between the two solver bodies.
void WarmJointSolver::ClearRow(btSolverConstraint& row, int bodyA, int bodyB, int iterations) {
    ZeroRow(row);
    row.m_lowerLimit = -SIMD_INFINITY;
    row.m_upperLimit = SIMD_INFINITY;
    row.m_solverBodyIdA = bodyA;
    row.m_solverBodyIdB = bodyB;
    row.m_overrideNumSolverIterations = iterations;
}

// Lets the joint fill its jacobians, errors, limits and mixing into the cleared rows.
void WarmJointSolver::FillRows(btTypedConstraint& constraint, btSolverConstraint* rows,
                               const btContactSolverInfo& infoGlobal) {
    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / infoGlobal.m_timeStep;
    info2.erp = infoGlobal.m_erp;
    info2.m_J1linearAxis = rows->m_contactNormal1;
    info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
    info2.m_J2linearAxis = rows->m_contactNormal2;
    info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
    static_assert(sizeof(btSolverConstraint) % sizeof(btScalar) == 0);
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &rows->m_rhs;
    // As in Bullet, only the first row starts from the global mixing.
    rows->m_cfm = infoGlobal.m_globalCfm;
    info2.m_damping = infoGlobal.m_damping;
    info2.cfm = &rows->m_cfm;
    info2.m_lowerLimit = &rows->m_lowerLimit;
    info2.m_upperLimit = &rows->m_upperLimit;
    info2.m_numIterations = infoGlobal.m_numIterations;
    constraint.getInfo2(&info2);
}

// Bounds the row by the joint's breaking impulse and works out its effective mass and its target
// (the joint's error plus the damped relative velocity along the row).
void WarmJointSolver::FinishRow(btTypedConstraint& constraint, const btSolverBody& solverA,
                                const btSolverBody& solverB, btScalar damping, btSolverConstraint& row) {
    const btRigidBody& a = constraint.getRigidBodyA();
    const btRigidBody& b = constraint.getRigidBodyB();
    const btScalar breaking = constraint.getBreakingImpulseThreshold();
    if (row.m_upperLimit >= breaking)
        row.m_upperLimit = breaking;
    if (row.m_lowerLimit <= -breaking)
        row.m_lowerLimit = -breaking;
    row.m_originalContactPoint = &constraint;
    row.m_angularComponentA = a.getInvInertiaTensorWorld() * row.m_relpos1CrossNormal * a.getAngularFactor();
    row.m_angularComponentB = b.getInvInertiaTensorWorld() * row.m_relpos2CrossNormal * b.getAngularFactor();

    const btVector3 linearA = row.m_contactNormal1 * a.getInvMass();
    const btVector3 angularA = a.getInvInertiaTensorWorld() * row.m_relpos1CrossNormal;
    const btVector3 linearB = row.m_contactNormal2 * b.getInvMass();
    const btVector3 angularB = b.getInvInertiaTensorWorld() * row.m_relpos2CrossNormal;
    btScalar sum = linearA.dot(row.m_contactNormal1);
    sum += angularA.dot(row.m_relpos1CrossNormal);
    sum += linearB.dot(row.m_contactNormal2);
    sum += angularB.dot(row.m_relpos2CrossNormal);
    row.m_jacDiagABInv = btFabs(sum) > SIMD_EPSILON ? btScalar(1.f) / sum : btScalar(0.f);

    // The expressions below keep Bullet's exact order of operations, zero terms included.
    const btVector3 zero(0, 0, 0);
    const btVector3 forceA = solverA.m_originalBody ? solverA.m_externalForceImpulse : zero;
    const btVector3 torqueA = solverA.m_originalBody ? solverA.m_externalTorqueImpulse : zero;
    const btVector3 forceB = solverB.m_originalBody ? solverB.m_externalForceImpulse : zero;
    const btVector3 torqueB = solverB.m_originalBody ? solverB.m_externalTorqueImpulse : zero;
    const btScalar velocityA = row.m_contactNormal1.dot(a.getLinearVelocity() + forceA) +
                               row.m_relpos1CrossNormal.dot(a.getAngularVelocity() + torqueA);
    const btScalar velocityB = row.m_contactNormal2.dot(b.getLinearVelocity() + forceB) +
                               row.m_relpos2CrossNormal.dot(b.getAngularVelocity() + torqueB);
    const btScalar relativeVelocity = velocityA + velocityB;
    const btScalar restitution = 0.f;
    const btScalar positionalError = row.m_rhs;  // the joint's error, from getInfo2
    const btScalar velocityError = restitution - relativeVelocity * damping;
    const btScalar penetrationImpulse = positionalError * row.m_jacDiagABInv;
    const btScalar velocityImpulse = velocityError * row.m_jacDiagABInv;
    row.m_rhs = penetrationImpulse + velocityImpulse;
    row.m_appliedImpulse = 0.f;
}

// Bullet's body setup gives the bodies solver bodies in their order, made on first use; when every
// body is dynamic (not static or kinematic), body i gets solver body i, so each can be made on its
// own, on the pool, with its gyroscopic impulses added as Bullet adds them, in its order. A solve
// with other bodies takes Bullet's setup and then adds the impulses on the pool.
void WarmJointSolver::convertBodies(btCollisionObject** bodies, int numBodies,
                                    const btContactSolverInfo& infoGlobal) {
    bool allDynamic = true;
    for (int i = 0; i < numBodies && allDynamic; ++i)
        allDynamic = btRigidBody::upcast(bodies[i]) && !bodies[i]->isStaticOrKinematicObject();
    if (!allDynamic) {
        ConvertBodiesInOrder(bodies, numBodies, infoGlobal);
        return;
    }
    m_tmpSolverBodyPool.reserve(numBodies + 1);
    m_tmpSolverBodyPool.resizeNoInitialize(numBodies);
    ForChunks(numBodies, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            bodies[i]->setCompanionId(i);
            initSolverBody(&m_tmpSolverBodyPool[i], bodies[i], infoGlobal.m_timeStep);
            AddGyroscopicImpulse(*btRigidBody::upcast(bodies[i]), GyroscopicFlags(*bodies[i]), infoGlobal);
        }
    });
}

int WarmJointSolver::GyroscopicFlags(const btCollisionObject& object) {
    constexpr int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT |
                               BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                               BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body ? body->getFlags() & gyroscopic : 0;
}

// As Bullet's body setup adds them, in its order.
void WarmJointSolver::AddGyroscopicImpulse(btRigidBody& body, int flags,
                                           const btContactSolverInfo& infoGlobal) {
    if (!flags || !body.getInvMass())
        return;
    const btScalar step = infoGlobal.m_timeStep;
    btVector3& torque = m_tmpSolverBodyPool[body.getCompanionId()].m_externalTorqueImpulse;
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
        torque -= body.computeGyroscopicForceExplicit(infoGlobal.m_maxGyroscopicForce) *
                  body.getInvInertiaTensorWorld() * step;
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
        torque += body.computeGyroscopicImpulseImplicit_World(step);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
        torque += body.computeGyroscopicImpulseImplicit_Body(step);
}

// Bullet's body setup with the gyroscopic impulses left out, then those added on the pool.
void WarmJointSolver::ConvertBodiesInOrder(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& infoGlobal) {
    gyroscopicFlags_.resize(static_cast<std::size_t>(numBodies));
    for (int i = 0; i < numBodies; ++i) {
        gyroscopicFlags_[i] = GyroscopicFlags(*bodies[i]);
        if (gyroscopicFlags_[i]) {
            btRigidBody* body = btRigidBody::upcast(bodies[i]);
            body->setFlags(body->getFlags() & ~gyroscopicFlags_[i]);
        }
    }
    btSequentialImpulseConstraintSolver::convertBodies(bodies, numBodies, infoGlobal);
    ForChunks(numBodies, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int flags = gyroscopicFlags_[i];
            if (!flags)
                continue;
            btRigidBody& body = *btRigidBody::upcast(bodies[i]);
            body.setFlags(body.getFlags() | flags);
            AddGyroscopicImpulse(body, flags, infoGlobal);
        }
    });
}

// Bullet's contact setup, asking for the memory of the manifolds it comes to soon.
void WarmJointSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds,
                                      const btContactSolverInfo& infoGlobal) {
    for (int i = 0; i < numManifolds; ++i) {
        PrefetchManifolds(manifolds, numManifolds, i);
        convertContact(manifolds[i], infoGlobal);
    }
    contactsShared_ = pool_ && contactSweep_.Schedule(ContactPools(), infoGlobal, pool_->Threads());
}

ContactSweep::Pools WarmJointSolver::ContactPools() {
    return {m_tmpSolverBodyPool, m_tmpSolverContactConstraintPool, m_tmpSolverContactFrictionConstraintPool,
            m_tmpSolverContactRollingFrictionConstraintPool};
}

template <class Body>
void WarmJointSolver::ForChunks(int count, Body body) {
    if (!pool_) {
        body(0, count);
        return;
    }
    pool_->For(count, kSetupGrain, body);
}

// Gives each counted joint its first row, its solver bodies (made on first use, in joint order)
// and its slot in the cache; returns the number of rows. What needs no new solver body or slot is
// found on the pool (a body's solver body is its companion id once made, and -1 before); the rest
// follows in joint order.
int WarmJointSolver::PlaceJoints(btTypedConstraint** constraints, int numConstraints,
                                 const btContactSolverInfo& infoGlobal) {
    ForChunks(numConstraints, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const btTypedConstraint& constraint = *constraints[i];
            if (m_tmpConstraintSizesPool[i].m_numConstraintRows > 0) {
                bodyA_[i] = constraint.getRigidBodyA().getCompanionId();
                bodyB_[i] = constraint.getRigidBodyB().getCompanionId();
                iterations_[i] = constraint.getOverrideNumSolverIterations() > 0
                                     ? constraint.getOverrideNumSolverIterations()
                                     : infoGlobal.m_numIterations;
            }
            slot_[i] = KnownSlot(constraint);
            if (slot_[i] >= 0)
                cache_[slot_[i]].used = true;
        }
    });
    int row = 0;
    for (int i = 0; i < numConstraints; ++i) {
        btTypedConstraint& constraint = *constraints[i];
        const int count = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        firstRow_[i] = row;
        if (count > 0) {
            if (bodyA_[i] < 0)
                bodyA_[i] = getOrInitSolverBody(constraint.getRigidBodyA(), infoGlobal.m_timeStep);
            if (bodyB_[i] < 0)
                bodyB_[i] = getOrInitSolverBody(constraint.getRigidBodyB(), infoGlobal.m_timeStep);
            m_maxOverrideNumSolverIterations = std::max(m_maxOverrideNumSolverIterations, iterations_[i]);
        }
        if (slot_[i] < 0) {
            slot_[i] = SlotOf(constraint);
            cache_[slot_[i]].used = true;
        }
        row += count;
    }
    return row;
}

void WarmJointSolver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                                    const btContactSolverInfo& infoGlobal) {
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    numConstraints_ = numConstraints;
    for (std::vector<int>* perJoint : {&firstRow_, &slot_, &iterations_, &bodyA_, &bodyB_})
        perJoint->resize(static_cast<std::size_t>(numConstraints));
    ForChunks(numConstraints, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            PrefetchJoint(constraints + begin, end - begin, i - begin);
            CountRows(*constraints[i], m_tmpConstraintSizesPool[i]);
        }
    });
    ReserveRows(PlaceJoints(constraints, numConstraints, infoGlobal));
    ForChunks(numConstraints, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            PrefetchJoint(constraints + begin, end - begin, i - begin);
            if (m_tmpConstraintSizesPool[i].m_numConstraintRows > 0)
                ConvertJoint(*constraints[i], i, infoGlobal);
        }
    });
    ScheduleJoints();
    WarmStartJoints(infoGlobal.m_warmstartingFactor);
}

// The joint rows first, then the contacts: on the pool by a ContactSweep when the solve has enough
// of them, else by Bullet's own loop, which is shown an empty joint row pool so that it does not
// sweep the joint rows again: the pool is shrunk to nothing and grown back, which keeps its
// storage and rows as they are. Bullet sweeps contacts in the first m_numIterations iterations.
btScalar WarmJointSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** /*constraints*/, int /*numConstraints*/,
                                               const btContactSolverInfo& infoGlobal,
                                               btIDebugDraw* debugDrawer) {
    const btScalar joints = SolveJointRows(iteration);
    if (contactsShared_ && iteration < infoGlobal.m_numIterations)
        return std::max(joints,
                        contactSweep_.Sweep(ContactPools(), *pool_, m_resolveSingleConstraintRowLowerLimit,
                                            m_resolveSingleConstraintRowGeneric));
    const int jointRows = m_tmpSolverNonContactConstraintPool.size();
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    const btScalar contacts = btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, nullptr, 0, infoGlobal, debugDrawer);
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(jointRows);
    return std::max(joints, contacts);
}

// Schedules the joints with rows by their solver bodies; the fixed body, which no row changes,
// joins nothing.
void WarmJointSolver::ScheduleJoints() {
    solvedJoints_.clear();
    for (int i = 0; i < numConstraints_; ++i)
        if (m_tmpConstraintSizesPool[i].m_numConstraintRows > 0)
            solvedJoints_.push_back(i);
    const auto changed = [this](int body) { return m_tmpSolverBodyPool[body].m_originalBody ? body : -1; };
    solvedBodies_.clear();
    for (int joint : solvedJoints_) solvedBodies_.push_back({changed(bodyA_[joint]), changed(bodyB_[joint])});
    if (solvedBodies_ != scheduledBodies_) {
        schedule_.Build(m_tmpSolverBodyPool.size(), static_cast<int>(solvedBodies_.size()),
                        [&](int k) { return solvedBodies_[k]; });
        scheduledBodies_.swap(solvedBodies_);
    }
    active_.resize(static_cast<std::size_t>(schedule_.ItemCount()));
    activeCount_.resize(static_cast<std::size_t>(schedule_.Groups()));
    groupResidual_.assign(static_cast<std::size_t>(schedule_.Groups()), 0);
    groupRows_.resize(static_cast<std::size_t>(schedule_.Groups()));
    phaseRows_.assign(static_cast<std::size_t>(schedule_.Phases()), 0);
    for (int phase = 0; phase < schedule_.Phases(); ++phase)
        for (int g = schedule_.FirstGroup(phase); g < schedule_.EndGroup(phase); ++g) {
            int at = schedule_.ItemsStart(g);
            for (int item : schedule_.Items(g)) {
                const int joint = solvedJoints_[item];
                const int rows = m_tmpConstraintSizesPool[joint].m_numConstraintRows;
                active_[at++] = {joint, firstRow_[joint], rows, iterations_[joint]};
                phaseRows_[phase] += rows;
            }
            activeCount_[g] = static_cast<int>(schedule_.Items(g).size());
        }
}

// Runs sweep(group) for every group of every phase that has rows still iterating, phase by phase,
// the groups of a phase on the pool when they are enough to share.
template <class Sweep>
void WarmJointSolver::ForGroups(Sweep sweep) {
    for (int phase = 0; phase < schedule_.Phases(); ++phase) {
        if (phaseRows_[phase] == 0)
            continue;
        SweepPhase(schedule_, phase, phaseRows_[phase], pool_, sweep);
        phaseRows_[phase] = 0;
        for (int g = schedule_.FirstGroup(phase); g < schedule_.EndGroup(phase); ++g)
            phaseRows_[phase] += groupRows_[g];
    }
}

// Warm-starts the joints that kept their row count, group by group as the sweeps go: the impulses
// add to each body's velocity in joint order.
void WarmJointSolver::WarmStartJoints(float factor) {
    ForGroups([&](int group) {
        int rows = 0;
        for (int j = 0; j < activeCount_[group]; ++j) {
            const int joint = active_[schedule_.ItemsStart(group) + j].joint;
            const int count = m_tmpConstraintSizesPool[joint].m_numConstraintRows;
            const Rows& cached = cache_[slot_[joint]];
            if (count == cached.count && count <= kMaxRows)
                WarmStart(cached, firstRow_[joint], count, factor);
            rows += count;
        }
        groupRows_[group] = rows;
    });
}

// A row takes part in the first m_overrideNumSolverIterations iterations of a solve, in the solve's
// row order (the joints' order: rows are never shuffled). Each group keeps its joints still taking
// part in a short list that drops each joint once its iterations are done, so the iterations that
// only the hand links go on with visit those rows alone instead of every ragdoll row (a sweep of
// megabytes in a large crowd).
btScalar WarmJointSolver::SolveJointRows(int iteration) {
    ForGroups([&](int group) { groupResidual_[group] = SweepGroup(group, iteration); });
    btScalar residual = 0;
    for (btScalar groupResidual : groupResidual_) residual = std::max(residual, groupResidual);
    return residual;
}

// Bullet's row solve (resolveSingleConstraintRowGeneric calls it) is called directly, with the row
// and body pools' storage read once.
btScalar WarmJointSolver::SweepGroup(int group, int iteration) {
    ActiveJoint* joints = active_.data() + schedule_.ItemsStart(group);
    const btSingleConstraintRowSolver solve = m_resolveSingleConstraintRowGeneric;
    const btSolverConstraint* pool = &m_tmpSolverNonContactConstraintPool[0];
    btSolverBody* bodies = &m_tmpSolverBodyPool[0];
    btScalar residual = 0;
    int kept = 0, rows = 0;
    const int active = activeCount_[group];
    for (int j = 0; j < active; ++j) {
        const ActiveJoint joint = joints[j];
        if (iteration >= joint.iterations)
            continue;
        for (const btSolverConstraint* row = pool + joint.firstRow; row < pool + joint.firstRow + joint.rows;
             ++row) {
            const btScalar change = solve(bodies[row->m_solverBodyIdA], bodies[row->m_solverBodyIdB], *row);
            residual = std::max(residual, change * change);
        }
        joints[kept++] = joint;
        rows += joint.rows;
    }
    activeCount_[group] = kept;
    groupRows_[group] = rows;
    return residual;
}

// Bullet's finish, on the pool: each joint's rows (cached, then written back as Bullet does, the
// joint's rows together, since they all write to the joint), each contact row and each body on its
// own.
btScalar WarmJointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** /*bodies*/, int /*numBodies*/,
                                                        const btContactSolverInfo& infoGlobal) {
    ForChunks(numConstraints_, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            Rows& rows = cache_[slot_[i]];
            const int count = m_tmpConstraintSizesPool[i].m_numConstraintRows;
            rows.count = count;
            for (int r = 0; r < std::min(count, kMaxRows); ++r) {
                const btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[firstRow_[i] + r];
                rows.impulse[r] = row.m_appliedImpulse;
                rows.direction[r] = DirectionOf(row);
            }
            writeBackJoints(firstRow_[i], firstRow_[i] + count, infoGlobal);
        }
    });
    numConstraints_ = 0;
    if (infoGlobal.m_solverMode & SOLVER_USE_WARMSTARTING)
        ForChunks(m_tmpSolverContactConstraintPool.size(),
                  [&](int begin, int end) { writeBackContacts(begin, end, infoGlobal); });
    ForChunks(m_tmpSolverBodyPool.size(),
              [&](int begin, int end) { writeBackBodies(begin, end, infoGlobal); });
    m_tmpSolverContactConstraintPool.resizeNoInitialize(0);
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    m_tmpSolverContactFrictionConstraintPool.resizeNoInitialize(0);
    m_tmpSolverContactRollingFrictionConstraintPool.resizeNoInitialize(0);
    m_tmpSolverBodyPool.resizeNoInitialize(0);
    return 0.f;
}

}  // namespace cf::bullet
