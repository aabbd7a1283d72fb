// Contact reports: trigger enter and stay, collision enter with relative velocity and points,
// which colliders never report each other, and when reports stop.

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/HookLogger.h"
#include "platform/core/Registry.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/NoSelfCollision.h"
#include "platform/physics/PhysicsScene.h"
#include "support/Recorder.h"

namespace cf::test {
namespace {

using Texts = std::vector<std::string>;

// Adds a log that notes each contact hook with its step number. Call it before the steps of
// interest, as contacts reported earlier aren't in it.
ContactLog& Listen(Object& object) {
    return object.AddComponent<ContactLog>();
}

// Without gravity the ball stays where it is placed, so whether it overlaps something is settled
// by its position and radius alone.
RigidBody& Floating(PhysicsScene& scene, const std::string& name, Vec3 position, float radius = 0.25f) {
    RigidBody& body = scene.Ball(name, position, radius);
    body.SetUseGravity(false);
    return body;
}

// Stays hidden from outside: its mask must still name the hook, or reports would skip it.
class HiddenStay : public Component {
    void OnTriggerStay(Collider&) override {}
};

// Reports pass over components whose type leaves a hook as it is, so a type's mask must name every
// hook it overrides; a type outside the registry, or an object holding one, hears them all.
TEST(ContactHooks, MaskNamesTheHooksATypeOverrides) {
    EXPECT_EQ(ContactHooksOf<HookLogger>(), kTriggerEnterHook | kCollisionEnterHook);
    EXPECT_EQ(ContactHooksOf<Recorder>(), 0);
    EXPECT_EQ(ContactHooksOf<HiddenStay>(), kTriggerStayHook);
    // The registry entry has to carry the same mask as the template computes from the type, since
    // both describe what may be skipped.
    EXPECT_EQ(Registry::Find(typeid(HookLogger))->contactHooks, kTriggerEnterHook | kCollisionEnterHook);
    PhysicsScene scene;
    Object& object = scene.world.CreateObject("Listener");
    object.AddComponent<Recorder>();
    // A component with no contact hook adds nothing, so the object's mask is 0 and reports may
    // pass it by. Adding the log afterwards must widen the mask at once.
    EXPECT_EQ(object.ContactHooks(), 0);
    ContactLog& log = Listen(object);
    EXPECT_EQ(log.ContactHooks(), kAllContactHooks);
    EXPECT_EQ(object.ContactHooks(), kAllContactHooks);
}

TEST(Triggers, EnterOnceThenStayOnBothSides) {
    PhysicsScene scene;
    BoxCollider& zone = scene.StaticBox("Zone", {}, {2, 2, 2}, true);
    ContactLog& zoneLog = Listen(zone.GetObject());
    RigidBody& ball = Floating(scene, "Ball", {-2, 0, 0});
    ContactLog& ballLog = Listen(ball.GetObject());
    ball.SetVelocity({5, 0, 0});  // reaches the zone's face at x = -1 after about 0.15 s
    // The ball's front starts at -1.75 and has 0.75 m to go at 5 m/s, which is 7.5 steps. It
    // touches in about step 8, so twelve steps leave room for the entry and several stays, with
    // the ball still inside at the end.
    scene.Steps(12);
    const Texts zoneTexts = zoneLog.Texts();
    ASSERT_GE(zoneTexts.size(), 3u);
    EXPECT_EQ(zoneTexts[0], "enter Ball");
    for (std::size_t i = 1; i < zoneTexts.size(); ++i) EXPECT_EQ(zoneTexts[i], "stay Ball") << i;
    for (std::size_t i = 1; i < zoneLog.entries.size(); ++i)
        EXPECT_EQ(zoneLog.entries[i].step, zoneLog.entries[i - 1].step + 1) << "one stay per step";
    EXPECT_EQ(ballLog.Texts()[0], "enter Zone");
    // Equal counts mean that the ball heard a report in each step in which the zone did.
    EXPECT_EQ(ballLog.Texts().size(), zoneTexts.size());
}

TEST(Triggers, OverlappingBoundsAreNotAnEntry) {
    PhysicsScene scene;
    // The zone's corner is at 0.5 on each axis and the ball's bounds reach down to 0.7 - 0.3 =
    // 0.4, so the boxes overlap. The corner is still about 0.346 from the ball's centre, more than
    // its radius of 0.3.
    BoxCollider& zone = scene.StaticBox("Zone", {}, {1, 1, 1}, true);
    ContactLog& log = Listen(zone.GetObject());
    // Off the corner: the bounds overlap, the shapes are 0.05 m apart.
    Floating(scene, "Ball", Vec3{0.7f, 0.7f, 0.7f}, 0.3f);
    scene.Steps(3);
    EXPECT_TRUE(log.entries.empty());
}

TEST(Triggers, BodyTriggerFollowsItsBodyAndMeetsStaticColliders) {
    PhysicsScene scene;
    scene.Floor();
    RigidBody& body = scene.Crate("Faller", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    // The sensor reaches 0.6 m around a crate whose half size is 0.25, so it meets the floor ahead
    // of the crate's own box. It also encloses that box from the start, which must not count as an
    // entry.
    auto& sensor = body.GetObject().AddComponentWith<SphereCollider>([](SphereCollider& s) {
        s.isTrigger = true;
        s.radius = 0.6f;
    });
    ContactLog& log = Listen(body.GetObject());
    scene.Steps(60);
    EXPECT_EQ(sensor.AttachedRigidBody(), &body);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries[0].text, "enter Floor");
    // After 20 steps, or 0.4 s, the body has fallen only about 0.8 m of its 3 m, so an entry by
    // then would come from a sensor that isn't at its body's place.
    EXPECT_GT(log.entries[0].step, 20) << "entered when the body came near the floor, not at once";
}

TEST(Triggers, CollidersOfOneBodyNeverReportEachOther) {
    PhysicsScene scene;
    RigidBody& body = scene.Crate("Body", {0, 0, 0});
    body.SetUseGravity(false);
    // The part has no rigid body of its own, so its two colliders belong to the parent's body
    // along with the crate's box. All of them overlap, and without the rule for one body the logs
    // would fill at once.
    Object& part = scene.Place("Part", {0.3f, 0, 0}, &body.GetObject());
    part.AddComponent<SphereCollider>();
    part.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.isTrigger = true; });
    ContactLog& bodyLog = Listen(body.GetObject());
    ContactLog& partLog = Listen(part);
    scene.Steps(5);
    EXPECT_TRUE(bodyLog.entries.empty());
    EXPECT_TRUE(partLog.entries.empty());
}

