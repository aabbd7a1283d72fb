#pragma once
// The capsule that holds a round shape: a segment in the world and a radius. A sphere's segment is a
// point, a capsule's is its own, a cylinder's is its axis (the capsule round the axis holds the
// cylinder and its rims). Two shapes whose holding capsules lie some distance apart lie at least as
// far apart themselves, so a pair can be judged from the segments alone before any contact test.

#include <btBulletCollisionCommon.h>

#include <optional>

namespace cf::bullet {

struct SegmentBound {
    btVector3 a, b;  // the segment's ends in the world
    btScalar radius = 0;
    // Half the segment's length plus twice the radius: at least the radius of the shape's bounding
    // sphere, from which Bullet sets how far apart the shape keeps contact points.
    btScalar reach = 0;
};

// Whether the shape is round: a sphere, a capsule or a cylinder, the shapes SegmentBoundOf holds.
bool IsRound(const btCollisionShape& shape);

// The holding capsule of the object's shape where it stands now, or nothing for a shape that is
// not round (a box, a hull, a compound).
std::optional<SegmentBound> SegmentBoundOf(const btCollisionObject& object);

// Start loading what SegmentBoundOf reads, so that a pass over many objects can ask for it ahead:
// with a crowd it lies out of cache. The shape's address lies in the object, so PrefetchObject
// some objects before PrefetchShape, and that some objects before SegmentBoundOf.
void PrefetchObject(const btCollisionObject& object);
void PrefetchShape(const btCollisionObject& object);

// The distance between the two capsules' surfaces; negative when they overlap.
btScalar Gap(const SegmentBound& p, const SegmentBound& q);
// Whether Gap(p, q) < gap, for a gap of at least 0, without a square root.
bool WithinGap(const SegmentBound& p, const SegmentBound& q, btScalar gap);
// At least the distance up to which Bullet keeps contact points between the two shapes, which it
// sets from each shape's bounding sphere (with the dispatcher's relative contact distance, its
// default).
btScalar ContactKeepDistance(const SegmentBound& p, const SegmentBound& q);

}  // namespace cf::bullet
