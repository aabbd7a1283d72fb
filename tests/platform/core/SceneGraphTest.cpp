/*
 * Checks transforms, object lookup and template copying on small object trees built by hand. Poses
 * are compared with a tolerance, because they pass through quaternion and scale arithmetic, while
 * lookups are compared by address. The copying test uses two worlds, one that stores the template
 * and runs no hooks and one that receives the copy. It reads the hooks from Recorder's static
 * journal, which has to be cleared before the copy is made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"
#include "support/Recorder.h"

namespace cf {
namespace {

using test::Recorder;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(TransformTest, EulerAnglesApplyZThenXThenY) {
    // 90 degrees about Z turns +X into +Y; then 90 about X turns +Y into +Z; then 90 about Y turns
    // +Z into +X.
    Quat q = Quat::Euler({90, 90, 90});
    ExpectNear(q * Vec3::Right(), Vec3::Right());
    struct Case {
        // Each X angle is within 90 degrees of zero (300 is the same as -60), where this order has
        // a single solution, so the same angles come back. They are expected as 0 to 360: 350 must
        // not return as -10.
        Vec3 euler;
    } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 350}}, {{300, 120, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        ExpectNear(Quat::Euler(c.euler).EulerAngles(), c.euler, 1e-2f);
    }
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    World world;
    Object& a = world.CreateObject("a");
    a.SetPosition({1, 2, 3});
    a.SetRotation(Quat::Euler({0, 90, 0}));
    a.SetLocalScale({2, 2, 2});
    Object& b = world.CreateObject("b");
    b.SetPosition({5, 0, 0});
    // To stay in place under a parent with scale 2 and a quarter turn, b must take a local scale
    // of 0.5 and a local rotation that undoes the turn.
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {5, 0, 0});
    ExpectNear(b.LossyScale(), {1, 1, 1});
    ExpectNear(b.Forward(), {0, 0, 1});
    b.SetParent(nullptr, true);
    ExpectNear(b.Position(), {5, 0, 0});

    Object& c = world.CreateObject("c");
    c.SetLocalPosition({0, 0, 1});
    c.SetParent(&a, false);
    // The local pose is kept: 2 units (scale 2) along the parent's forward, which is +X.
    ExpectNear(c.Position(), {1 + 2, 2, 3});
    ExpectNear(a.InverseTransformPoint(c.Position()), {0, 0, 1});
}

// World poses are kept between changes; every kind of change to an ancestor shows in a grandchild
// read before and after it.
TEST(TransformTest, AGrandchildFollowsEveryChangeAboveIt) {
    World world;
    Object& root = world.CreateObject("root");
    Object& mid = world.CreateObject("mid", &root);
    Object& leaf = world.CreateObject("leaf", &mid);
    leaf.SetLocalPosition({1, 0, 0});
    Object& other = world.CreateObject("other");
    other.SetPosition({0, 10, 0});
    struct Change {
        const char* name;
        std::function<void()> apply;
        // The changes add up: each position holds after this change and all those before it, so
        // the entries cannot be reordered or run alone.
        Vec3 leafPosition;
    };
    const Change changes[] = {
        {"root moves",
         [&] {
             root.SetPosition({0, 0, 5});
         },
         {1, 0, 5}},
        {"mid turns",
         [&] {
             mid.SetLocalRotation(Quat::Euler({0, 0, 90}));
         },
         {0, 1, 5}},
        {"root scales",
         [&] {
             root.SetLocalScale({2, 2, 2});
         },
         {0, 2, 5}},
        {"mid moves in the world",
         [&] {
             // Root sits at z 5 with scale 2, so world z 0 becomes local z (0 - 5) / 2 = -2.5. The
             // next change keeps the local pose under a parent without scale, which gives the -2.5
             // there.
             mid.SetPosition({0, 0, 0});
         },
         {0, 2, 0}},
        {"mid changes parent", [&] { mid.SetParent(&other, false); }, {0, 10 + 1, -2.5f}},
        {"leaf moves itself",
         [&] {
             leaf.SetLocalPosition({2, 0, 0});
         },
         {0, 10 + 2, -2.5f}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        (void)leaf.Position();
        // The read just above is made for its side effect: it makes the leaf store a world pose,
        // so a change that fails to invalidate that pose is caught below.
        change.apply();
        ExpectNear(leaf.Position(), change.leafPosition);
    }
}

TEST(FindTest, ByNameTagAndTypeInHierarchyOrder) {
    World world;
    Object& a = world.CreateObject("a");
    Object& b = world.CreateObject("b", &a);
    Object& c = world.CreateObject("c");
    // Tagged in the order b, c, a, so that a result of a, b, c can only come from the hierarchy.
    b.SetTag("Judge");
    c.SetTag("Judge");
    a.SetTag("Judge");
    EXPECT_EQ(world.FindAllWithTag("Judge"), (std::vector<Object*>{&a, &b, &c}));
    EXPECT_EQ(world.FindWithTag("Judge"), &a);
    EXPECT_EQ(world.Find("b"), &b);
    EXPECT_EQ(a.Find("b"), &b);
    EXPECT_EQ(world.Find("nobody"), nullptr);
    auto& r1 = b.AddComponent<Recorder>();
    auto& r2 = c.AddComponent<Recorder>();
    EXPECT_EQ(world.FindComponent<Recorder>(), &r1);
    EXPECT_EQ(world.FindComponents<Recorder>(), (std::vector<Recorder*>{&r1, &r2}));
    // The new object has no Recorder, so the search has to climb to b.
    EXPECT_EQ(world.CreateObject("d", &b).GetComponentInParent<Recorder>(), &r1);
    EXPECT_EQ(a.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&r1}));
}

TEST(TemplateTest, CopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    World store(true);  // templates live in a world that runs no hooks
    World world;
    Object& outside = world.CreateObject("outside");
    Object& root = store.CreateObject("Person");
    Object& arm = store.CreateObject("Arm", &root);
    Object& hidden = store.CreateObject("Hidden", &root);
    hidden.SetActive(false);
    auto& top = root.AddComponent<Recorder>();
    auto& armRecorder = arm.AddComponent<Recorder>();
    top.link = arm;
    top.peer = armRecorder;
    top.number = 7;
    // This reference leads out of the template's tree, even into another world, so the copy must
    // keep the same target instead of looking for a counterpart.
    armRecorder.link = outside;
    arm.SetLocalPosition({0, 1, 0});

    Recorder::journal.clear();
    Object& copy = world.Instantiate(root, {10, 0, 0}, Quat::Identity());
    EXPECT_EQ(copy.Name(), "Person");
    Object* copyArm = copy.Find("Arm");
    ASSERT_NE(copyArm, nullptr);
    ASSERT_NE(copyArm, &arm);
    auto* copyTop = copy.GetComponent<Recorder>();
    ASSERT_NE(copyTop, nullptr);
    EXPECT_EQ(copyTop->link.Get(), copyArm);
    EXPECT_EQ(copyTop->peer.Get(), copyArm->GetComponent<Recorder>());
    EXPECT_EQ(copyTop->number, 7);
    EXPECT_EQ(copyArm->GetComponent<Recorder>()->link.Get(), &outside);
    // The copy's root is placed at x 10 and the arm keeps its local offset of y 1, giving (10, 1,
    // 0).
    ExpectNear(copyArm->Position(), {10, 1, 0});
    EXPECT_FALSE(copy.Find("Hidden")->ActiveSelf());
    // Hooks run once the whole tree is built: create then enable, depth first.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"r:create", "r:enable", "r:create", "r:enable"}));
    EXPECT_EQ(store.RootCount(), 1u);
}

}  // namespace
}  // namespace cf
