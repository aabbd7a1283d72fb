// The plane slicer: closed pieces on their sides whose volumes add up, caps, misses; and the scene's
// part: two pieces with meshes, materials, hull colliders, the mass split by volume, the motion kept.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/core/Component.h"
#include "platform/core/Debris.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SolidMass.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/slicing/MeshSlicer.h"
#include "platform/slicing/Sliceable.h"

namespace cf::test {
namespace {

// An L-shaped prism 2 x 2 across and 1 deep: a mesh whose cross-sections can be concave.
std::shared_ptr<Mesh> LPrism() {
    // The area is 3 (2 x 1 below, 1 x 1 above), so with a depth of 1 the prism has a volume of 3.
    // The inner corner is at (1, 1).
    const Vec2 outline[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // counter-clockwise
    std::vector<Vec3> positions;
    std::vector<int> indices;
    // Gives points 0 to 5 at the back and 6 to 11 at the front, so the front twin of outline point
    // i is 6 + i. The index lists below rely on this.
    for (float z : {-0.5f, 0.5f})
        for (Vec2 p : outline) positions.push_back({p.x, p.y, z});
    // A fan from the first outline point. It works for this concave shape only because all of the
    // outline is visible from (0, 0): the four triangles turn the same way, with areas 1, 0.5, 0.5
    // and 1. Starting at another corner could lay triangles outside the L.
    for (int k = 1; k + 1 < 6; ++k) {
        indices.insert(indices.end(), {6, 6 + k, 6 + k + 1});  // front, facing +Z
        indices.insert(indices.end(), {0, k + 1, k});          // back, facing -Z
    }
    // Two triangles for each side of the outline; the modulo joins the last point back to the
    // first. The side from (0, 0) to (2, 0) comes out facing -Y, away from the solid.
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        indices.insert(indices.end(), {i, j, 6 + j, i, 6 + j, 6 + i});
    }
    return Mesh::Make(positions, indices);
}

// A U-shaped prism 3 x 2 across and 1 deep whose bottom edge has a point in its middle; each end
// face is cut into triangles the way a careless exporter might, with a zero-area sliver along the
// bottom edge, and `repeat` adds a triangle with two corners at one place on each end as well.
std::shared_ptr<Mesh> UPrism(bool repeat) {
    const Vec2 outline[] = {{0, 0}, {1.5f, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    constexpr int n = 9;
    // The end face: the sliver (0 1 2), then the U without the bottom point.
    const int face[][3] = {{0, 1, 2}, {0, 2, 5}, {2, 3, 5}, {3, 4, 5}, {0, 5, 6}, {0, 6, 8}, {6, 7, 8}};
    std::vector<Vec3> positions;
    std::vector<int> indices;
    for (float z : {-0.5f, 0.5f})
        for (Vec2 p : outline) positions.push_back({p.x, p.y, z});
    for (const auto& t : face) {
        indices.insert(indices.end(), {n + t[0], n + t[1], n + t[2]});  // front, facing +Z
        indices.insert(indices.end(), {t[0], t[2], t[1]});              // back, facing -Z
    }
    if (repeat) {
        positions.push_back(positions[n + 3]);  // a second vertex at a corner
        indices.insert(indices.end(), {n + 3, 2 * n, n + 4, 3, 4, 3});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        indices.insert(indices.end(), {i, j, n + j, i, n + j, n + i});
    }
    return Mesh::Make(positions, indices);
}

// A square tube along Z: 2 x 2 outside, a 1 x 1 hole, 1 deep. Its cross-sections are rings.
std::shared_ptr<Mesh> SquareTube() {
    const Vec2 outer[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const Vec2 inner[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::vector<Vec3> positions;
    for (float z : {-0.5f, 0.5f}) {
        for (Vec2 p : outer) positions.push_back({p.x, p.y, z});
        for (Vec2 p : inner) positions.push_back({p.x, p.y, z});
    }
    // Outer k: k (back) and 8 + k (front); inner k: 4 + k and 12 + k.
    std::vector<int> indices;
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 1) % 4;
        indices.insert(indices.end(), {k, j, 8 + j, k, 8 + j, 8 + k});                 // outside
        indices.insert(indices.end(), {4 + k, 12 + j, 4 + j, 4 + k, 12 + k, 12 + j});  // the hole
        indices.insert(indices.end(), {8 + k, 8 + j, 12 + j, 8 + k, 12 + j, 12 + k});  // front ring
        indices.insert(indices.end(), {k, 4 + j, j, k, 4 + k, 4 + j});                 // back ring
    }
    return Mesh::Make(positions, indices);
}

using Key = std::tuple<float, float, float>;
// Edges are matched by position and not by index, because vertices at one place may be stored
// several times, for instance with different normals. The comparison is exact, so even a gap of
// one rounding step between neighbouring triangles counts as open.
Key KeyOf(Vec3 p) {
    return {p.x, p.y, p.z};
}

// Every edge of a closed, consistently wound surface is run once each way by its two triangles.
::testing::AssertionResult Closed(const Mesh& mesh) {
    // Counts directed edges: a to b and b to a are separate keys.
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{KeyOf(mesh.positions[mesh.indices[t + k]]),
                     KeyOf(mesh.positions[mesh.indices[t + (k + 1) % 3]])}];
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        // A hole shows as an edge with no way back, and two neighbours with opposite winding as
        // one edge run twice in the same direction.
        if (count != 1 || back == edges.end() || back->second != 1)
            return ::testing::AssertionFailure()
                   << "edge from (" << std::get<0>(edge.first) << ", " << std::get<1>(edge.first) << ", "
                   << std::get<2>(edge.first) << ") is run " << count << " times, back "
                   << (back == edges.end() ? 0 : back->second);
    }
    return ::testing::AssertionSuccess();
}

double VolumeOf(const Mesh& mesh) {
    return SolidMass::Of(mesh.positions, mesh.indices).volume;
}

// The points p with Dot(normal, p) + distance = 0. The upper side is where the sum is positive, so
// distance has the opposite sign to the offset along the normal: {0, 1, 0} with -2 is the plane y
// = 2.
struct Plane {
    const char* name;
    Vec3 normal;
    float distance;
};

TEST(MeshSlicerCut, PiecesAreClosedOnTheirSidesAndAddUpToTheWhole) {
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    } meshes[] = {{"box", Mesh::FromPrimitive(Primitive::Box)},
                  {"sphere", Mesh::FromPrimitive(Primitive::Sphere)},
                  {"capsule", Mesh::FromPrimitive(Primitive::Capsule)},
                  {"cylinder", Mesh::FromPrimitive(Primitive::Cylinder)},
                  {"L prism", LPrism()},
                  {"U prism with a sliver", UPrism(false)},
                  {"U prism with a sliver and a repeated corner", UPrism(true)},
                  {"square tube", SquareTube()}};
    const Plane planes[] = {
        {"level through the middle", {0, 1, 0}, 0},
        {"tilted", Normalized(Vec3{0.3f, 1, -0.2f}), -0.1f},
        {"upright through corners", Normalized(Vec3{1, 1, 0}), 0},
        {"near a face", {1, 0, 0}, -0.45f},
        {"through the L's inner corner", Normalized(Vec3{1, -1, 0}), 0},
    };
    for (const auto& m : meshes) {
        // The prisms' middles are elsewhere: the planes pass through (1, 1, 0) for the L and
        // through (1.5, 0.25, 0), across the sliver, for the U.
        const std::string name = m.name;
        const Vec3 middle = name == "L prism"       ? Vec3{1, 1, 0}
                            : name.starts_with("U") ? Vec3{1.5f, 0.25f, 0}
                                                    : Vec3{};
        const double whole = SolidMass::Of(m.mesh->positions, m.mesh->indices).volume;
        for (const Plane& plane : planes) {
            SCOPED_TRACE(std::string(m.name) + ", " + plane.name);
            const float distance = plane.distance - Dot(plane.normal, middle);
            MeshCut cut = MeshSlicer::Cut(*m.mesh, plane.normal, distance);
            ASSERT_TRUE(cut.cut);
            for (const MeshCut::Piece* piece : {&cut.upper, &cut.lower}) {
                const Mesh& mesh = *piece->mesh;
                const float side = piece == &cut.upper ? 1.0f : -1.0f;
                EXPECT_TRUE(mesh.Check().empty());
                EXPECT_TRUE(Closed(mesh));
                for (Vec3 p : mesh.positions) EXPECT_GE(side * (Dot(plane.normal, p) + distance), -1e-5f);
                // Caps: there are some, they lie in the plane and face away from their piece.
                ASSERT_LT(piece->capStart, mesh.TriangleCount());
                for (std::size_t i = 3 * piece->capStart; i < mesh.indices.size(); ++i) {
                    const int v = mesh.indices[i];
                    EXPECT_NEAR(Dot(plane.normal, mesh.positions[v]) + distance, 0, 1e-5f);
                    EXPECT_NEAR(Dot(mesh.normals[v], plane.normal), -side, 1e-5f);
                }
                EXPECT_GT(VolumeOf(mesh), 0);
            }
            EXPECT_NEAR(VolumeOf(*cut.upper.mesh) + VolumeOf(*cut.lower.mesh), whole, 1e-4);
        }
    }
}

double CapArea(const MeshCut::Piece& piece) {
    const Mesh& mesh = *piece.mesh;
    double area = 0;
    for (std::size_t t = 3 * piece.capStart; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   c = mesh.positions[mesh.indices[t + 2]];
        area += Length(Cross(b - a, c - a)) / 2;
    }
    return area;
}

// A ring-shaped section is capped around its hole, not over it; sections of several outlines,
// some holding others, get each region once.
TEST(MeshSlicerCut, CapsLeaveTheHolesOfTheirSectionOpen) {
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 normal;
        float distance;
        double area;
    } cases[] = {
        {"square tube across", SquareTube(), {0, 0, 1}, 0, 3},
        {"square tube tilted", SquareTube(), Normalized(Vec3{0, 0.2f, 1}), 0, 3 / std::cos(std::atan(0.2))},
        {"U prism across its two arms", UPrism(false), {0, 1, 0}, -1.5f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshCut cut = MeshSlicer::Cut(*c.mesh, c.normal, c.distance);
        ASSERT_TRUE(cut.cut);
        for (const MeshCut::Piece* piece : {&cut.upper, &cut.lower}) {
            EXPECT_TRUE(Closed(*piece->mesh));
            EXPECT_NEAR(CapArea(*piece), c.area, 1e-4);
        }
    }
}

TEST(MeshSlicerCut, APlaneThatMissesOrTouchesCutsNothing) {
    std::shared_ptr<Mesh> box = Mesh::FromPrimitive(Primitive::Box);
    // The box reaches 0.5 from its centre. Its edge at x = y = 0.5 lies sqrt(0.5) along the
    // diagonal normal, so that plane only touches it: no vertex is beyond, and there is nothing to
    // split off. A zero normal describes no plane at all.
    const Plane planes[] = {
        {"above", {0, 1, 0}, -2},
        {"below", {0, 1, 0}, 2},
        {"on the top face", {0, 1, 0}, -0.5f},
        {"on an edge", Normalized(Vec3{1, 1, 0}), -std::sqrt(0.5f)},
        {"zero normal", {0, 0, 0}, 0},
    };
    for (const Plane& plane : planes) {
        SCOPED_TRACE(plane.name);
        MeshCut cut = MeshSlicer::Cut(*box, plane.normal, plane.distance);
        EXPECT_FALSE(cut.cut);
        EXPECT_FALSE(cut.upper.mesh);
    }
}

class SliceableScene : public ::testing::Test {
protected:
    // A box 2 x 1 x 1 (scaled), turned, moving and spinning, with 3 kg.
    Object& MovingBox() {
        Object& box = world_.CreateObject("Crate");
        box.SetTag("Prop");
        box.SetPosition({1, 2, 3});
        box.SetEulerAngles({0, 30, 0});
        box.SetLocalScale({2, 1, 1});
        // Kept in the fixture so that tests can check that the pieces use this very material and
        // not an equal copy.
        material_ = std::make_shared<Material>();
        box.AddComponent<MeshRenderer>().SetMaterial(material_);
        RigidBody& body = box.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetMass(3); });
        // Without gravity the speed does not build up over the frames, and what the pieces do
        // comes from the cut.
        body.SetUseGravity(false);
        box.AddComponent<ConvexHullCollider>().mesh = Mesh::FromPrimitive(Primitive::Box);
        box.AddComponent<Sliceable>();
        body.SetVelocity({1, 0, 0});
        body.SetAngularVelocity({0, 2, 0});
        return box;
    }

    World world_;
    std::shared_ptr<Material> material_;
};

