// The capsule that holds a round shape: its gap to another is the shapes' own distance for spheres
// and capsules, and never more than it for cylinders, measured against Bullet's own convex distance.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/physics/bullet/SegmentBound.h"

namespace cf::bullet {
namespace {

// The distance between the two shapes' surfaces, margins included (negative when they overlap).
btScalar BulletDistance(const btCollisionObject& a, const btCollisionObject& b) {
    btVoronoiSimplexSolver simplex;
    // GJK alone measures separated shapes. This solver supplies the depth when they overlap, which
    // is where negative distances come from.
    btGjkEpaPenetrationDepthSolver depth;
    // The casts are unchecked, so both objects must carry convex shapes, as all those from
    // Shapes() are.
    btGjkPairDetector detector(static_cast<const btConvexShape*>(a.getCollisionShape()),
                               static_cast<const btConvexShape*>(b.getCollisionShape()), &simplex, &depth);
    // Its default maximum distance is practically unlimited, so a distance is reported for shapes
    // far apart too.
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = a.getWorldTransform();
    input.m_transformB = b.getWorldTransform();
    btPointCollector result;
    detector.getClosestPoints(input, result, nullptr);
    return result.m_distance;
}

struct Shape {
    const char* name;
    // Shared and not unique, because the braces in Shapes() build an initializer list whose
    // elements are copied into the vector.
    std::shared_ptr<btCollisionShape> shape;
    bool exact;  // the holding capsule is the shape itself
};

// Bullet's capsules take a radius and the length of the straight part, while its cylinders take
// half extents: the Z cylinder is 4 long with radius 0.3.
std::vector<Shape> Shapes() {
    return {
        {"sphere", std::make_shared<btSphereShape>(0.2f), true},
        {"capsule Y", std::make_shared<btCapsuleShape>(0.05f, 0.6f), true},
        {"capsule X", std::make_shared<btCapsuleShapeX>(0.15f, 0.1f), true},
        {"capsule Z", std::make_shared<btCapsuleShapeZ>(0.1f, 1.0f), true},
        {"cylinder Z", std::make_shared<btCylinderShapeZ>(btVector3(0.3f, 0.3f, 2.0f)), false},
        {"cylinder Y", std::make_shared<btCylinderShape>(btVector3(0.25f, 0.5f, 0.25f)), false},
    };
}

TEST(SegmentBound, GapMatchesTheShapesDistance) {
    const std::vector<Shape> shapes = Shapes();
    // A fixed seed, so a failing pose comes back on the next run.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-1.2f, 1.2f), turn(-3.2f, 3.2f);
    for (const Shape& p : shapes) {
        // Takes each pair in both orders and each shape with itself: 36 combinations of 200 poses.
        for (const Shape& q : shapes) {
            SCOPED_TRACE(std::string(p.name) + " and " + q.name);
            for (int pose = 0; pose < 200; ++pose) {
                btCollisionObject a, b;
                a.setCollisionShape(p.shape.get());
                b.setCollisionShape(q.shape.get());
                a.setWorldTransform(btTransform(btQuaternion(turn(random), turn(random), turn(random)),
                                                btVector3(place(random), place(random), place(random))));
                b.setWorldTransform(btTransform(btQuaternion(turn(random), turn(random), turn(random)),
                                                btVector3(place(random), place(random), place(random))));
                const btScalar distance = BulletDistance(a, b);
                if (distance < 0)
                    continue;  // overlapping: the gap only needs to be right out to contact distances
                // The optionals are dereferenced unchecked, which holds because all the shapes in
                // the list are round.
                const btScalar gap = Gap(*SegmentBoundOf(a), *SegmentBoundOf(b));
                // The yes-or-no test must agree with the measured gap, and the limit is strict: a
                // gap of exactly 0.05 is not within it.
                EXPECT_EQ(WithinGap(*SegmentBoundOf(a), *SegmentBoundOf(b), 0.05f), gap < 0.05f);
                // Two spheres of radius 0.2 with centres 1 apart have gap and distance 0.6. A
                // capsule round a cylinder reaches beyond it, so there the gap may come out
                // smaller but not larger. The 1e-3 allows for the iterative distance search.
                if (p.exact && q.exact)
                    EXPECT_NEAR(gap, distance, 1e-3f);
                else
                    EXPECT_LE(gap, distance + 1e-3f);
            }
        }
    }
}

TEST(SegmentBound, ContactKeepDistanceIsAtLeastBullets) {
    const std::vector<Shape> shapes = Shapes();
    for (const Shape& p : shapes) {
        for (const Shape& q : shapes) {
            SCOPED_TRACE(std::string(p.name) + " and " + q.name);
            btCollisionObject a, b;
            a.setCollisionShape(p.shape.get());
            b.setCollisionShape(q.shape.get());
            // A shape's threshold depends on its size, and the smaller of the two is taken for the
            // pair.
            const btScalar bullet = std::min(p.shape->getContactBreakingThreshold(gContactBreakingThreshold),
                                             q.shape->getContactBreakingThreshold(gContactBreakingThreshold));
            // A larger distance merely keeps more pairs. A smaller one could treat a pair as apart
            // while Bullet would still keep its points.
            EXPECT_GE(ContactKeepDistance(*SegmentBoundOf(a), *SegmentBoundOf(b)), bullet);
        }
    }
}

TEST(SegmentBound, OnlyRoundShapesHaveOne) {
    btBoxShape box(btVector3(1, 1, 1));
    btCollisionObject object;
    object.setCollisionShape(&box);
    EXPECT_FALSE(SegmentBoundOf(object));

    btCapsuleShapeZ capsule(0.1f, 1.0f);
    // The same object is reused with another shape, so the bound has to come from the shape it
    // holds now.
    object.setCollisionShape(&capsule);
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1, 2, 3)));
    const std::optional<SegmentBound> bound = SegmentBoundOf(object);
    // Stops the test here when there is no bound, since the lines below dereference it.
    ASSERT_TRUE(bound);
    // The straight part is 1 long and centred on z 3, so its ends lie at 2.5 and 3.5. The round
    // caps are not part of the segment; the radius accounts for them. These values are exact in
    // binary, so plain equality works.
    EXPECT_EQ(bound->a, btVector3(1, 2, 2.5f));
    EXPECT_EQ(bound->b, btVector3(1, 2, 3.5f));
    EXPECT_FLOAT_EQ(bound->radius, 0.1f);
}

}  // namespace
}  // namespace cf::bullet
