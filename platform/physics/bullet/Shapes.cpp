/*
 * Takes a collider's settings to a Bullet shape by way of a ShapeKey, a plain copy of the values
 * read from it. KindOf picks the kind, KeyOf fills the key for that kind, IsValid must accept the
 * key before MakeShape builds from it, and Same tells whether two keys differ. LocalFrame and
 * Volume work on the key and shape held together in a ColliderState. The scale goes into the sizes
 * themselves, not into a scaling of the Bullet shape.
 */
#include "platform/physics/bullet/Shapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/HullShape.h"
#include "platform/physics/bullet/Pose.h"

namespace cf::bullet {
namespace {

// Compares the stored bits, so a key holding a NaN still equals itself and does not look changed
// at each comparison; 0 and -0, equal as numbers, count as different.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(Vec3 a, Vec3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(Quat a, Quat b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
int Index(Axis axis) {
    return static_cast<int>(axis);
}

// Radius and length of a round shape standing along `direction`, scaled: the length by the scale
// along the axis, the radius by the larger of the other two.
void RoundSize(const ShapeKey& key, float* radius, float* length) {
    Vec3 s = Abs(key.scale);
    // The number indexes the scale, and +1 and +2 modulo 3 give the other two axes, so Axis must
    // number its values in the order of Vec3's components. Along Y, radius 0.5 and length 2 at
    // scale (2, 3, -4) become radius 0.5 * 4 = 2 and length 2 * 3 = 6.
    int axis = Index(key.direction);
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    *radius = key.dims.x * across;
    *length = key.dims.y * s[axis];
}

std::unique_ptr<btCollisionShape> MakeBox(const ShapeKey& key) {
    // The key holds full edge lengths while Bullet takes half extents: an edge of 1 at scale 2
    // gives 1. The floor below keeps a flat box from having no thickness.
    Vec3 half = Scale(Abs(key.dims), Abs(key.scale)) * 0.5f;
    half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
    auto box = std::make_unique<btBoxShape>(Bt(half));
    // The margin lies inside the box; a small box gets a margin it can hold.
    box->setMargin(std::min(box->getMargin(), 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(const ShapeKey& key) {
    float radius, length;
    RoundSize(key, &radius, &length);
    radius = std::max(radius, 1e-4f);
    // Bullet's capsule height runs between the centres of the end balls, the collider's from tip
    // to tip, so both caps come off: radius 0.5 and length 2 leave 1. A length under two radii
    // leaves 0, a plain ball.
    float straight = std::max(0.0f, length - 2 * radius);
    switch (key.direction) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        default:
            return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

std::unique_ptr<btCollisionShape> MakeHull(const ShapeKey& key) {
    std::vector<Vec3> points;
    points.reserve(key.hull->positions.size());
    // The scale keeps its sign here, unlike for the other shapes: a box or a round shape is its
    // own mirror image, a hull need not be.
    for (Vec3 p : key.hull->positions) points.push_back(Scale(p, key.scale));
    return HullShape::Make(points);
}

std::unique_ptr<btCollisionShape> MakeCylinder(const ShapeKey& key) {
    float radius, length;
    RoundSize(key, &radius, &length);
    radius = std::max(radius, 1e-4f);
    float half = std::max(0.5f * length, 1e-4f);
    switch (key.direction) {
        case Axis::X:
            return std::make_unique<btCylinderShapeX>(btVector3(half, radius, radius));
        case Axis::Z:
            return std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, half));
        default:
            return std::make_unique<btCylinderShape>(btVector3(radius, half, radius));
    }
}

}  // namespace

bool SamePose(const Pose& a, const Pose& b) {
    return SameBits(a.position, b.position) && SameBits(a.rotation, b.rotation);
}

// The hull is compared by address and revision, without reading its points. Friction, bounciness
// and the trigger flag count too, so two keys can differ and still describe the same geometry.
bool ShapeKey::Same(const ShapeKey& o) const {
    return kind == o.kind && direction == o.direction && SameBits(dims, o.dims) && hull == o.hull &&
           hullRevision == o.hullRevision && SameBits(center, o.center) && SameBits(scale, o.scale) &&
           trigger == o.trigger && SameBits(friction, o.friction) && SameBits(bounciness, o.bounciness);
}

// Whatever matches no test counts as a box, and KeyOf then casts it to BoxCollider unchecked, so a
// new collider class needs its own test here.
ShapeKind KindOf(const Collider& collider) {
    if (dynamic_cast<const SphereCollider*>(&collider))
        return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&collider))
        return ShapeKind::Capsule;
    if (dynamic_cast<const CylinderCollider*>(&collider))
        return ShapeKind::Cylinder;
    if (dynamic_cast<const ConvexHullCollider*>(&collider))
        return ShapeKind::Hull;
    return ShapeKind::Box;
}

ShapeKey KeyOf(const Collider& collider, ShapeKind kind) {
    ShapeKey key;
    key.kind = kind;
    switch (kind) {
        case ShapeKind::Box:
            key.dims = static_cast<const BoxCollider&>(collider).size;
            break;
        case ShapeKind::Sphere:
            key.dims = {static_cast<const SphereCollider&>(collider).radius, 0, 0};
            break;
        case ShapeKind::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(collider);
            key.dims = {c.radius, c.height, 0};
            key.direction = c.direction;
            break;
        }
        case ShapeKind::Cylinder: {
            const auto& c = static_cast<const CylinderCollider&>(collider);
            key.dims = {c.radius, c.height, 0};
            key.direction = c.direction;
            break;
        }
        case ShapeKind::Hull: {
            const Mesh* mesh = static_cast<const ConvexHullCollider&>(collider).mesh.get();
            key.hull = mesh;
            key.hullRevision = mesh ? mesh->Revision() : 0;
            break;
        }
    }
    key.center = collider.center;
    key.scale = collider.GetObject().LossyScale();
    key.trigger = collider.isTrigger;
    if (const auto& material = collider.SharedMaterial()) {
        key.friction = material->dynamicFriction;
        key.bounciness = material->bounciness;
    } else {
        // Without a material the collider gets the values of a newly made PhysicMaterial, so the
        // defaults are kept in one place.
        PhysicMaterial defaults;
        key.friction = defaults.dynamicFriction;
        key.bounciness = defaults.bounciness;
    }
    return key;
}