TEST_F(SliceableScene, ACutLeavesTwoPiecesThatShareTheBody) {
    Object& box = MovingBox();
    world_.Frame(0.02f);
    // Read after the frame and not taken from the values set above, since the step may have
    // changed them and has moved the body.
    const Vec3 velocity = box.GetComponent<RigidBody>()->Velocity();
    const Vec3 spin = box.GetComponent<RigidBody>()->AngularVelocity();
    const Vec3 centre = box.GetComponent<RigidBody>()->WorldCenterOfMass();
    // Across the box's long axis, a quarter of the way along it: the pieces hold 1/4 and 3/4.
    const Vec3 along = box.Right();
    // The first term puts the plane through the centre and -0.5 moves it half a unit along the
    // axis. The box reaches from -1 to 1 there, so the upper piece spans 0.5 to 1, a quarter of
    // the length and 0.75 of the 3 kg.
    const float distance = -Dot(along, centre) - 0.5f;
    SlicePieces pieces;
    ASSERT_TRUE(box.GetComponent<Sliceable>()->Slice(along, distance, &pieces));
    // The original is switched off at once but is only gone after the next frame, which is why the
    // search for "Crate" comes later.
    EXPECT_FALSE(box.ActiveSelf());
    ASSERT_TRUE(pieces.upper && pieces.lower);
    EXPECT_EQ(pieces.upper->Name(), "Crate Upper");
    EXPECT_EQ(pieces.lower->Name(), "Crate Lower");
    float mass = 0;
    for (Object* piece : {pieces.upper, pieces.lower}) {
        SCOPED_TRACE(piece->Name());
        EXPECT_EQ(piece->Tag(), "Prop");
        const MeshRenderer* renderer = piece->GetComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->SharedMesh());
        EXPECT_EQ(renderer->SharedMaterial(), material_);
        EXPECT_TRUE(Closed(*renderer->SharedMesh()));
        ASSERT_TRUE(piece->GetComponent<ConvexHullCollider>());
        // The collider must take the piece's own mesh; with the mesh of the whole box the two
        // pieces would overlap from the start.
        EXPECT_EQ(piece->GetComponent<ConvexHullCollider>()->mesh, renderer->SharedMesh());
        // Lets a piece be sliced again.
        EXPECT_TRUE(piece->GetComponent<Sliceable>());
        const RigidBody* body = piece->GetComponent<RigidBody>();
        ASSERT_TRUE(body);
        mass += body->Mass();
        EXPECT_NEAR(body->Mass(), piece == pieces.upper ? 0.75f : 2.25f, 1e-4f);
        // Each piece moves as its part of the spinning body did.
        const Vec3 expected = velocity + Cross(spin, body->WorldCenterOfMass() - centre);
        // A point of a turning body moves with v + spin x r. The upper piece's centre is 0.75 from
        // the old one, so a spin of 2 adds about 1.5 to it; the lower one's is 0.25 away on the
        // other side and gets about 0.5 the opposite way. Weighted with the masses, these cancel
        // out.
        EXPECT_NEAR(Length(body->Velocity() - expected), 0, 1e-4f);
        EXPECT_NEAR(Length(body->AngularVelocity() - spin), 0, 1e-5f);
    }
    EXPECT_NEAR(mass, 3, 1e-4f);
    EXPECT_EQ(world_.Get<Debris>().Pieces().size(), 2u);
    world_.Frame(0.02f);
    EXPECT_EQ(world_.Find("Crate"), nullptr);
    // The pieces separate as they move on, and do not fly apart.
    world_.Frame(0.1f);
    // The upper piece starts at no more than about 1 + 1.5 = 2.5, so the limit leaves room for a
    // push between the pieces but not for a violent one.
    EXPECT_LT(Length(pieces.upper->GetComponent<RigidBody>()->Velocity()), 4.0f);
}

