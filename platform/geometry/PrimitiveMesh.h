#pragma once
// Geometry of the built-in meshes (see platform/geometry/Primitive.h), as indexed triangle lists.
//
// A vertex carries a `segment` value used by capsules: the drawn position is
// position * shape.x + (0, segment * shape.y, 0), where each instance gives its shape (radius scale,
// half length of the straight part). That lets one capsule mesh draw capsules of any radius and
// length without stretching the round ends. Other meshes have segment 0 and draw with shape (1, 0).
// Triangles wind counter-clockwise around their outward normal (right-hand rule).

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/geometry/Primitive.h"

namespace cf {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float segment = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Levels of detail of the round meshes, by how thick they are on screen: High for what is large,
// Low and Tiny for the many small parts of a crowd (on a software rasteriser the cost of a crowd is
// mostly its triangle count). Boxes and quads are the same at every level.
enum class MeshDetail { High, Low, Tiny };
inline constexpr int kMeshDetailCount = 3;

// The capsule mesh has hemispheres of radius 1 around y = +-1 (segment -1 and +1): shape (0.5, 0.5)
// gives the unit capsule, shape (r, h / 2 - r) a capsule of radius r and total height h.
MeshData BuildPrimitiveMesh(Primitive primitive, MeshDetail detail = MeshDetail::High);

// The radius of a sphere around the origin that holds the mesh drawn with shape (1, 0); with shape
// (s, t) the mesh fits in radius * s + t.
float PrimitiveBoundingRadius(Primitive primitive);

}  // namespace cf
