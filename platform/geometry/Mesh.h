#pragma once
// A triangle mesh: positions, one normal per position, and triangles as triples of indices. Drawn by
// MeshRenderer (renderers that share one Mesh are drawn with one instanced call), wrapped by
// ConvexHullCollider, cut by the plane slicer. Local units, like the built-in meshes; triangles wind
// counter-clockwise around their outward normal (right-hand rule), as those do.
//
// Made in code (Make, FromPrimitive) or read as a data asset, its arrays inline or in a binary file
// that the asset names (an asset path inside the asset root):
//
//   assets/meshes/Wedge.json   {"type": "Mesh", "positions": [[0, 0, 0], [1, 0, 0], ...],
//                               "indices": [0, 2, 1, ...], "normals": [[0, -1, 0], ...]}
//   assets/meshes/Shard.json   {"type": "Mesh", "file": "meshes/Shard.mesh"}
//
// "normals" may be left out: each position then takes the area-weighted mean of the faces that use
// it (share a position between faces for a smooth surface, repeat it for a sharp edge). A load fails
// with the file and field named for an index outside the positions, an index count that is not a
// multiple of three, a normal count that is not the position count, or a damaged binary file.
//
// Binary file, little-endian: the 8 bytes "CFMESH1\n", then three uint32 (position count, index count,
// 1 when normals follow, else 0), then the positions (3 float32 each), the normals if any, then the
// indices (uint32).
//
// A mesh is shared: whoever changes its arrays after it is in use calls MarkChanged, so that drawing
// and colliders made from it take the new shape up. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/geometry/Primitive.h"

namespace cf {

class Mesh : public Asset {
public:
    Mesh();

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<int> indices;

    // A mesh of the given arrays; with no normals they are made from the faces.
    static std::shared_ptr<Mesh> Make(std::vector<Vec3> positions, std::vector<int> indices,
                                      std::vector<Vec3> normals = {});
    // The built-in mesh as drawn by a renderer with that primitive (see Primitive.h), at full detail.
    static std::shared_ptr<Mesh> FromPrimitive(Primitive primitive);

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Normals from the faces, as for a file without them.
    void RecalculateNormals();
    // Tells drawing and colliders that the arrays changed.
    void MarkChanged();
    // A number that no other mesh content has had: new at construction and at every MarkChanged.
    std::uint64_t Revision() const { return revision_; }
    // The radius of a sphere around the local origin that holds every position.
    float BoundingRadius() const;

    // Empty when the arrays fit together, else what is wrong (which array, which entry).
    std::string Check() const;

    // The binary form (see above), and reading it back; DecodeBinary returns the fault, empty on
    // success, and leaves `out` unchanged on failure.
    std::string EncodeBinary() const;
    static std::string DecodeBinary(std::string_view bytes, Mesh& out);

    // Reads the binary file named by "file", fills missing normals, and checks the arrays.
    void OnLoaded(LoadContext& ctx) override;

    static void Describe(TypeBuilder<Mesh>& t);

private:
    std::string file_;  // the binary file the asset names, if any
    std::uint64_t revision_;
    mutable std::uint64_t boundsRevision_ = 0;
    mutable float boundingRadius_ = 0;
};

}  // namespace cf