TEST(Triggers, DisabledColliderStopsFromTheNextStep) {
    PhysicsScene scene;
    BoxCollider& zone = scene.StaticBox("Zone", {}, {2, 2, 2}, true);
    ContactLog& log = Listen(zone.GetObject());
    // Starts inside the zone, so the first step reports the entry and the second a stay.
    Floating(scene, "Ball", {});
    scene.Steps(2);
    ASSERT_EQ(log.Texts(), (Texts{"enter Ball", "stay Ball"}));
    // Disabling ends the contact silently: the two steps after it add no entry to the log. It also
    // forgets the pair, so switching the collider on again gives a fresh entry, not a stay.
    zone.SetEnabled(false);
    scene.Steps(2);
    zone.SetEnabled(true);
    scene.Steps(1);
    EXPECT_EQ(log.Texts(), (Texts{"enter Ball", "stay Ball", "enter Ball"}));
}

// Destroys its own collider (at the end of the frame) at the first entry, as a one-shot trap does.
class OneShot : public Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(other.GetObject().Name());
        // Checked for null because the hook runs once for each body that enters, and the collider
        // may be gone by a later call.
        if (Collider* own = GetComponent<Collider>())
            Destroy(*own);
    }
};

TEST(Triggers, EntriesOfTheStepOfADestructionAreDelivered) {
    PhysicsScene scene;
    Object& zone = scene.StaticBox("Zone", {}, {4, 4, 4}, true).GetObject();
    auto& trap = zone.AddComponent<OneShot>();
    Floating(scene, "A", {-1, 0, 0});
    Floating(scene, "B", {1, 0, 0});
    // Raises the limit on frame time so that the frame below isn't cut short and gets all three
    // steps.
    scene.world.Accumulator().maxFrameTime = 1;
    // A and B both enter in the first step. The first handler call asks for the collider's
    // destruction, and B's entry must still arrive. The two later steps run before the frame ends
    // and must add no second entry.
    scene.world.Frame(3 * PhysicsScene::kStep);  // three steps in one frame
    EXPECT_EQ(trap.entered, (Texts{"A", "B"}));
    EXPECT_EQ(zone.GetComponent<Collider>(), nullptr);
}

