#pragma once
// Collider shapes: what a collider component's fields describe, and the Bullet shape made from it.

#include <memory>

#include "platform/physics/bullet/States.h"

class btCollisionShape;

namespace cf::bullet {

ShapeKind KindOf(const Collider& collider);
// The collider's values as they are now, with its object's lossy scale.
ShapeKey KeyOf(const Collider& collider, ShapeKind kind);
// True when every value is finite and no size is negative.
bool IsValid(const ShapeKey& key);
// The shape in world units (the scale applied), centred on its own frame; for a valid key only.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key);
// The volume of that shape, by which the body's mass is shared among its colliders.
float Volume(const ShapeKey& key);
// The shape's frame in its object's frame (unscaled): the scaled centre.
inline Pose LocalFrame(const ShapeKey& key) {
    return {Scale(key.center, key.scale), Quat::Identity()};
}

}  // namespace cf::bullet
