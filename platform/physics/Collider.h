#pragma once
// The base of the collider shapes, and the collision record that solid contacts report.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Range.h"
#include "platform/physics/PhysicMaterial.h"

namespace cf {

namespace bullet {
struct ColliderState;
class PhysicsWorld;
}  // namespace bullet

class RigidBody;

// What the shapes' authored sizes (radius, size) and centres may be, in local units.
inline constexpr Range kColliderSize{1e-3, 1e4};
inline constexpr Range kColliderOffset{-1e4, 1e4};

// Base of the collider shapes. A collider belongs to the RigidBody on its object or its nearest
// ancestor; with none it is static. Solid colliders collide; triggers only report overlaps. Sizes
// are in the object's local units: its lossy scale applies. Changes to the fields, the material, the
// scale or the object's place are taken up at the start of the next physics step; a body added or
// removed above takes over or gives back its colliders at once. A body of several solid colliders
// takes its friction and bounce from the first of them.
//
// Reports (contact hooks of Component, scene.h) come after the world has stepped, to the components
// on the collider's object and on its body's object. A trigger reports a pair only while the shapes
// really overlap, with an enter in the first step and a stay in every further one; a solid pair
// reports an enter when it starts touching. Colliders of one body never report each other, nor do
// bodies joined by a joint without enableCollision. Static colliders meet dynamic bodies and the
// triggers of bodies; a static trigger meets every body and the triggers of bodies. A collider
// switched off, or whose destruction was asked for, reports nothing from the next step on.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center;  // in the object's local space

    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> material);
    // The body this collider belongs to; null for a static collider.
    RigidBody* AttachedRigidBody() const;

    // Declares the fields of Collider for a derived type's Describe.
    template <class T>
    static void DescribeBase(TypeBuilder<T>& t) {
        t.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
        t.Field("center", static_cast<Vec3 T::*>(&Collider::center), kColliderOffset);
        t.Field("material", static_cast<std::shared_ptr<PhysicMaterial> T::*>(&Collider::material_));
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::PhysicsWorld;
    std::shared_ptr<PhysicMaterial> material_;
    std::unique_ptr<bullet::ColliderState> state_;
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // pointing from the other collider towards this one
    float separation = 0;
};

// A collision as one of its two parties sees it.
struct Collision {
    Collider* collider = nullptr;    // the other party
    RigidBody* rigidBody = nullptr;  // the other party's body, null when static
    Vec3 relativeVelocity;           // the other's velocity minus this one's, at first contact
    std::vector<ContactPoint> contacts;

    Object& GetObject() const { return collider->GetObject(); }
};

}  // namespace cf
