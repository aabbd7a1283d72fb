#include "platform/physics/bullet/SubstepWorld.h"

#include <algorithm>
#include <cstdint>

#include "platform/physics/bullet/GridBroadphase.h"
#include "platform/physics/bullet/Prefetch.h"
#include "platform/physics/bullet/SegmentBound.h"

namespace cf::bullet {
namespace {

// Contact points are kept up to a small distance apart; bounds further apart than this hold none.
constexpr btScalar kNearMargin = 0.05f;

// How much further apart than a pair's contact-breaking distance two holding capsules must lie for
// the narrowphase to pass the pair by: room for rounding in the capsules' distance and the contact
// tests'.
constexpr btScalar kEmptySlack = 0.001f;

// The narrowphase over the pair cache, pair by pair as Bullet's dispatcher runs it, except for a pair
// of round shapes whose manifold the last narrowphase left without a point: while the shapes'
// holding capsules lie further apart than the manifold keeps points at, the pair is not tested.
// Any two points of the shapes lie at least as far apart as the capsules, and only the narrowphase
// adds points, so the test would find none and leave the manifold as it is; skipping it spares
// reading the pair's algorithm and manifold, which a pile holds thousands of, scattered in memory.
//
// Pairs whose bounds lie further apart than any contact point can skip the narrowphase too; their
// manifolds are emptied, as the narrowphase would have done.
//
// What the pass keeps of a pair of round shapes lies in the pair's internal value, which Bullet's
// pair cache and dispatcher leave alone: the address of its algorithm's one manifold, with the
// lowest bit set when the last narrowphase left that manifold without a point. It is 0 for a pair
// not yet tested or of other shapes. An algorithm keeps its manifold for its life, and only the
// narrowphase makes an algorithm for a pair that has none (the pair cache may drop one), so the
// address holds while the pair keeps its algorithm.
//
// The pass runs over the pairs in the cache's order and asks for the memory of the pairs it comes to
// soon: a pair's proxies, algorithm and manifold some pairs ahead, and for a nearer pair (found
// through its proxies, so they must have arrived) its objects, or the holding capsules of a pair
// that is likely to be skipped.
class NearPass {
public:
    NearPass(btCollisionDispatcher& dispatcher, const btDispatcherInfo& info, const GridBroadphase* grid)
        : dispatcher_(dispatcher),
          info_(info),
          grid_(grid),
          relativeThreshold_(dispatcher.getDispatcherFlags() &
                             btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) {}

    // Tests the pairs begin..end-1 for which take(i) holds, in order.
    template <class Take>
    void Run(btBroadphasePairArray& pairs, int begin, int end, Take take) {
        for (int i = begin; i < end; ++i) {
            if (!take(i))
                continue;
            PrefetchAhead(pairs, i, end);
            Test(pairs[i]);
        }
    }

    // Whether the pair can be tested at once with other such pairs: it has its algorithm, for two
    // convex shapes, whose one manifold exists (made at the algorithm's first test). Its test then
    // makes and drops no algorithm or manifold, and touches only the pair and its manifold.
    static bool Ready(const btBroadphasePair& pair) {
        if (!pair.m_algorithm)
            return false;
        if (Mark(pair))
            return true;  // two round shapes, tested before
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        return a->getCollisionShape()->isConvex() && b->getCollisionShape()->isConvex();
    }

private:
    static std::uintptr_t Mark(const btBroadphasePair& pair) {
        return reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1);
    }
    static bool MarkedEmpty(const btBroadphasePair& pair) { return Mark(pair) & 1; }
    static btPersistentManifold* MarkedManifold(const btBroadphasePair& pair) {
        return reinterpret_cast<btPersistentManifold*>(Mark(pair) & ~std::uintptr_t(1));
    }

    void PrefetchAhead(const btBroadphasePairArray& pairs, int i, int end) {
        const int far = i + 2 * kAhead, near = i + kAhead;
        if (far < end) {
            const btBroadphasePair& pair = pairs[far];
            Prefetch(pair.m_pProxy0, sizeof(btBroadphaseProxy));
            Prefetch(pair.m_pProxy1, sizeof(btBroadphaseProxy));
            if (!MarkedEmpty(pair)) {
                if (pair.m_algorithm)
                    Prefetch(pair.m_algorithm, kAlgorithmBytes);
                if (btPersistentManifold* manifold = MarkedManifold(pair))
                    Prefetch(manifold, sizeof(btPersistentManifold));
            }
        }
        if (near < end) {
            const btBroadphasePair& pair = pairs[near];
            if (MarkedEmpty(pair) && grid_) {
                grid_->PrefetchRoundBound(*pair.m_pProxy0);
                grid_->PrefetchRoundBound(*pair.m_pProxy1);
            } else {
                Prefetch(pair.m_pProxy0->m_clientObject, sizeof(btCollisionObject));
                Prefetch(pair.m_pProxy1->m_clientObject, sizeof(btCollisionObject));
            }
        }
    }

