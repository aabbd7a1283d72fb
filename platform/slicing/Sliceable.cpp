/*
 * Replaces an object by the two halves that a world plane leaves of its drawn mesh. Slice turns
 * the plane into the object's local space and has MeshSlicer cut there, then gathers in an
 * Original what both pieces inherit and passes it to MakePiece once per half. MakePiece recentres
 * the half's mesh and adds the renderer, body, collider and a new Sliceable. The old object is
 * read throughout, so it is switched off and destroyed only after both pieces exist.
 */
#include "platform/slicing/Sliceable.h"

#include "platform/core/Debris.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SolidMass.h"
#include "platform/render/MeshRenderer.h"
#include "platform/slicing/MeshSlicer.h"

namespace cf {
namespace {

// What the pieces take over from the object that is cut.
struct Original {
    Object* parent;
    std::string name, tag;
    Vec3 localScale;
    Quat localRotation;
    Mat4 toWorld;
    std::shared_ptr<Material> material, capMaterial;
    // Null when the object has no such component. Both point into the object being cut, so they
    // are read only while it still exists.
    const Collider* collider;
    const RigidBody* body;
    Vec3 velocity, angularVelocity, centerOfMass;
};

// A mesh of the triangles [from, to) of `mesh` (all its positions kept).
std::shared_ptr<Mesh> Triangles(const Mesh& mesh, std::size_t from, std::size_t to) {
    auto part = std::make_shared<Mesh>(mesh);
    // Triangle numbers become index positions by tripling: with from = 10 and to = 14, entries 30
    // up to but not including 42 are copied.
    part->indices.assign(mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * from),
                         mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * to));
    part->MarkChanged();
    return part;
}

void AddLook(Object& piece, const Original& original, const MeshCut::Piece& cut) {
    MeshRenderer& renderer = piece.AddComponent<MeshRenderer>();
    renderer.SetMaterial(original.material);
    if (!original.capMaterial) {
        renderer.SetMesh(cut.mesh);
        return;
    }
    renderer.SetMesh(Triangles(*cut.mesh, 0, cut.capStart));
    Object& cap = piece.GetWorld().CreateObject("Cap", &piece);
    MeshRenderer& capRenderer = cap.AddComponent<MeshRenderer>();
    capRenderer.SetMaterial(original.capMaterial);
    capRenderer.SetMesh(Triangles(*cut.mesh, cut.capStart, cut.mesh->TriangleCount()));
}

void AddBody(Object& piece, const Original& original, float massShare) {
    const RigidBody& from = *original.body;
    RigidBody& body = piece.AddComponentWith<RigidBody>([&](RigidBody& b) {
        b.SetMass(from.Mass() * massShare);
        b.SetDrag(from.Drag());
        b.SetAngularDrag(from.AngularDrag());
        b.SetKinematic(from.IsKinematic());
        b.SetUseGravity(from.UseGravity());
        b.SetConstraints(from.Constraints());
    });
    if (from.IsKinematic())
        return;
    // A point of a turning body moves with the body's velocity plus the spin crossed with its
    // offset from the centre of mass. With a spin of (0, 0, 2) and an offset of (1, 0, 0), the
    // piece gains (0, 2, 0).
    const Vec3 offset = body.WorldCenterOfMass() - original.centerOfMass;
    body.SetVelocity(original.velocity + Cross(original.angularVelocity, offset));
    body.SetAngularVelocity(original.angularVelocity);
}

