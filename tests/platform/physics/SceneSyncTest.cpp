// How bodies and colliders follow the scene: compounds of child colliders, a body added at run
// time taking over colliders, scale, poses written back, and bit-identical runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Component.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsScene.h"

namespace cf::test {
namespace {

// Each test builds a small PhysicsScene, advances it in frames of 0.02 s and compares object poses
// with values worked out from the shapes and speeds used. The compound tests follow which body a
// collider belongs to and where the joined shape comes to rest. The pose tests check that writing
// a body's result into a parent object doesn't disturb a child that has its own body. The
// determinism tests share PileHash, which turns the final poses of a pile into one number; one of
// them starts this same executable again and compares the number printed there.
TEST(Compounds, ChildCollidersJoinTheNearestBodyAbove) {
    PhysicsScene scene;
    scene.Floor();
    RigidBody& body = scene.Body("Body", {0, 2, 0}, [](RigidBody&) {});
    Object& middle = scene.Place("Middle", {0, 2, 0}, &body.GetObject());  // no body of its own
    Object& leaf = scene.Place("Leaf", {1, 2, 0}, &middle);
    auto& a = middle.AddComponent<BoxCollider>();
    auto& b = leaf.AddComponent<BoxCollider>();
    EXPECT_EQ(a.AttachedRigidBody(), &body);
    EXPECT_EQ(b.AttachedRigidBody(), &body);
    // Read before the first step, so the mass properties must already include both colliders. The
    // boxes are centred at x = 0 and x = 1, which gives (0 + 1) / 2 = 0.5.
    EXPECT_NEAR(body.WorldCenterOfMass().x, 0.5f, 1e-5f) << "between the two boxes of equal volume";
    scene.Steps(100);
    EXPECT_NEAR(middle.Position().y, 0.5f, 0.02f) << "both boxes rest on the floor";
    EXPECT_NEAR(leaf.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.GetObject().Position().y, 0.5f, 0.02f) << "the body's object carried along";
}

TEST(Compounds, ABodyAddedAtRunTimeTakesOverTheColliders) {
    PhysicsScene scene;
    scene.Floor();
    Object& platform = scene.Place("Platform", {0, 3, 0});
    auto& own = platform.AddComponent<BoxCollider>();
    // Positions given to Place are in world space, also under a parent. The rail's box reaches
    // down to 3.75 - 0.25 = 3.5, exactly the top of the platform's box.
    Object& rail = scene.Place("Rail", {0, 3.75f, 0}, &platform);
    auto& child = rail.AddComponentWith<BoxCollider>([](BoxCollider& c) { c.size = {1, 0.5f, 1}; });
    scene.Steps(1);
    EXPECT_EQ(own.AttachedRigidBody(), nullptr);
    // Both colliders were static until here. The checks that follow come before any step, so the
    // takeover has to happen while the component is being added.
    RigidBody& body = platform.AddComponent<RigidBody>();
    EXPECT_EQ(own.AttachedRigidBody(), &body);
    EXPECT_EQ(child.AttachedRigidBody(), &body);
    scene.Steps(100);
    EXPECT_NEAR(platform.Position().y, 0.5f, 0.02f) << "falls as one body onto the floor";
    // The rail keeps its offset of 0.75 above the platform: 0.5 + 0.75 = 1.25.
    EXPECT_NEAR(rail.Position().y, 1.25f, 0.02f);
    DestroyImmediate(body);
    EXPECT_EQ(own.AttachedRigidBody(), nullptr) << "static again";
    platform.SetPosition({0, 5, 0});
    // Ten steps are 0.2 s, in which a body still falling would drop about 0.2 m, far outside the
    // tolerance below.
    scene.Steps(10);
    EXPECT_NEAR(platform.Position().y, 5, 1e-6f);
}

TEST(Compounds, ScaleAppliesToShapes) {
    PhysicsScene scene;
    scene.Floor();
    RigidBody& ball = scene.Ball("Ball", {0, 3, 0}, 0.5f);
    // Scale is set after the collider was made, so the shape has to be rebuilt from the object's
    // current scale. The ball's radius becomes 0.5 * 2 = 1, and the crate's half height 0.5 * 3 =
    // 1.5.
    ball.GetObject().SetLocalScale({2, 2, 2});
    RigidBody& crate = scene.Crate("Crate", {4, 3, 0});
    crate.GetObject().SetLocalScale({1, 3, 1});
    scene.Steps(120);
    EXPECT_NEAR(ball.GetObject().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(crate.GetObject().Position().y, 1.5f, 0.02f);
}

TEST(Compounds, CentreAndDirectionPlaceTheShape) {
    PhysicsScene scene;
    scene.Floor();
    RigidBody& body = scene.Body("Arm", {0, 3, 0}, [](RigidBody&) {});
    body.GetObject().AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.1f;
        c.height = 1;
        c.direction = Axis::X;
        c.center = {-0.5f, 0.2f, 0};
    });
    EXPECT_NEAR(body.WorldCenterOfMass().x, -0.5f, 1e-5f);
    scene.Steps(120);
    // The capsule's axis comes to rest one radius above the floor, at 0.1, and the object's origin
    // lies 0.2 below that axis: 0.1 - 0.2 = -0.1.
    EXPECT_NEAR(body.GetObject().Position().y, -0.1f, 0.02f) << "lying on its side, 0.2 below its centre";
}

TEST(Poses, WrittenBackWithParentsBeforeChildren) {
    PhysicsScene scene;
    RigidBody& parent = scene.Crate("Parent", {0, 0, 0});
    parent.SetUseGravity(false);
    RigidBody& child = scene.Crate("Child", {3, 0, 0});
    child.SetUseGravity(false);
    child.GetObject().SetParent(&parent.GetObject());
    parent.SetVelocity({1, 0, 0});
    child.SetVelocity({0, 1, 0});
    // Ten steps at 1 m/s make 0.2 m for each body along its own direction. If the child were
    // written first, moving the parent afterwards would shift it along x as well.
    scene.Steps(10);
    EXPECT_NEAR(parent.GetObject().Position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(child.GetObject().Position().x, 3, 1e-5f) << "not dragged by its parent";
    EXPECT_NEAR(child.GetObject().Position().y, 0.2f, 1e-5f);
}

// The order of writing follows the hierarchy as it is now: once the child has become the parent,
// the old parent is written after it and is not dragged along either.
TEST(Poses, WrittenBackInTheNewOrderAfterTheHierarchyChanges) {
    PhysicsScene scene;
    RigidBody& first = scene.Crate("First", {0, 0, 0});
    RigidBody& second = scene.Crate("Second", {3, 0, 0});
    for (RigidBody* body : {&first, &second}) body->SetUseGravity(false);
    second.GetObject().SetParent(&first.GetObject());
    first.SetVelocity({1, 0, 0});
    second.SetVelocity({0, 1, 0});
    scene.Steps(10);
    // The second crate must leave the first before it can become its parent, otherwise the two
    // would form a cycle.
    second.GetObject().SetParent(nullptr);
    first.GetObject().SetParent(&second.GetObject());
    scene.Steps(10);
    // Twenty steps in all, ten under each hierarchy: 20 * 0.02 * 1 = 0.4.
    EXPECT_NEAR(first.GetObject().Position().x, 0.4f, 1e-5f);
    EXPECT_NEAR(first.GetObject().Position().y, 0, 1e-5f) << "not dragged by its new parent";
    EXPECT_NEAR(second.GetObject().Position().x, 3, 1e-5f);
    EXPECT_NEAR(second.GetObject().Position().y, 0.4f, 1e-5f);
}

TEST(Poses, MovingADynamicBodysObjectMovesTheBody) {
    PhysicsScene scene;
    RigidBody& body = scene.Crate("Crate", {0, 0, 0});
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    scene.Steps(1);
    body.GetObject().SetPosition({5, 5, 5});
    scene.Steps(1);
    // The step starts from the new position and adds one step of motion: 5 + 1 * 0.02 = 5.02.
    EXPECT_NEAR(body.GetObject().Position().x, 5.02f, 1e-5f);
    EXPECT_NEAR(body.Velocity().x, 1, 1e-6f) << "keeps its velocity";
}

// ---- determinism ----

// A pile of 50 bodies of three shapes dropped onto a floor and each other, with joints.
std::uint64_t PileHash(int steps) {
    PhysicsScene scene;
    scene.Floor();
    for (int i = 0; i < 50; ++i) {
        const float f = static_cast<float>(i);
        // Five columns in x and three rows in z, each piece 0.6 higher than the last, so they land
        // one after another. Piece 7 starts at x = 2 * 0.45 - 0.9 = 0, y = 1 + 4.2 = 5.2, z = 0.
        Vec3 at{static_cast<float>(i % 5) * 0.45f - 0.9f, 1 + f * 0.6f,
                static_cast<float>(i % 3) * 0.3f - 0.3f};
        RigidBody& body = scene.Body("Piece" + std::to_string(i), at, [](RigidBody&) {});
        Object& o = body.GetObject();
        o.SetEulerAngles({f * 17.0f, f * 31.0f, f * 7.0f});
        if (i % 3 == 0)
            o.AddComponent<BoxCollider>().size = {0.6f, 0.3f, 0.4f};
        if (i % 3 == 1)
            o.AddComponent<SphereCollider>().radius = 0.3f;
        if (i % 3 == 2)
            o.AddComponent<CapsuleCollider>().radius = 0.2f;
        body.SetMass(static_cast<float>(1 + i % 4));
        // Pieces 6, 13, 20 and so on up to 48 are tied to the piece made just before them, which
        // therefore already exists when Find looks it up by name.
        if (i % 7 == 6)
            o.AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
                j.connectedBody =
                    scene.world.Find("Piece" + std::to_string(i - 1))->GetComponent<RigidBody>();
            });
    }
    scene.Steps(steps);
    std::uint64_t hash = 1469598103934665603ull;
    // Folding by xor and multiply depends on order, so equal hashes need AllBodies to list the
    // bodies in the same order in every run, as well as equal poses.
    for (RigidBody* body : scene.physics().AllBodies()) {
        const Vec3 p = body->GetObject().Position();
        const Quat q = body->GetObject().Rotation();
        const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        for (float v : values) {
            std::uint32_t bits;
            // The raw bits are hashed, not rounded values: a difference in the last bit of one
            // float changes the input, and even 0 and -0 count as different.
            std::memcpy(&bits, &v, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

TEST(Determinism, SamePileSameHashInOneProcess) {
    const std::uint64_t first = PileHash(200);
    EXPECT_EQ(PileHash(200), first);
    // This needs the pile to be still moving at step 200; if every piece had come to rest by step
    // 199, both hashes would be equal.
    EXPECT_NE(PileHash(199), first) << "the hash sees the motion";
}

// Prints the hash when asked to by the test below, which runs this in another process.
TEST(Determinism, PrintPileHash) {
    // In an ordinary run the variable is unset and the test skips, so the pile is simulated only
    // when the parent process asks for it.
    if (!std::getenv("CHAINFALL_PRINT_PILE_HASH"))
        GTEST_SKIP() << "run by SamePileSameHashAcrossProcesses";
    std::printf("pile-hash %llu\n", static_cast<unsigned long long>(PileHash(200)));
}

TEST(Determinism, SamePileSameHashAcrossProcesses) {
    char self[4096] = {};
    // readlink doesn't terminate the string. The buffer is zeroed and one byte is held back, so a
    // zero always follows the path.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The shell started by popen sets the variable for the child alone, and the filter keeps it
    // from running this test again and starting further processes.
    const std::string command =
        std::string("CHAINFALL_PRINT_PILE_HASH=1 '") + self + "' --gtest_filter=Determinism.PrintPileHash";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    char line[256];
    unsigned long long other = 0;
    // The test framework writes its own lines to the same output, so lines are skipped until one
    // matches. If none does, `other` stays 0 and the comparison below reports it.
    while (std::fgets(line, sizeof line, child))
        if (std::sscanf(line, "pile-hash %llu", &other) == 1)
            break;
    pclose(child);
    EXPECT_EQ(other, PileHash(200));
}

}  // namespace
}  // namespace cf::test
