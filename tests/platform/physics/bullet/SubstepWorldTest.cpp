// The substepped world's collision pass: whatever pairs it leaves untested, every pair whose shapes
// lie within contact distance after the pass has contact points, however the pair came there.

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/bullet/GridBroadphase.h"
#include "platform/physics/bullet/SegmentBound.h"
#include "platform/physics/bullet/SubstepWorld.h"
#include "platform/physics/bullet/WarmJointSolver.h"

namespace cf::bullet {
namespace {

using Key = std::pair<const btCollisionObject*, const btCollisionObject*>;

Key KeyOf(const btCollisionObject* a, const btCollisionObject* b) {
    return a < b ? Key{a, b} : Key{b, a};
}

// Whether a fresh contact test of the two objects, with no memory of earlier steps, finds a point
// closer than the distance at which their manifold keeps points.
bool FreshContact(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
    struct Found : btCollisionWorld::ContactResultCallback {
        btScalar within = 0;
        bool any = false;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            any = any || point.getDistance() < within;
            return 0;
        }
    } found;
    found.within = std::min(a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                            b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
    world.contactPairTest(&a, &b, found);
    return found.any;
}

// After each collision pass: every pair of the pair cache that a fresh test finds in contact must have
// a manifold with points. Counts the pairs that came into contact after a pass that left them apart.
class ContactCheck : public StepListener {
public:
    explicit ContactCheck(SubstepWorld& world) : world_(world) {}

    void BeforeSubstep() override {}
    void AfterCollision(const btAlignedObjectArray<btPersistentManifold*>& touching) override {
        std::set<Key> touchingNow;
        for (int i = 0; i < touching.size(); ++i)
            touchingNow.insert(KeyOf(touching[i]->getBody0(), touching[i]->getBody1()));
        btOverlappingPairCache& cache = *world_.getBroadphase()->getOverlappingPairCache();
        std::set<Key> apart;
        for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = cache.getOverlappingPairArray()[i];
            auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!IsRound(*a->getCollisionShape()) || !IsRound(*b->getCollisionShape()))
                continue;  // a box pair's contact test keeps no points short of touching
            const Key key = KeyOf(a, b);
            const bool contact = FreshContact(world_, *a, *b);
            if (contact) {
                EXPECT_TRUE(touchingNow.count(key)) << "a pair in contact has no contact points";
                if (apartBefore_.count(key))
                    ++cameIntoContact;
            } else if (!touchingNow.count(key)) {
                apart.insert(key);
            }
        }
        apartBefore_.swap(apart);
    }

    int cameIntoContact = 0;

private:
    SubstepWorld& world_;
    std::set<Key> apartBefore_;
};

TEST(SubstepWorld, PairsThatComeIntoContactGetContactPoints) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    GridBroadphase broadphase;
    WarmJointSolver solver;
    SubstepWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0, -9.8f, 0});

    // Round shapes of every kind (capsules and cylinders on their three axes) and a box among them,
    // dropped in a heap into a walled pit so that they tumble, settle and rest close together.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    shapes.push_back(std::make_unique<btSphereShape>(0.1f));
    shapes.push_back(std::make_unique<btCapsuleShape>(0.08f, 0.3f));
    shapes.push_back(std::make_unique<btCapsuleShapeX>(0.06f, 0.25f));
    shapes.push_back(std::make_unique<btCapsuleShapeZ>(0.07f, 0.2f));
    shapes.push_back(std::make_unique<btCylinderShape>(btVector3(0.09f, 0.15f, 0.09f)));
    shapes.push_back(std::make_unique<btCylinderShapeX>(btVector3(0.15f, 0.07f, 0.07f)));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)));
    btBoxShape ground(btVector3(2, 0.5f, 2));
    btBoxShape wall(btVector3(0.1f, 1, 0.6f));

    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape& shape, btScalar mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape.calculateLocalInertia(mass, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia));
        bodies.back()->setWorldTransform(pose);
        world.addRigidBody(bodies.back().get());
    };
    add(ground, 0, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    for (int side : {-1, 1}) {
        add(wall, 0, btTransform(btQuaternion::getIdentity(), {0.7f * btScalar(side), 1, 0}));
        add(wall, 0, btTransform(btQuaternion(SIMD_HALF_PI, 0, 0), {0, 1, 0.7f * btScalar(side)}));
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 70; ++i) {
        const btQuaternion turn(unit(random) * SIMD_2_PI, unit(random) * SIMD_PI, unit(random) * SIMD_2_PI);
        const btVector3 at(unit(random) - 0.5f, 0.2f + 0.25f * btScalar(i / 8), unit(random) - 0.5f);
        add(*shapes[std::size_t(i) % shapes.size()], 1, btTransform(turn, at));
    }

    ContactCheck check(world);
    for (int step = 0; step < 150; ++step) {
        world.Step(0.02f, 2, &check);
        if (::testing::Test::HasFailure())
            break;
    }
    // The heap did what it is for: pairs that a pass left apart came into contact later.
    EXPECT_GT(check.cameIntoContact, 100);

    for (auto& body : bodies) world.removeRigidBody(body.get());
}

}  // namespace
}  // namespace cf::bullet