    void Test(btBroadphasePair& pair) {
        const bool hadAlgorithm = pair.m_algorithm;
        if (hadAlgorithm && MarkedEmpty(pair) && StaysEmpty(pair))
            return;
        Collide(pair);
        btPersistentManifold* manifold = !pair.m_algorithm            ? nullptr
                                         : hadAlgorithm && Mark(pair) ? MarkedManifold(pair)
                                                                      : OnlyManifold(pair);
        pair.m_internalInfo1 = reinterpret_cast<void*>(
            manifold ? reinterpret_cast<std::uintptr_t>(manifold) | (manifold->getNumContacts() == 0) : 0);
    }

    // Whether the pair's holding capsules lie further apart than its manifold can keep points at
    // (and some more, for rounding).
    bool StaysEmpty(const btBroadphasePair& pair) const {
        if (!grid_)
            return false;
        const SegmentBound* p = grid_->RoundBoundOf(*pair.m_pProxy0);
        const SegmentBound* q = grid_->RoundBoundOf(*pair.m_pProxy1);
        if (!p || !q)
            return false;
        const btScalar keep = relativeThreshold_ ? ContactKeepDistance(*p, *q) : gContactBreakingThreshold;
        return !WithinGap(*p, *q, keep + kEmptySlack);
    }

    void Collide(btBroadphasePair& pair) {
        const btBroadphaseProxy* a = pair.m_pProxy0;
        const btBroadphaseProxy* b = pair.m_pProxy1;
        const btVector3 margin(kNearMargin, kNearMargin, kNearMargin);
        if (TestAabbAgainstAabb2(a->m_aabbMin - margin, a->m_aabbMax + margin, b->m_aabbMin, b->m_aabbMax)) {
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher_, info_);
            return;
        }
        if (!pair.m_algorithm)
            return;
        manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds_);
        for (int i = 0; i < manifolds_.size(); ++i) manifolds_[i]->clearManifold();
    }

    // The one manifold of a pair of round shapes, or null for other pairs.
    btPersistentManifold* OnlyManifold(const btBroadphasePair& pair) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!IsRound(*a->getCollisionShape()) || !IsRound(*b->getCollisionShape()))
            return nullptr;
        manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds_);
        return manifolds_.size() == 1 ? manifolds_[0] : nullptr;
    }

    // Pairs are few and quick to test, so the pass asks further ahead than other passes.
    static constexpr int kAhead = 2 * int(kPrefetchAhead);
    // About as much as an algorithm for two convex shapes takes.
    static constexpr std::size_t kAlgorithmBytes = 128;

    btCollisionDispatcher& dispatcher_;
    const btDispatcherInfo& info_;
    const GridBroadphase* grid_;
    const bool relativeThreshold_;
    btManifoldArray manifolds_;
};

// Bodies and manifolds per chunk of a pass: enough work to outweigh handing a chunk over.
constexpr int kBodyGrain = 64;
constexpr int kManifoldGrain = 64;
constexpr int kPairGrain = 128;

// A dynamic body that sleeps: it keeps its place, and nothing of it is solved.
bool Sleeping(const btCollisionObject* object) {
    return !object->isStaticOrKinematicObject() && !object->isActive();
}
// Neither asleep nor moved by its owner.
bool Moving(const btRigidBody& body) {
    return !body.isStaticOrKinematicObject() && body.isActive();
}

}  // namespace

SubstepWorld::SubstepWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           WarmJointSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
      solver_(solver),
      pool_(std::make_unique<WorkerPool>(1)),
      grid_(dynamic_cast<const GridBroadphase*>(broadphase)) {
    // Bounds of static and other inactive objects are updated by whoever moves them.
    setForceUpdateAllAabbs(false);
    UsePool();
}

SubstepWorld::~SubstepWorld() = default;

void SubstepWorld::SetThreads(int threads) {
    threads = std::max(threads, 1);
    if (threads == pool_->Threads())
        return;
    pool_ = std::make_unique<WorkerPool>(threads);
    UsePool();
}

void SubstepWorld::UsePool() {
    solver_->SetPool(pool_.get());
    if (auto* grid = dynamic_cast<GridBroadphase*>(getBroadphase()))
        grid->SetPool(pool_.get());
}

template <class Body>
void SubstepWorld::ForBodies(Body body) {
    btRigidBody** bodies = m_nonStaticRigidBodies.size() ? &m_nonStaticRigidBodies[0] : nullptr;
    pool_->For(m_nonStaticRigidBodies.size(), kBodyGrain, [&](int begin, int end) {
        for (int b = begin; b < end; ++b) body(*bodies[b]);
    });
}

