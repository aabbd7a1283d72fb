// Convex hull colliders: mass properties from the solid hull, resting contact, bad meshes.

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/SolidMass.h"

namespace cf::test {
namespace {

// The eight corners of a box from `low` to `high`, turned by `turn` about the origin, as a point cloud
// (a hull needs no triangles).
std::shared_ptr<Mesh> BoxCloud(Vec3 low, Vec3 high, Quat turn = Quat::Identity()) {
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(turn *
                          Vec3{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = corners;
    return mesh;
}

RigidBody& HullBody(PhysicsScene& scene, std::shared_ptr<Mesh> mesh, Vec3 position, float mass = 2) {
    RigidBody& body = scene.Body("Hull", position, [&](RigidBody& b) { b.SetMass(mass); });
    body.GetObject().AddComponentWith<ConvexHullCollider>(
        [&](ConvexHullCollider& c) { c.mesh = std::move(mesh); });
    return body;
}

TEST(SolidMassOf, UnitCubeAndItsInsideOut) {
    std::shared_ptr<Mesh> cube = Mesh::FromPrimitive(Primitive::Box);
    std::vector<int> inverted = cube->indices;
    for (std::size_t t = 0; t < inverted.size(); t += 3) std::swap(inverted[t + 1], inverted[t + 2]);
    for (const std::vector<int>* indices : {&cube->indices, &inverted}) {
        SolidMass solid = SolidMass::Of(cube->positions, *indices);
        EXPECT_NEAR(solid.volume, 1, 1e-9);
        EXPECT_NEAR(Length(solid.centroid), 0, 1e-6f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(solid.inertia[i][j], i == j ? 1.0 / 6 : 0, 1e-9);
    }
}

// A box of 2 x 1 x 4 (mass m) has principal moments m/12 (1 + 16), m/12 (4 + 16), m/12 (4 + 1). Its hull,
// off the object's origin and turned inside the mesh, turns about its own centre with those moments
// about its own axes.
TEST(HullBody, CentreOfMassAndInertiaAreThoseOfTheSolidHull) {
    const float m = 2;
    const Vec3 moments{m / 12 * 17, m / 12 * 20, m / 12 * 5};
    const Quat turns[] = {Quat::Identity(), Quat::Euler({0, 30, 0}), Quat::Euler({20, 40, 60})};
    for (const Quat& turn : turns) {
        const Vec3 centre = turn * Vec3{3, 0.5f, 2};
        SCOPED_TRACE(turn.EulerAngles().x);
        PhysicsScene scene;
        scene.physics().SetGravity({});
        RigidBody& body = HullBody(scene, BoxCloud({2, 0, 0}, {4, 1, 4}, turn), {1, 1, 1}, m);
        body.SetAngularDrag(0);
        scene.Steps(1);
        const Vec3 com = body.WorldCenterOfMass();
        EXPECT_NEAR(com.x, 1 + centre.x, 5e-4f);
        EXPECT_NEAR(com.y, 1 + centre.y, 5e-4f);
        EXPECT_NEAR(com.z, 1 + centre.z, 5e-4f);
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 local{};
            local[axis] = 1;
            const Vec3 along = turn * local;
            body.SetAngularVelocity({});
            body.AddTorque(along * 0.1f, ForceMode::Impulse);
            const Vec3 spin = body.AngularVelocity();
            EXPECT_NEAR(Dot(spin, along), 0.1f / moments[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(Length(spin - along * Dot(spin, along)), 0, 1e-3f) << "axis " << axis;
        }
    }
}

TEST(HullBody, ScaledHullRestsOnTheFloorWithItsLowestPoint) {
    PhysicsScene scene;
    scene.Floor();
    // A tetrahedron standing on its base triangle; the object is scaled by 2, so its apex is at 2.
    auto tetra = std::make_shared<Mesh>();
    tetra->positions = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 1, 0}};
    RigidBody& body = HullBody(scene, tetra, {0, 1, 0});
    body.GetObject().SetLocalScale({2, 2, 2});
    scene.Steps(150);
    EXPECT_NEAR(body.GetObject().Position().y, 0, 0.01f);
    EXPECT_LT(Length(body.Velocity()), 0.05f);
    // The centroid of a tetrahedron lies a quarter of the way up.
    EXPECT_NEAR(body.WorldCenterOfMass().y, 0.5f, 0.01f);
}

TEST(HullBody, AHullWithoutVolumeIsLeftOutAndNamed) {
    auto flat = std::make_shared<Mesh>();
    flat->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    auto badIndex = std::make_shared<Mesh>(*BoxCloud({}, Vec3::One()));
    badIndex->indices = {0, 1, 9};
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        const char* line;
    } cases[] = {
        {"no mesh", nullptr, "has no mesh"},
        {"flat", flat, "holds no volume"},
        {"bad index", badIndex, "has no mesh, or a mesh whose indices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.Floor();
        RigidBody& body = HullBody(scene, c.mesh, {0, 1, 0});
        scene.Steps(60);
        EXPECT_TRUE(scene.log->ContainsPart(c.line));
        EXPECT_TRUE(scene.log->ContainsPart("\"Hull\""));
        EXPECT_LT(body.GetObject().Position().y, -1);  // nothing held it up
    }
}

TEST(HullBody, AChangedMeshIsTakenUpAtTheNextStep) {
    PhysicsScene scene;
    scene.Floor();
    std::shared_ptr<Mesh> mesh = BoxCloud({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f});
    RigidBody& body = HullBody(scene, mesh, {0, 0.01f, 0});
    scene.Steps(30);
    EXPECT_NEAR(body.GetObject().Position().y, 0, 0.01f);
    // The hull moves half a metre up in its object: the body falls by as much.
    for (Vec3& p : mesh->positions) p.y += 0.5f;
    mesh->MarkChanged();
    scene.Steps(60);
    EXPECT_NEAR(body.GetObject().Position().y, -0.5f, 0.01f);
}

}  // namespace
}  // namespace cf::test
