#pragma once
// A collider shaped as the convex hull of a mesh's positions (in local units, scaled by the object's
// lossy scale, offset by `center`). A body whose only solid collider is a hull takes its centre of
// mass and its inertia from the solid hull (uniform density); among several colliders a hull's share
// of the body's mass is its volume.
//
//   {"type": "ConvexHullCollider", "mesh": "meshes/Shard.json"}
//
// The hull is made again when the mesh is replaced or its revision changes (Mesh::MarkChanged), at
// the start of the next physics step. With no mesh, or a mesh whose hull holds no volume (fewer than
// four points off one plane), the collider is left out and an error line names its object.

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/geometry/Mesh.h"

namespace cf {

class ConvexHullCollider : public Collider {
public:
    std::shared_ptr<Mesh> mesh;
    static void Describe(TypeBuilder<ConvexHullCollider>& t);
};

}  // namespace cf
