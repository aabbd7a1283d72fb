/*
 * Advances a Bullet world by detecting collisions once per step, then solving and integrating
 * equal substeps against that one set of contacts. Step calls Collide first to fill solverBodies_
 * and manifolds_, which each solve then reads. Both lists hold plain pointers to Bullet's own
 * objects and are rebuilt by the next Collide.
 */
#include "platform/bullet/SubstepWorld.h"

namespace cf::bullet {

SubstepWorld::SubstepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, WarmJointSolver* solver,
                           btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), solver_(solver) {}

void SubstepWorld::Step(float step, int substeps, StepListener* listener) {
    Collide(step);
    if (listener) listener->AfterCollision();
    // A step of 0.02 with 4 substeps gives 0.005 each; the solver must see this length, not the
    // full step.
    const float length = step / substeps;
    m_solverInfo.m_timeStep = length;
    for (int i = 0; i < substeps; ++i) {
        // Forces last one substep: anything added before Step or in AfterCollision is erased here,
        // while forces added in BeforeSubstep reach the solver.
        clearForces();
        applyGravity();
        if (listener) listener->BeforeSubstep(i, substeps, length);
        for (int b = 0; b < m_nonStaticRigidBodies.size(); ++b) {
            btRigidBody* body = m_nonStaticRigidBodies[b];
            if (!body->isStaticOrKinematicObject()) body->applyDamping(length);
        }
        // The first substep uses the points just found by Collide; later ones must follow the
        // bodies that integrateTransforms has moved.
        if (i > 0) RefreshContacts();
        solver_->solveGroup(solverBodies_.size() ? &solverBodies_[0] : nullptr, solverBodies_.size(),
                            manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                            m_constraints.size() ? &m_constraints[0] : nullptr, m_constraints.size(), m_solverInfo,
                            m_debugDrawer, m_dispatcher1);
        // A velocity changed here still affects this substep's motion, because the transforms are
        // integrated next.
        if (listener) listener->AfterSolve();
        integrateTransforms(length);
    }
    clearForces();
    solver_->ReleaseUnused();
}

// Sweeps each body's bounds over the step, finds the pairs and their contact points, and lists the
// bodies and the manifolds that the solver takes.
void SubstepWorld::Collide(float step) {
    // Predicts over the whole step rather than one substep, because the pairs found here serve all
    // substeps.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject())
            body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
    }
    m_dispatchInfo.m_timeStep = step;
    m_dispatchInfo.m_stepCount++;
    performDiscreteCollisionDetection();

    solverBodies_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) solverBodies_.push_back(m_nonStaticRigidBodies[i]);
    manifolds_.resize(0);
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        // A manifold can exist with no points while only the bounds overlap, and pairs without
        // contact response must not push each other.
        if (m->getNumContacts() > 0 && m_dispatcher1->needsResponse(m->getBody0(), m->getBody1()))
            manifolds_.push_back(m);
    }
}

void SubstepWorld::RefreshContacts() {
    for (int i = 0; i < manifolds_.size(); ++i) {
        btPersistentManifold* m = manifolds_[i];
        m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
    }
}

}  // namespace cf::bullet