// At its first entry, makes the other party's object listen to contacts.
class StartsListening : public Component {
public:
    ContactLog* added = nullptr;
    void OnTriggerEnter(Collider& other) override {
        // Added once and kept, so later entries don't put a second log on the other object.
        if (!added)
            added = &other.GetObject().AddComponent<ContactLog>();
    }
};

// Events that no party listens for when the step's reports begin are not made, so a listener added
// by a handler hears such a pair from the next step; the pair's other events are unchanged.
TEST(Triggers, AListenerAddedByAHandlerHearsUnheardPairsFromTheNextStep) {
    PhysicsScene scene;
    scene.StaticBox("Zone", {}, {4, 4, 4}, true);
    // The starter sits on A, so at A's entry the other party is the zone, and it is the zone that
    // gets the log.
    auto& starter = Floating(scene, "A", {-1, 0, 0}).GetObject().AddComponent<StartsListening>();
    Floating(scene, "B", {1, 0, 0});
    scene.Steps(2);
    ASSERT_NE(starter.added, nullptr);
    // In the first step nobody listens for B and the zone, so that entry isn't made, and the log
    // also comes too late for A's. The second step reports a stay for each ball, and both reach
    // the new log.
    EXPECT_EQ(starter.added->Texts(), (Texts{"stay A", "stay B"}));
}

TEST(Collisions, HeadOnRelativeVelocityAndContacts) {
    PhysicsScene scene;
    RigidBody& a = Floating(scene, "A", {-0.5f, 0, 0});
    RigidBody& b = Floating(scene, "B", {0.5f, 0, 0});
    a.SetVelocity({2, 0, 0});
    b.SetVelocity({-3, 0, 0});
    ContactLog& logA = Listen(a.GetObject());
    ContactLog& logB = Listen(b.GetObject());
    // The surfaces are 1 - 2 * 0.25 = 0.5 m apart and close at 5 m/s, so they meet after about 0.1
    // s, or five steps. The remaining steps would show a second report if there were one.
    scene.Steps(12);
    ASSERT_EQ(logA.Texts(), (Texts{"collide B"}));
    ASSERT_EQ(logB.Texts(), (Texts{"collide A"}));
    const Collision& seenByA = logA.entries[0].collision;
    const Collision& seenByB = logB.entries[0].collision;
    EXPECT_EQ(seenByA.rigidBody, &b);
    EXPECT_EQ(seenByA.collider, b.GetObject().GetComponent<Collider>());
    EXPECT_EQ(seenByB.collider, a.GetObject().GetComponent<Collider>());
    // The other body's velocity less one's own, taken before the impact: A sees -3 - 2 = -5 and B
    // sees 2 + 3 = 5. Values from after the impact would be smaller or turned round.
    EXPECT_NEAR(seenByA.relativeVelocity.x, -5, 1e-4f);
    EXPECT_NEAR(seenByB.relativeVelocity.x, 5, 1e-4f);
    ASSERT_FALSE(seenByA.contacts.empty());
    EXPECT_NEAR(seenByA.contacts[0].normal.x, -1, 1e-3f) << "points from B towards A";
    EXPECT_NEAR(seenByB.contacts[0].normal.x, 1, 1e-3f);
    EXPECT_NEAR(seenByA.contacts[0].point.y, 0, 1e-3f);
}

TEST(Collisions, ReachTheBodyObjectOfAChildCollider) {
    PhysicsScene scene;
    scene.Floor();
    // Has no collider on its own object, so whatever the body's log hears must come up from the
    // foot.
    RigidBody& body = scene.Body("Body", {0, 1, 0}, [](RigidBody&) {});
    Object& foot = scene.Place("Foot", {0, 0.5f, 0}, &body.GetObject());
    foot.AddComponent<SphereCollider>();
    ContactLog& bodyLog = Listen(body.GetObject());
    ContactLog& footLog = Listen(foot);
    scene.Steps(40);
    // One collision, told to both the object with the collider and the object with the body, and
    // only once to each.
    EXPECT_EQ(bodyLog.Texts(), (Texts{"collide Floor"}));
    EXPECT_EQ(footLog.Texts(), (Texts{"collide Floor"}));
}

