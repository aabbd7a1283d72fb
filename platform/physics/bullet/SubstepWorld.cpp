#include "platform/physics/bullet/SubstepWorld.h"

#include "platform/physics/bullet/Prefetch.h"
#include "platform/physics/bullet/SegmentBound.h"

namespace cf::bullet {
namespace {

// Contact points are kept up to a small distance apart; bounds further apart than this hold none.
constexpr btScalar kNearMargin = 0.05f;

// The broadphase keeps pairs whose enlarged bounds overlap. Pairs whose actual bounds are further
// apart than any contact point can be skip the narrowphase; their manifolds are emptied, as the
// narrowphase would have done.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const btBroadphaseProxy* a = pair.m_pProxy0;
    const btBroadphaseProxy* b = pair.m_pProxy1;
    const btVector3 margin(kNearMargin, kNearMargin, kNearMargin);
    if (TestAabbAgainstAabb2(a->m_aabbMin - margin, a->m_aabbMax + margin, b->m_aabbMin, b->m_aabbMax)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!pair.m_algorithm)
        return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// A dynamic body that sleeps: it keeps its place, and nothing of it is solved.
bool Sleeping(const btCollisionObject* object) {
    return !object->isStaticOrKinematicObject() && !object->isActive();
}

}  // namespace

SubstepWorld::SubstepWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           WarmJointSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), solver_(solver) {
    // Bounds of static and other inactive objects are updated by whoever moves them.
    setForceUpdateAllAabbs(false);
    dispatcher->setNearCallback(NearCallback);
}

void SubstepWorld::Step(float step, int substeps, StepListener* listener) {
    Collide(step);
    if (listener)
        listener->AfterCollision(touching_);
    ListSolved();
    const float length = step / static_cast<float>(substeps);
    m_solverInfo.m_timeStep = length;
    for (int i = 0; i < substeps; ++i) {
        clearForces();
        applyGravity();
        if (listener)
            listener->BeforeSubstep();
        for (int b = 0; b < m_nonStaticRigidBodies.size(); ++b) {
            btRigidBody* body = m_nonStaticRigidBodies[b];
            if (!body->isStaticOrKinematicObject() && body->isActive())
                body->applyDamping(length);
        }
        if (i > 0)
            RefreshContacts();
        solver_->solveGroup(solverBodies_.size() ? &solverBodies_[0] : nullptr, solverBodies_.size(),
                            manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                            constraints_.size() ? &constraints_[0] : nullptr, constraints_.size(),
                            m_solverInfo, m_debugDrawer, m_dispatcher1);
        integrateTransforms(length);
    }
    clearForces();
    solver_->ReleaseUnused();
}

// Sweeps the bounds of each awake body that is not round over the step, finds the pairs and their
// contact points, and lists the manifolds that have any. A round body's bounds are where it stands
// now (its sweep is to where it stands): the broadphase pairs round shapes by their holding capsules
// where they stand, so a sweep would only cost the prediction and pass pairs that lie apart on to
// the narrowphase.
void SubstepWorld::Collide(float step) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive())
            continue;
        if (IsRound(*body->getCollisionShape()))
            body->setInterpolationWorldTransform(body->getWorldTransform());
        else
            body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
    }
    m_dispatchInfo.m_timeStep = step;
    m_dispatchInfo.m_stepCount++;
    performDiscreteCollisionDetection();

    touching_.resize(0);
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        if (m->getNumContacts() > 0)
            touching_.push_back(m);
    }
}

// Lists the bodies, manifolds and constraints that the solver takes: all but the sleeping ones.
void SubstepWorld::ListSolved() {
    solverBodies_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (!Sleeping(m_nonStaticRigidBodies[i]))
            solverBodies_.push_back(m_nonStaticRigidBodies[i]);
    const bool allAwake = solverBodies_.size() == m_nonStaticRigidBodies.size();
    manifolds_.resize(0);
    for (int i = 0; i < touching_.size(); ++i) {
        btPersistentManifold* m = touching_[i];
        if (m_dispatcher1->needsResponse(m->getBody0(), m->getBody1()) &&
            (allAwake || (!Sleeping(m->getBody0()) && !Sleeping(m->getBody1()))))
            manifolds_.push_back(m);
    }
    constraints_.resize(0);
    for (int i = 0; i < m_constraints.size(); ++i) {
        btTypedConstraint* c = m_constraints[i];
        if (allAwake || (!Sleeping(&c->getRigidBodyA()) && !Sleeping(&c->getRigidBodyB())))
            constraints_.push_back(c);
    }
}

void SubstepWorld::RefreshContacts() {
    for (int i = 0; i < manifolds_.size(); ++i) {
        PrefetchManifolds(&manifolds_[0], manifolds_.size(), i);
        btPersistentManifold* m = manifolds_[i];
        m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
    }
}

}  // namespace cf::bullet