// The piece's object: at the centroid of its part of the mesh, its mesh moved to match.
Object& MakePiece(World& world, const Original& original, const MeshCut::Piece& cut, const char* suffix,
                  float massShare, const SolidMass& solid) {
    // The centroid becomes the mesh's origin and SetPosition puts the object where the centroid
    // was in the world, so with the same parent, rotation and scale each vertex stays in place.
    // This has to precede AddLook, which may copy the positions into separate meshes.
    for (Vec3& p : cut.mesh->positions) p -= solid.centroid;
    cut.mesh->MarkChanged();
    Object& piece = world.CreateObject(original.name + suffix, original.parent);
    piece.SetTag(original.tag);
    piece.SetLocalRotation(original.localRotation);
    piece.SetLocalScale(original.localScale);
    piece.SetPosition(original.toWorld.TransformPoint(solid.centroid));
    AddLook(piece, original, cut);
    if (original.body)
        AddBody(piece, original, massShare);
    piece.AddComponentWith<ConvexHullCollider>([&](ConvexHullCollider& c) {
        c.mesh = cut.mesh;
        if (original.collider) {
            c.isTrigger = original.collider->isTrigger;
            c.SetMaterial(original.collider->SharedMaterial());
        }
    });
    piece.AddComponent<Sliceable>().capMaterial = original.capMaterial;
    Debris::Keep(piece);
    return piece;
}

}  // namespace

bool Sliceable::Slice(Vec3 normal, float distance, SlicePieces* pieces) {
    Object& object = GetObject();
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Warning("Slice: \"", object.Name(), "\" has no MeshRenderer, so there is nothing to cut");
        return false;
    }
    // The plane in the object's local space: the world point M p lies on it when
    // Dot(L^T n, p) + Dot(n, t) + distance = 0, for M = (L, t).
    const Mat4 toWorld = object.LocalToWorld();
    // For an unrotated object with scale 2 at (0, 3, 0) and the world plane y = 4 (normal (0, 1,
    // 0), distance -4), the local normal is (0, 2, 0) and the local distance 3 - 4 = -1, so the
    // cut is at local y = 0.5. The normal is not rescaled, as Cut takes any length but zero.
    Vec3 localNormal;
    for (int column = 0; column < 3; ++column)
        localNormal[column] =
            Dot(normal, {toWorld.m[column * 4], toWorld.m[column * 4 + 1], toWorld.m[column * 4 + 2]});
    const float localDistance = Dot(normal, {toWorld.m[12], toWorld.m[13], toWorld.m[14]}) + distance;
    MeshCut cut = MeshSlicer::Cut(*renderer->BakedMesh(), localNormal, localDistance);
    if (!cut.cut)
        return false;

    const RigidBody* body = object.GetComponent<RigidBody>();
    Original original{object.Parent(),
                      object.Name(),
                      object.Tag(),
                      object.LocalScale(),
                      object.LocalRotation(),
                      toWorld,
                      renderer->SharedMaterial(),
                      capMaterial,
                      object.GetComponent<Collider>(),
                      body,
                      body ? body->Velocity() : Vec3{},
                      body ? body->AngularVelocity() : Vec3{},
                      body ? body->WorldCenterOfMass() : Vec3{}};
    // Measured before MakePiece moves the positions, as it needs the centroids in the old object's
    // space. Only the ratio of the volumes counts for the mass: 3 and 1 give shares of 0.75 and
    // 0.25, and a total of zero gives halves.
    const SolidMass upper = SolidMass::Of(cut.upper.mesh->positions, cut.upper.mesh->indices);
    const SolidMass lower = SolidMass::Of(cut.lower.mesh->positions, cut.lower.mesh->indices);
    const double total = upper.volume + lower.volume;
    const float upperShare = total > 0 ? static_cast<float>(upper.volume / total) : 0.5f;

    World& world = GetWorld();
    Object& upperPiece = MakePiece(world, original, cut.upper, " Upper", upperShare, upper);
    Object& lowerPiece = MakePiece(world, original, cut.lower, " Lower", 1 - upperShare, lower);
    if (pieces)
        *pieces = {&upperPiece, &lowerPiece};
    // Off at once, so that its collider leaves the world before the pieces meet it; gone at the
    // frame's end.
    object.SetActive(false);
    world.Destroy(object);
    return true;
}

void Sliceable::Describe(TypeBuilder<Sliceable>& t) {
    t.Field("capMaterial", &Sliceable::capMaterial);
}

CF_REGISTER_COMPONENT(Sliceable)

}  // namespace cf
