#pragma once
// The mass properties of the solid that a closed triangle mesh bounds, at a density of 1: its volume,
// its centroid, and its inertia tensor about the centroid. Used for hull colliders and for sharing a
// body's mass between the pieces of a cut.
//
// The mesh must be closed; its triangles may wind either way round, as long as all wind the same way
// (an inside-out mesh gives the same result). Computed in double precision by summing the signed
// tetrahedra that each triangle makes with the first position.

#include <span>

#include "platform/core/Math.h"

namespace cf {

struct SolidMass {
    double volume = 0;
    Vec3 centroid;
    double inertia[3][3] = {};  // about the centroid, in the mesh's axes; kg m^2 per kg/m^3

    // Of the triangles given as index triples into `positions` (indices must be in range).
    static SolidMass Of(std::span<const Vec3> positions, std::span<const int> indices);
};

}  // namespace cf