TEST_F(SliceableScene, CapsTakeTheirOwnMaterialWhenGiven) {
    Object& box = MovingBox();
    auto flesh = std::make_shared<Material>();
    box.GetComponent<Sliceable>()->capMaterial = flesh;
    SlicePieces pieces;
    // The plane y = 2 runs through the middle of the box, which stands at that height and has not
    // moved, as no frame has run yet.
    ASSERT_TRUE(box.GetComponent<Sliceable>()->Slice({0, 1, 0}, -2, &pieces));
    for (Object* piece : {pieces.upper, pieces.lower}) {
        // With a material of its own the cap is a separate object below the piece, with its own
        // renderer.
        Object* cap = piece->Find("Cap");
        ASSERT_TRUE(cap);
        EXPECT_EQ(cap->GetComponent<MeshRenderer>()->SharedMaterial(), flesh);
        EXPECT_EQ(piece->GetComponent<MeshRenderer>()->SharedMaterial(), material_);
        // Handed on, so that a cut through a piece is capped in the same material.
        EXPECT_EQ(piece->GetComponent<Sliceable>()->capMaterial, flesh);
        EXPECT_GT(cap->GetComponent<MeshRenderer>()->SharedMesh()->TriangleCount(), 0u);
    }
}

TEST_F(SliceableScene, AMissLeavesTheObjectAsItIs) {
    Object& box = MovingBox();
    SlicePieces pieces;
    // The plane y = 0 lies below the box, which spans 1.5 to 2.5.
    EXPECT_FALSE(box.GetComponent<Sliceable>()->Slice({0, 1, 0}, 0, &pieces));
    EXPECT_TRUE(box.ActiveSelf());
    EXPECT_EQ(pieces.upper, nullptr);
    // Only the crate itself: a failed slice must not leave half-made pieces in the world.
    EXPECT_EQ(world_.RootCount(), 1u);
    EXPECT_TRUE(world_.Get<Debris>().Pieces().empty());
}