void SubstepWorld::Step(float step, int substeps, StepListener* listener) {
    Collide(step);
    if (listener)
        listener->AfterCollision(touching_);
    ListSolved();
    const float length = step / static_cast<float>(substeps);
    m_solverInfo.m_timeStep = length;
    for (int i = 0; i < substeps; ++i) {
        PrepareSubstep();
        if (listener)
            listener->BeforeSubstep();
        ForBodies([&](btRigidBody& body) {
            if (Moving(body))
                body.applyDamping(length);
        });
        if (i > 0)
            RefreshContacts();
        solver_->solveGroup(solverBodies_.size() ? &solverBodies_[0] : nullptr, solverBodies_.size(),
                            manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                            constraints_.size() ? &constraints_[0] : nullptr, constraints_.size(),
                            m_solverInfo, m_debugDrawer, m_dispatcher1);
        integrateTransforms(length);
    }
    ForBodies([](btRigidBody& body) { body.clearForces(); });
    solver_->ReleaseUnused();
}

// The forces of the last substep cleared and gravity applied, as Bullet's clearForces and
// applyGravity do.
void SubstepWorld::PrepareSubstep() {
    ForBodies([](btRigidBody& body) {
        body.clearForces();
        if (body.isActive())
            body.applyGravity();
    });
}

// Bullet's integration, body by body in chunks. Nothing here sets a motion threshold for continuous
// collision detection, so no body's integration reaches beyond the body itself.
void SubstepWorld::integrateTransforms(btScalar timeStep) {
    btRigidBody** bodies = m_nonStaticRigidBodies.size() ? &m_nonStaticRigidBodies[0] : nullptr;
    pool_->For(m_nonStaticRigidBodies.size(), kBodyGrain, [&](int begin, int end) {
        integrateTransformsInternal(bodies + begin, end - begin, timeStep);
    });
}

// Sweeps the bounds of each awake body that is not round over the step, finds the pairs and their
// contact points, and lists the manifolds that have any. A round body's bounds are where it stands
// now (its sweep is to where it stands): the broadphase pairs round shapes by their holding capsules
// where they stand, so a sweep would only cost the prediction and pass pairs that lie apart on to
// the narrowphase.
void SubstepWorld::Collide(float step) {
    ForBodies([&](btRigidBody& body) {
        if (!Moving(body))
            return;
        if (IsRound(*body.getCollisionShape()))
            body.setInterpolationWorldTransform(body.getWorldTransform());
        else
            body.predictIntegratedTransform(step, body.getInterpolationWorldTransform());
    });
    m_dispatchInfo.m_timeStep = step;
    m_dispatchInfo.m_stepCount++;
    updateAabbs();
    computeOverlappingPairs();
    Narrowphase();

    touching_.resize(0);
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        if (m->getNumContacts() > 0)
            touching_.push_back(m);
    }
}

// The pairs that are ready (NearPass::Ready) on the pool, then the others in order on the calling
// thread: only those make algorithms and manifolds, in the order of the pairs as before, and every
// pair's test reads and writes nothing of another's, so the result is that of one pass in order.
void SubstepWorld::Narrowphase() {
    btBroadphasePairArray& pairs =
        m_broadphasePairCache->getOverlappingPairCache()->getOverlappingPairArray();
    auto& dispatcher = *static_cast<btCollisionDispatcher*>(m_dispatcher1);
    const int count = pairs.size();
    tested_.resize(static_cast<std::size_t>(count));
    pool_->For(count, kPairGrain, [&](int begin, int end) {
        NearPass(dispatcher, m_dispatchInfo, grid_).Run(pairs, begin, end, [&](int i) {
            return tested_[i] = NearPass::Ready(pairs[i]);
        });
    });
    NearPass(dispatcher, m_dispatchInfo, grid_).Run(pairs, 0, count, [&](int i) { return !tested_[i]; });
}

// Bullet's update of the bounds of active objects, object by object on the pool when the broadphase
// is a GridBroadphase, whose setAabb only stores the bounds in the object's own proxy.
void SubstepWorld::updateAabbs() {
    if (!grid_) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    btCollisionObject** objects = m_collisionObjects.size() ? &m_collisionObjects[0] : nullptr;
    pool_->For(m_collisionObjects.size(), kBodyGrain, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            if (m_forceUpdateAllAabbs || objects[i]->isActive())
                updateSingleAabb(objects[i]);
    });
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
    btPersistentManifold** manifolds = manifolds_.size() ? &manifolds_[0] : nullptr;
    pool_->For(manifolds_.size(), kManifoldGrain, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            PrefetchManifolds(manifolds + begin, end - begin, i - begin);
            btPersistentManifold* m = manifolds[i];
            m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
        }
    });
}

}  // namespace cf::bullet
