#pragma once
// The Bullet shape of a convex hull collider: the hull of the given points, placed in its principal
// frame (the solid hull's centroid and principal axes of inertia), so that a body made of it alone
// turns about the right point with the right inertia. Bullet's own hull inertia is that of the
// bounding box; this shape gives the solid hull's instead, in a body's own shape and in a compound.
//
// The collision margin lies inside the hull: the points are moved in by it, and the margin takes them
// out again.

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <memory>
#include <span>

#include "platform/core/PassKey.h"
#include "platform/physics/bullet/States.h"

namespace cf::bullet {

class HullShape : public btConvexHullShape {
public:
    // The hull of `points` (world units, in the collider's frame), or null when it holds no volume.
    static std::unique_ptr<HullShape> Make(std::span<const Vec3> points);
    // Made by Make.
    explicit HullShape(PassKey<HullShape>) {}

    // The principal frame in the collider's frame (unscaled units).
    const Pose& Frame() const { return frame_; }
    float Volume() const { return volume_; }

    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;

private:
    Pose frame_;
    float volume_ = 0;
    btVector3 unitInertia_{0, 0, 0};  // principal moments per kilogram
};

}  // namespace cf::bullet