// The far half of a sliced ball, seen along the cut: its cap faces the camera, in the cap's material
// when it has one, else in the ball's.
TEST_F(RenderFixture, TheCapIsDrawnWhereTheCutFacesTheCamera) {
    const Color ball{0.2f, 0.4f, 0.9f, 1}, flesh{1, 0.85f, 0.2f, 1};
    for (bool ownCap : {true, false}) {
        SCOPED_TRACE(ownCap);
        MeshRenderer& renderer = AddMesh(Primitive::Sphere, {0, 0, 4}, MakeMaterial(ball), {2, 2, 2});
        renderer.GetObject().AddComponent<Sliceable>().capMaterial = ownCap ? MakeMaterial(flesh) : nullptr;
        SlicePieces pieces;
        // The plane z = 4 halves the ball. The upper piece is the half beyond it, and its cap
        // faces -Z, towards the camera.
        ASSERT_TRUE(renderer.GetObject().GetComponent<Sliceable>()->Slice({0, 0, 1}, -4, &pieces));
        // The near half would hide the cap.
        DestroyImmediate(*pieces.lower);
        world_.Frame(0.02f);
        Image image = Render();
        // The middle pixel falls on the cap. The tolerance allows for shading and is still far
        // smaller than the difference between the two colours.
        EXPECT_TRUE(ColorNear(image.At(kWidth / 2, kHeight / 2), ownCap ? flesh : ball, 0.15f));
        // Clears the view, so that the second pass does not see the cap of the first.
        DestroyImmediate(*pieces.upper);
    }
}

}  // namespace
}  // namespace cf::test
