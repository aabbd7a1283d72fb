#pragma once
// The plane slicer's component: an object that can be cut in two, at once, by a plane.
//
//   {"type": "Sliceable", "capMaterial": "materials/Flesh.json"}
//
// Slice bakes the object's drawn mesh (its MeshRenderer's Mesh asset or built-in mesh), cuts it with
// MeshSlicer and replaces the object by two pieces under the same parent, named after it with
// " Upper" (the side the plane's normal points to) and " Lower". Each piece has the object's tag,
// rotation and scale, sits at its own centroid, and has:
//   - a MeshRenderer of its closed mesh with the object's material; with a capMaterial, the caps are
//     drawn by a child "Cap" with that material instead;
//   - a ConvexHullCollider of its mesh, with the physics material and trigger flag of the object's
//     first collider;
//   - when the object had a RigidBody, one with its settings and the share of its mass that the
//     piece's volume is of the whole, moving as that part of the body moved (velocity at its centre
//     of mass, same angular velocity);
//   - a Sliceable like this one, so that it can be cut again.
// The pieces are kept in the scene's Debris list. The object is switched off at once (it takes no
// part in the rest of the step) and destroyed at the end of the frame, with its children.
//
// A plane that misses the object, or only touches it, cuts nothing; so does an object without a
// MeshRenderer, and then a warning names it. Main thread; not from inside the physics world's step
// (contact hooks are fine).

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace cf {

// The two objects a cut left, valid until the end of the call's frame.
struct SlicePieces {
    Object* upper = nullptr;
    Object* lower = nullptr;
};

class Sliceable : public Component {
public:
    std::shared_ptr<Material> capMaterial;  // the caps' look; null: the object's own material

    // Cuts the object by the world plane of the points p with Dot(normal, p) + distance = 0 (a unit
    // normal). Returns whether it cut; the pieces are written to `pieces` when given.
    bool Slice(Vec3 normal, float distance, SlicePieces* pieces = nullptr);

    static void Describe(TypeBuilder<Sliceable>& t);
};

}  // namespace cf