bool IsValid(const ShapeKey& key) {
    bool finite = IsFinite(key.dims) && IsFinite(key.center) && IsFinite(key.scale) &&
                  std::isfinite(key.friction) && std::isfinite(key.bounciness);
    // The null test must stand before Check, which is called through the pointer. MakeHull relies
    // on this test, as it reads the mesh without one of its own.
    if (key.kind == ShapeKind::Hull)
        finite = finite && key.hull && key.hull->Check().empty();
    return finite && key.dims.x >= 0 && key.dims.y >= 0 && key.dims.z >= 0;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key) {
    switch (key.kind) {
        case ShapeKind::Box:
            return MakeBox(key);
        case ShapeKind::Sphere: {
            // A sphere stays round under an uneven scale by taking the largest factor: radius 0.5
            // at scale (1, 2, 3) gives 1.5.
            Vec3 s = Abs(key.scale);
            return std::make_unique<btSphereShape>(std::max(key.dims.x * std::max({s.x, s.y, s.z}), 1e-4f));
        }
        case ShapeKind::Capsule:
            return MakeCapsule(key);
        case ShapeKind::Cylinder:
            return MakeCylinder(key);
        case ShapeKind::Hull:
            return MakeHull(key);
    }
    return nullptr;
}

Pose LocalFrame(const ColliderState& state) {
    const Pose centre{Scale(state.key.center, state.key.scale), Quat::Identity()};
    // The cast relies on MakeShape building a HullShape for this kind. While a hull has no shape,
    // its frame is the scaled centre alone.
    if (state.key.kind == ShapeKind::Hull && state.shape)
        return Compose(centre, static_cast<const HullShape*>(state.shape.get())->Frame());
    return centre;
}

// Works from the key's sizes without the 1e-4 floors, so a box with a zero edge has volume 0
// although its shape has some thickness.
float Volume(const ColliderState& state) {
    const ShapeKey& key = state.key;
    constexpr float kBall = 4.0f / 3.0f * kPi;
    float radius, length;
    switch (key.kind) {
        case ShapeKind::Box: {
            Vec3 size = Scale(Abs(key.dims), Abs(key.scale));
            return size.x * size.y * size.z;
        }
        case ShapeKind::Sphere: {
            Vec3 s = Abs(key.scale);
            float r = key.dims.x * std::max({s.x, s.y, s.z});
            return kBall * r * r * r;
        }
        case ShapeKind::Capsule:
            RoundSize(key, &radius, &length);
            // The straight part plus the two caps as one ball: radius 0.5 and length 2 give about
            // 0.785 + 0.524 = 1.309.
            return kPi * radius * radius * std::max(0.0f, length - 2 * radius) +
                   kBall * radius * radius * radius;
        case ShapeKind::Cylinder:
            RoundSize(key, &radius, &length);
            return kPi * radius * radius * length;
        case ShapeKind::Hull:
            return state.shape ? static_cast<const HullShape*>(state.shape.get())->Volume() : 0;
    }
    return 0;
}

}  // namespace cf::bullet
