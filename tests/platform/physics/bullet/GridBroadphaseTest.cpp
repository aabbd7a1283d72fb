// The grid broadphase: the pairs it hands the pair cache are the pairs of bounds that lie closer
// than the join margin, found anew each pass, kept until they lie the leave margin apart, and gone
// with their proxies.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "platform/physics/bullet/GridBroadphase.h"

namespace cf::bullet {
namespace {

using Pairs = std::set<std::pair<int, int>>;

constexpr int kAll = -1;

Pairs CachedPairs(GridBroadphase& broadphase) {
    Pairs pairs;
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        pairs.insert(std::minmax(p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId));
    }
    return pairs;
}

bool Near(const btBroadphaseProxy& a, const btBroadphaseProxy& b, btScalar margin) {
    const btVector3 grow(margin, margin, margin);
    return TestAabbAgainstAabb2(a.m_aabbMin - grow, a.m_aabbMax + grow, b.m_aabbMin, b.m_aabbMax);
}

Pairs BruteForce(const std::vector<btBroadphaseProxy*>& proxies, btScalar margin) {
    Pairs pairs;
    for (std::size_t i = 0; i < proxies.size(); ++i)
        for (std::size_t j = i + 1; j < proxies.size(); ++j)
            if ((proxies[i]->m_collisionFilterGroup & proxies[j]->m_collisionFilterMask) &&
                (proxies[j]->m_collisionFilterGroup & proxies[i]->m_collisionFilterMask) &&
                Near(*proxies[i], *proxies[j], margin))
                pairs.insert(std::minmax(proxies[i]->m_uniqueId, proxies[j]->m_uniqueId));
    return pairs;
}

btBroadphaseProxy* Add(GridBroadphase& broadphase, btVector3 centre, btVector3 half, int group = 1,
                       int mask = kAll) {
    return broadphase.createProxy(centre - half, centre + half, 0, nullptr, group, mask, nullptr);
}

struct Layout {
    const char* name;
    btVector3 spread;  // the box over which centres are scattered
    btVector3 half;    // the largest half size of a proxy
    bool floor;        // one large proxy under everything
};

TEST(GridBroadphase, FindsThePairsThatBruteForceFinds) {
    const Layout layouts[] = {
        {"a heap", {3, 1, 3}, {0.4f, 0.4f, 0.4f}, true},
        {"a column", {1.6f, 60, 2}, {0.4f, 0.4f, 0.4f}, false},
        {"sizes across cells", {6, 6, 6}, {2.5f, 0.2f, 1.2f}, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        GridBroadphase broadphase;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1);
        std::vector<btBroadphaseProxy*> proxies;
        for (int i = 0; i < 400; ++i) {
            const btVector3 centre(layout.spread.x() * unit(random), layout.spread.y() * unit(random),
                                   layout.spread.z() * unit(random));
            const btVector3 half(layout.half.x() * unit(random), layout.half.y() * unit(random),
                                 layout.half.z() * unit(random));
            // Every fifth proxy is static: statics do not meet each other.
            const bool isStatic = i % 5 == 0;
            proxies.push_back(Add(broadphase, centre, half, isStatic ? 1 : 2, isStatic ? 2 : kAll));
        }
        if (layout.floor)
            proxies.push_back(Add(broadphase, {0, -1, 0}, {100, 1, 100}));
        broadphase.calculateOverlappingPairs(nullptr);
        EXPECT_EQ(CachedPairs(broadphase), BruteForce(proxies, GridBroadphase::kJoinMargin));
    }
}

// The pairs a pass must leave in the cache, given the last pass's: those that lie within the join
// margin, and those kept from before that still lie within the leave margin.
Pairs Followed(const Pairs& before, const std::vector<btBroadphaseProxy*>& proxies) {
    const Pairs leave = BruteForce(proxies, GridBroadphase::kLeaveMargin);
    Pairs pairs = BruteForce(proxies, GridBroadphase::kJoinMargin);
    for (const auto& pair : before)
        if (leave.count(pair))
            pairs.insert(pair);
    return pairs;
}

TEST(GridBroadphase, StillProxiesKeepTheirPairsWhileOthersMovePastThenMove) {
    // A heap at rest on a floor, and a stream of movers sweeping through it. One proxy of the heap
    // lies still for a while, then wakes and drifts off; later the whole heap wakes and shifts.
    GridBroadphase broadphase;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<btBroadphaseProxy*> proxies;
    for (int i = 0; i < 120; ++i) {
        const btVector3 centre(4 * unit(random), unit(random), 2 * unit(random));
        const btVector3 half(0.1f + 0.3f * unit(random), 0.1f + 0.3f * unit(random),
                             0.1f + 0.3f * unit(random));
        proxies.push_back(Add(broadphase, centre, half, 2, kAll));
    }
    const std::size_t heap = proxies.size();
    proxies.push_back(Add(broadphase, {0, -1, 0}, {100, 1, 100}, 1, 2));
    const btVector3 moverHalf(0.3f, 0.3f, 0.3f);
    for (int i = 0; i < 8; ++i)
        proxies.push_back(Add(broadphase, {-2.0f - 0.7f * float(i), 0.5f, 1}, moverHalf, 2, kAll));
    btBroadphaseProxy* sleeper = proxies[17];

    const auto shift = [&](btBroadphaseProxy* proxy, const btVector3& by) {
        broadphase.setAabb(proxy, proxy->m_aabbMin + by, proxy->m_aabbMax + by, nullptr);
    };
    Pairs expected;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        for (std::size_t i = heap + 1; i < proxies.size(); ++i)
            shift(proxies[i], {0.13f, 0.011f * float(i % 3) - 0.01f, 0});
        if (step >= 20)
            shift(sleeper, {0.004f, 0.003f, 0});
        if (step >= 45)
            for (std::size_t i = 0; i < heap; i += 3) shift(proxies[i], {0, 0.01f, 0.005f});
        broadphase.calculateOverlappingPairs(nullptr);
        expected = Followed(expected, proxies);
        ASSERT_EQ(CachedPairs(broadphase), expected);
    }
}

