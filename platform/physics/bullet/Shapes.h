#pragma once
// Collider shapes: what a collider component's fields describe, and the Bullet shape made from it.

#include <memory>

#include "platform/physics/bullet/States.h"

class btCollisionShape;

namespace cf::bullet {

ShapeKind KindOf(const Collider& collider);
// The collider's values as they are now, with its object's lossy scale.
ShapeKey KeyOf(const Collider& collider, ShapeKind kind);
// True when every value is finite and no size is negative (a hull: it has a mesh).
bool IsValid(const ShapeKey& key);
// The shape in world units (the scale applied), centred on its own frame; for a valid key only. Null
// for a hull that holds no volume.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key);
// The volume of the collider's shape, by which the body's mass is shared among its colliders.
float Volume(const ColliderState& state);
// The shape's frame in its object's frame (unscaled): the scaled centre; for a hull, moved and turned
// to the hull's principal frame.
Pose LocalFrame(const ColliderState& state);

}  // namespace cf::bullet
