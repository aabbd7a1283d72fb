#pragma once
// Cuts a closed triangle mesh in two along a plane and closes each half with a cap: the geometry of
// the plane slicer (Sliceable.h does the scene's part).
//
// The plane holds the points p with Dot(normal, p) + distance = 0, in the mesh's own units; the upper
// piece lies on the side the normal points to. Positions closer to the plane than a millionth of the
// mesh's size count as on it, and positions that close to one another as one (the built-in meshes
// repeat positions along their seams), so the pieces are closed wherever the mesh is: every edge
// of a piece, caps included, is shared by exactly two of its triangles. Triangles with two corners
// at one place are left out, and zero-area slivers are cut like any other (where their edges meet
// the plane at one place they share the cut point). Every triangle keeps its corners' normals (cut
// corners take them in between); cap triangles face away from their piece, along the plane. A
// cross-section made of separate outlines gets one cap for each; an outline inside another is a
// hole in it (a ring is capped around its hole), and one inside a hole a cap of its own
// (CapTriangulator.h).
//
// The cut is made only when positions lie clearly on both sides: a plane that misses the mesh or
// only touches it cuts nothing.

#include <memory>

#include "platform/core/Math.h"
#include "platform/geometry/Mesh.h"

namespace cf {

struct MeshCut {
    bool cut = false;
    // The pieces, in the mesh's units; their caps are the triangles from capStart on (an index into
    // the piece's triangle list, not into its indices).
    struct Piece {
        std::shared_ptr<Mesh> mesh;
        std::size_t capStart = 0;
    };
    Piece upper, lower;
};

class MeshSlicer {
public:
    // The normal need not be of unit length; it must not be zero.
    static MeshCut Cut(const Mesh& mesh, Vec3 normal, float distance);
};

}  // namespace cf
