/*
 * Turns a point cloud into a convex collision shape along with the mass data of the solid it
 * encloses. Make computes the full hull first, since volume, centroid and inertia must come from
 * the true surface, then a second, shrunken hull for collision. Both start from the same input
 * points, and the frame found from the first places the corners of the second.
 */
#include "platform/physics/bullet/HullShape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <vector>

#include "platform/physics/SolidMass.h"
#include "platform/physics/bullet/Convert.h"

namespace cf::bullet {
namespace {

constexpr float kMargin = 0.02f;
// Hulls thinner than this fraction of their size hold no volume worth simulating.
constexpr double kFlatness = 1e-6;

// The hull's surface as triangles (its faces fanned), in the computer's vertex numbering.
std::vector<int> HullTriangles(const btConvexHullComputer& hull) {
    // Each face of n corners gives n - 2 triangles: a face a, b, c, d becomes (a, b, c) and (a, c,
    // d), and the walk ends at the edge leading back to a.
    std::vector<int> triangles;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int apex = first->getSourceVertex();
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != apex;
             e = e->getNextEdgeOfFace())
            triangles.insert(triangles.end(), {apex, e->getSourceVertex(), e->getTargetVertex()});
    }
    return triangles;
}

}  // namespace

std::unique_ptr<HullShape> HullShape::Make(std::span<const Vec3> points) {
    // Also keeps an empty span from reaching points[0] below.
    if (points.size() < 4)
        return nullptr;
    btConvexHullComputer hull;
    hull.compute(&points[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(points.size()), 0, 0);
    std::vector<Vec3> corners;
    for (int i = 0; i < hull.vertices.size(); ++i) corners.push_back(ToVec3(hull.vertices[i]));
    const SolidMass solid = SolidMass::Of(corners, HullTriangles(hull));
    btVector3 low, high;
    low = high = hull.vertices.size() ? hull.vertices[0] : btVector3(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        low.setMin(hull.vertices[i]);
        high.setMax(hull.vertices[i]);
    }
    const double size = (high - low).length();
    // Written as negated comparisons so that NaN is refused too. A hull of size 2 needs a volume
    // above 8e-6.
    if (!(size > 0) || !(solid.volume > kFlatness * size * size * size))
        return nullptr;

    btMatrix3x3 tensor;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) tensor[i][j] = static_cast<btScalar>(solid.inertia[i][j]);
    btMatrix3x3 axes;
    tensor.diagonalize(axes, 1e-7f, 30);  // tensor = axes * diagonal * axes^T
    btQuaternion rotation;
    axes.getRotation(rotation);

    auto shape = std::make_unique<HullShape>(PassKey<HullShape>());
    shape->frame_ = {solid.centroid, Normalized(ToQuat(rotation))};
    shape->volume_ = static_cast<float>(solid.volume);
    // The inertia is taken at unit density, where mass equals volume, so dividing by volume gives
    // it per kilogram.
    const btScalar perKg = static_cast<btScalar>(1 / solid.volume);
    shape->unitInertia_ = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]) * perKg;

    // The collision hull: moved in by the margin (at most a quarter of the way to the centre), in
    // the principal frame.
    btConvexHullComputer inner;
    const btScalar shrunk = inner.compute(&points[0].x, static_cast<int>(sizeof(Vec3)),
                                          static_cast<int>(points.size()), kMargin, 0.25f);
    // A result that is not positive means no usable shrunken hull; the full one then serves with
    // no margin, so the outer surface does not grow.
    const btConvexHullComputer& used = shrunk > 0 ? inner : hull;
    const btTransform toFrame = Bt(shape->frame_).inverse();
    for (int i = 0; i < used.vertices.size(); ++i) shape->addPoint(toFrame * used.vertices[i], false);
    shape->recalcLocalAabb();
    shape->setMargin(shrunk > 0 ? shrunk : 0);
    return shape;
}

// Linear in mass, so a mass of 1 yields the unit inertia and 0 yields zero.
void HullShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    inertia = unitInertia_ * mass;
}

}  // namespace cf::bullet