TEST(Collisions, JointedBodiesCollideOnlyWhenTheJointAllows) {
    for (bool enable : {false, true}) {
        PhysicsScene scene;
        RigidBody& a = Floating(scene, "A", {0, 0, 0}, 0.5f);
        // The centres are 0.8 m apart and the radii add up to 1, so the balls overlap by 0.2 m.
        // They would report at once if no joint held the report back.
        RigidBody& b = Floating(scene, "B", {0.8f, 0, 0}, 0.5f);
        b.GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
            j.connectedBody = &a;
            j.enableCollision = enable;
        });
        ContactLog& log = Listen(a.GetObject());
        scene.Steps(2);
        EXPECT_EQ(log.entries.size(), enable ? 1u : 0u) << "enableCollision " << enable;
    }
}

TEST(Collisions, StopOnceTheJointThatAllowedThemGoes) {
    PhysicsScene scene;
    RigidBody& a = Floating(scene, "A", {0, 0, 0}, 0.5f);
    RigidBody& b = Floating(scene, "B", {0.8f, 0, 0}, 0.5f);
    // Doesn't set enableCollision, so this joint keeps its two bodies from colliding, as the empty
    // log after two steps confirms.
    auto& joint = b.GetObject().AddComponentWith<FixedJoint>([&](FixedJoint& j) { j.connectedBody = &a; });
    ContactLog& log = Listen(a.GetObject());
    scene.Steps(2);
    EXPECT_TRUE(log.entries.empty());
    // The balls still overlap, so with the joint gone the next step must treat them as a new
    // contact. A pair filtered out once may not stay filtered for good.
    DestroyImmediate(joint);
    scene.Steps(1);
    EXPECT_EQ(log.Texts(), (Texts{"collide B"}));
}

// Two overlapping balls under one NoSelfCollision root, a third of another group overlapping one
// of them; the group holds even after a member leaves its root.
TEST(Collisions, BodiesOfOneGroupNeverMeetOthersDo) {
    PhysicsScene scene;
    Object& ragdoll = scene.Place("Ragdoll", {});
    ragdoll.AddComponent<NoSelfCollision>();
    Object& other = scene.Place("Other", {});
    other.AddComponent<NoSelfCollision>();
    // Puts body and collider on one object under the given root, so the root's component is found
    // among the ball's parents. Gravity is off to keep the three in line.
    auto ball = [&](const std::string& name, Vec3 position, Object& parent) -> RigidBody& {
        Object& o = scene.Place(name, position, &parent);
        auto& body = o.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
        o.AddComponentWith<SphereCollider>([](SphereCollider& c) { c.radius = 0.5f; });
        return body;
    };
    // A overlaps B on one side and C on the other by 0.2 m each, while B and C are 1.6 m apart and
    // don't touch. The group alone decides which of the two A reports.
    RigidBody& a = ball("A", {0, 0, 0}, ragdoll);
    RigidBody& b = ball("B", {0.8f, 0, 0}, ragdoll);
    ball("C", {-0.8f, 0, 0}, other);
    ContactLog& log = Listen(a.GetObject());
    scene.Steps(1);
    EXPECT_EQ(log.Texts(), (Texts{"collide C"}));

    b.GetObject().SetParent(nullptr);
    // Puts B back into overlap with A after it left the root, and the next line stops A from
    // drifting off. Without this the empty result could mean that they no longer touched.
    b.GetObject().SetPosition({0.8f, 0, 0});
    a.SetVelocity({});
    scene.Steps(3);
    EXPECT_EQ(log.Texts(), (Texts{"collide C"}));
}

TEST(Collisions, StaticColliderFollowsItsObject) {
    PhysicsScene scene;
    BoxCollider& wall = scene.StaticBox("Wall", {10, 0, 0}, {1, 1, 1});
    RigidBody& ball = Floating(scene, "Ball", {0, 0, 0});
    ContactLog& log = Listen(ball.GetObject());
    // Lets the wall take its first place at x = 10, out of reach, so the contact below can only
    // come from the later move.
    scene.Steps(1);
    // The wall's near face is now at 0.6 - 0.5 = 0.1 and the ball reaches to 0.25. There is no
    // rigid body on the wall to carry it along, so the collider has to pick up the new position
    // from its object.
    wall.GetObject().SetPosition({0.6f, 0, 0});
    scene.Steps(2);
    EXPECT_EQ(log.Texts(), (Texts{"collide Wall"}));
}

}  // namespace
}  // namespace cf::test