TEST(GridBroadphase, APairJoinsCloseAndLeavesFarther) {
    const btVector3 half(0.5f, 0.5f, 0.5f);
    struct Step {
        float gap;
        bool paired;
    };
    // From apart, closer than the join margin, back out between the margins, then beyond both.
    const float join = GridBroadphase::kJoinMargin, leave = GridBroadphase::kLeaveMargin;
    const float between = 0.5f * (join + leave);
    const Step steps[] = {
        {between, false}, {0.5f * join, true}, {between, true}, {1.5f * leave, false}, {between, false}};
    GridBroadphase broadphase;
    Add(broadphase, {0, 0, 0}, half);
    btBroadphaseProxy* b = Add(broadphase, {1, 0, 0}, half);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.gap);
        const btVector3 centre(1 + step.gap, 0, 0);
        broadphase.setAabb(b, centre - half, centre + half, nullptr);
        broadphase.calculateOverlappingPairs(nullptr);
        EXPECT_EQ(CachedPairs(broadphase).size(), step.paired ? 1u : 0u);
    }
}

TEST(GridBroadphase, ADestroyedProxyTakesItsPairsAndItsIdIsReusedOnlyAfterAPass) {
    GridBroadphase broadphase;
    const btVector3 half(0.5f, 0.5f, 0.5f);
    Add(broadphase, {0, 0, 0}, half);
    btBroadphaseProxy* gone = Add(broadphase, {0.5f, 0, 0}, half);
    broadphase.calculateOverlappingPairs(nullptr);
    ASSERT_EQ(CachedPairs(broadphase).size(), 1u);

    const int goneId = gone->m_uniqueId;
    broadphase.destroyProxy(gone, nullptr);
    EXPECT_TRUE(CachedPairs(broadphase).empty());
    btBroadphaseProxy* before = Add(broadphase, {0.5f, 0, 0}, half);
    EXPECT_NE(before->m_uniqueId, goneId);
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(CachedPairs(broadphase), (Pairs{std::minmax(0, before->m_uniqueId)}));
    EXPECT_EQ(Add(broadphase, {9, 0, 0}, half)->m_uniqueId, goneId);
}

// A proxy for a collision object, with the object's bounds.
btBroadphaseProxy* AddObject(GridBroadphase& broadphase, btCollisionObject& object) {
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    return broadphase.createProxy(min, max, 0, &object, 1, kAll, nullptr);
}

TEST(GridBroadphase, RoundShapesPairOnlyWhenTheyLieCloseThemselves) {
    // Two parallel limbs lying diagonally side by side: their bounds overlap however far apart they
    // lie across. A box's bounds are its shape, so it pairs by bounds alone.
    btCapsuleShapeX limb(0.05f, 1.0f);
    btBoxShape box(btVector3(0.05f, 0.05f, 0.05f));
    const btQuaternion diagonal(btVector3(0, 0, 1), SIMD_PI / 4);
    const btVector3 across = btVector3(-1, 1, 0).normalized();
    struct Case {
        const char* name;
        btCollisionShape* other;
        float distance;  // between the limb's axis and the other's centre, across it
        bool paired;
    };
    const float radii = 2 * limb.getRadius();
    const Case cases[] = {
        {"limbs touching", &limb, radii, true},
        {"limbs within the join margin", &limb, radii + 0.5f * GridBroadphase::kJoinMargin, true},
        {"limbs between the margins, never joined", &limb,
         radii + 0.5f * (GridBroadphase::kJoinMargin + GridBroadphase::kLeaveMargin), false},
        {"limbs apart", &limb, radii + 1.5f * GridBroadphase::kLeaveMargin, false},
        {"limbs far apart", &limb, 0.35f, false},
        {"a box beside a limb", &box, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btCollisionObject first, second;
        first.setCollisionShape(&limb);
        first.setWorldTransform(btTransform(diagonal, btVector3(0, 0, 0)));
        second.setCollisionShape(c.other);
        second.setWorldTransform(btTransform(diagonal, across * c.distance));
        GridBroadphase broadphase;
        AddObject(broadphase, first);
        AddObject(broadphase, second);
        broadphase.calculateOverlappingPairs(nullptr);
        EXPECT_EQ(CachedPairs(broadphase).size(), c.paired ? 1u : 0u);
    }
}

TEST(GridBroadphase, ProxiesOfOneFamilyNeverPair) {
    GridBroadphase broadphase;
    const btVector3 half(0.5f, 0.5f, 0.5f);
    btBroadphaseProxy* a = Add(broadphase, {0, 0, 0}, half);
    btBroadphaseProxy* b = Add(broadphase, {0.5f, 0, 0}, half);
    btBroadphaseProxy* c = Add(broadphase, {0.2f, 0, 0}, half);
    broadphase.SetFamily(a, 1);
    broadphase.SetFamily(b, 1);
    broadphase.SetFamily(c, 2);
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(CachedPairs(broadphase),
              (Pairs{std::minmax(a->m_uniqueId, c->m_uniqueId), std::minmax(b->m_uniqueId, c->m_uniqueId)}));
}

}  // namespace
}  // namespace cf::bullet
