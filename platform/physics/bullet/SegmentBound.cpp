/*
 * Reduces a sphere, capsule or cylinder to a segment with a radius around it, so that the gap
 * between two such objects comes from one segment-to-segment distance. SegmentBoundOf makes the
 * bound from an object's current world transform, and the gap and keep-distance functions work on
 * two bounds alone. A bound is a copy, so it goes stale once its object moves. The prefetch
 * helpers change no results.
 */
#include "platform/physics/bullet/SegmentBound.h"

#include <algorithm>

namespace cf::bullet {
namespace {

// The basis column is the shape's own axis in world space, of unit length, so the segment runs
// halfLength each way from the origin.
SegmentBound Along(const btTransform& t, int axis, btScalar halfLength, btScalar radius) {
    const btVector3 half = t.getBasis().getColumn(axis) * halfLength;
    return {t.getOrigin() - half, t.getOrigin() + half, radius, halfLength + 2 * radius};
}

// The squared distance between the closest points of segments p0-p1 and q0-q1 (either may be a
// point): each parameter clamped to its segment in turn.
btScalar SegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                          const btVector3& q1) {
    // Compared with squared lengths, so a segment up to about 1e-6 long counts as a point; this
    // also keeps the divisions by a and e away from zero.
    constexpr btScalar kTiny = 1e-12f;
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny)
        return r.length2();
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            // The test is relative to both lengths. Parallel segments have no single closest pair,
            // so s starts at 0 and the clamping of t below corrects it: for (0,0)-(2,0) and
            // (3,1)-(5,1), t comes out as -1.5, is set to 0, and s becomes 1, giving a squared
            // distance of 2.
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return (p0 + d1 * s - (q0 + d2 * t)).length2();
}

}  // namespace

// Accepts the same shape types that SegmentBoundOf has a case for; keep the two in step.
bool IsRound(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE ||
           type == CYLINDER_SHAPE_PROXYTYPE;
}

std::optional<SegmentBound> SegmentBoundOf(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& t = object.getWorldTransform();
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return SegmentBound{t.getOrigin(), t.getOrigin(), radius, 2 * radius};
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            return Along(t, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius());
        }
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto* cylinder = static_cast<const btCylinderShape*>(shape);
            const int axis = cylinder->getUpAxis();
            // The rounded ends of the bound reach a radius past the cylinder's flat ends, so a gap
            // measured from it can be smaller than the real one.
            return Along(t, axis, cylinder->getHalfExtentsWithMargin()[axis], cylinder->getRadius());
        }
        default:
            return std::nullopt;
    }
}

// Bullet keeps an object's place in its first two lines of 64 bytes and its shape's address in the
// fourth; a prefetch of the wrong line only costs the time it takes.
void PrefetchObject(const btCollisionObject& object) {
    const auto* start = reinterpret_cast<const char*>(&object);
    __builtin_prefetch(start);
    __builtin_prefetch(start + 64);
    __builtin_prefetch(start + 192);
}

// Reads the shape's address from the object itself, so PrefetchObject should have run some items
// earlier or this read waits.
void PrefetchShape(const btCollisionObject& object) {
    const auto* shape = reinterpret_cast<const char*>(object.getCollisionShape());
    __builtin_prefetch(shape);
    __builtin_prefetch(shape + 64);  // a capsule's sizes and axis lie in its second line
}

// Negative when the bounds overlap, by the depth of the overlap while the segments stay apart.
btScalar Gap(const SegmentBound& p, const SegmentBound& q) {
    return btSqrt(SegmentDistance2(p.a, p.b, q.a, q.b)) - p.radius - q.radius;
}

// Compares squares to spare the root: radii 0.2 and 0.3 with a gap of 0.1 test against 0.36.
bool WithinGap(const SegmentBound& p, const SegmentBound& q, btScalar gap) {
    const btScalar reach = gap + p.radius + q.radius;
    return SegmentDistance2(p.a, p.b, q.a, q.b) < reach * reach;
}

// The smaller reach decides, so a small object against a large one gets the small one's distance.
btScalar ContactKeepDistance(const SegmentBound& p, const SegmentBound& q) {
    return gContactBreakingThreshold * std::min(p.reach, q.reach);
}

}  // namespace cf::bullet
