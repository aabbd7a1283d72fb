// Sleeping: still bodies fall asleep together and wake when something disturbs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Component.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsScene.h"

namespace cf::test {
namespace {

// Crates are left on a floor until they fall asleep, then something is done to them and
// IsSleeping, or the motion that follows, is checked. RestingCrate supplies the common starting
// point of one sleeping crate; tests that need other bodies or settings build their own
// PhysicsScene and wait the same number of steps. Tests that go on from a sleeping body mostly
// assert the sleep first, since a body that never slept would pass a check for being awake.
constexpr int kSettle = 150;  // steps: three seconds, enough to lie still for the one a body needs

// A crate resting on the floor, asleep.
struct RestingCrate {
    // Members are initialised in the order declared, so the scene has to stay first: the floor and
    // crate are references to things made in it. The crate starts with its underside at 0.5 - 0.5
    // = 0, already on the floor.
    PhysicsScene scene;
    BoxCollider& floor = scene.Floor();
    RigidBody& crate = scene.Crate("Crate", {0, 0.5f, 0});
    RestingCrate() { scene.Steps(kSettle); }
};

TEST(Sleep, ACrateLyingStillFallsAsleepAndStaysPut) {
    RestingCrate s;
    ASSERT_TRUE(s.crate.IsSleeping());
    const Vec3 at = s.crate.GetObject().Position();
    s.scene.Steps(50);
    EXPECT_TRUE(s.crate.IsSleeping());
    // Compared exactly, without a tolerance: a sleeping body must not drift at all.
    EXPECT_EQ(s.crate.GetObject().Position(), at);
    EXPECT_EQ(s.crate.Velocity(), Vec3{});
}

TEST(Sleep, NothingSleepsWhenSleepIsNotAllowed) {
    PhysicsScene scene;
    scene.physics().SetSleepAllowed(false);
    scene.Floor();
    RigidBody& crate = scene.Crate("Crate", {0, 0.5f, 0});
    // The same wait that puts the crate to sleep in RestingCrate, so the setting is what makes the
    // difference.
    scene.Steps(kSettle);
    EXPECT_FALSE(crate.IsSleeping());
}

// Each disturbance wakes the crate, and whatever it does then happens at once.
TEST(Sleep, EveryDisturbanceWakesTheBody) {
    struct Case {
        const char* what;
        std::function<void(RestingCrate&)> disturb;
    };
    const Case cases[] = {
        {"a force",
         [](RestingCrate& s) {
             s.crate.AddForce({0, 500, 0});
         }},
        {"an impulse",
         [](RestingCrate& s) {
             s.crate.AddForce({0, 5, 0}, ForceMode::Impulse);
         }},
        {"a torque",
         [](RestingCrate& s) {
             s.crate.AddTorque({0, 50, 0});
         }},
        {"a new velocity",
         [](RestingCrate& s) {
             s.crate.SetVelocity({0, 2, 0});
         }},
        {"a move by the game",
         [](RestingCrate& s) {
             s.crate.GetObject().SetPosition({0, 3, 0});
         }},
        {"a kinematic move",
         [](RestingCrate& s) {
             s.crate.MovePosition({0, 3, 0});
         }},
        {"a new mass", [](RestingCrate& s) { s.crate.SetMass(3); }},
        {"gravity turned off", [](RestingCrate& s) { s.crate.SetUseGravity(false); }},
        {"world gravity changed",
         [](RestingCrate& s) {
             // Gravity now points up, so the crate would leave the floor if awake.
             s.scene.physics().SetGravity({0, 9.81f, 0});
         }},
        {"the floor removed", [](RestingCrate& s) { Destroy(s.floor.GetObject()); }},
        {"the floor moved away",
         [](RestingCrate& s) {
             s.floor.GetObject().SetPosition({0, -5, 0});
         }},
        {"a joint made",
         [](RestingCrate& s) {
             s.crate.GetObject().AddComponentWith<CharacterJoint>([](CharacterJoint& j) {
                 j.anchor = {0, 1, 0};
             });
         }},
        {"WakeUp", [](RestingCrate& s) { s.crate.WakeUp(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, so no disturbance carries over into the next.
        RestingCrate s;
        ASSERT_TRUE(s.crate.IsSleeping());
        c.disturb(s);
        // Destroy removes an object only at the end of the frame, so for the removed floor this
        // one step has to cover both the removal and the waking.
        s.scene.Steps(1);
        EXPECT_FALSE(s.crate.IsSleeping());
    }
}

TEST(Sleep, GivingABodyBackItsOwnVelocityOrNoForceLeavesItAsleep) {
    RestingCrate s;
    // A sleeping crate's velocity is zero, so this sets the value it already has, and the force
    // below is zero too. Neither call may count as a disturbance.
    s.crate.SetVelocity(s.crate.Velocity());
    s.crate.AddForce({});
    s.scene.Steps(1);
    EXPECT_TRUE(s.crate.IsSleeping());
}

TEST(Sleep, TheFloorGoingLetsTheCrateFall) {
    RestingCrate s;
    Destroy(s.floor.GetObject());
    // Half a second of falling takes the crate from 0.5 down by more than a metre, well below
    // where the floor's top was.
    s.scene.Steps(25);
    EXPECT_LT(s.crate.GetObject().Position().y, 0);
}

// A ball dropped on a sleeping stack wakes all of it in the step it arrives, and stops on it.
TEST(Sleep, AnAwakeBodyWakesTheWholeIslandItTouches) {
    PhysicsScene scene;
    scene.Floor();
    RigidBody& bottom = scene.Crate("Bottom", {0, 0.5f, 0});
    RigidBody& top = scene.Crate("Top", {0, 1.5f, 0});
    scene.Steps(kSettle);
    ASSERT_TRUE(bottom.IsSleeping() && top.IsSleeping());
    // The stack's top is at y = 2 and the ball's underside at 3.7. Falling 1.7 m takes about 0.6
    // s, or 30 steps, within the 50 allowed below.
    RigidBody& ball = scene.Ball("Ball", {0, 4, 0}, 0.3f);
    bool wokeTogether = true;
    for (int i = 0; i < 50 && top.IsSleeping(); ++i) {
        scene.Steps(1);
        // The loop ends after the step in which the top crate wakes, so the value kept is the
        // comparison made in that very step.
        wokeTogether = top.IsSleeping() == bottom.IsSleeping();
    }
    EXPECT_FALSE(top.IsSleeping());
    EXPECT_TRUE(wokeTogether);
    scene.Steps(50);
    // Resting on the stack, the ball's centre would be at 2 + 0.3 = 2.3.
    EXPECT_GT(ball.GetObject().Position().y, 2.0f);  // on the top crate, not through it
}

// Triggers of sleeping bodies still hear awake bodies entering them.
TEST(Sleep, ASleepingBodysTriggerHearsAnAwakeBodyEnter) {
    PhysicsScene scene;
    scene.Floor();
    RigidBody& crate = scene.Crate("Crate", {0, 0.5f, 0});
    // The sensor has no body of its own and belongs to the crate's. Its box spans y = 1 to 2,
    // directly above the crate.
    Object& sensor = scene.Place("Sensor", {0, 1.5f, 0}, &crate.GetObject());
    sensor.AddComponentWith<BoxCollider>([](BoxCollider& c) {
        c.size = {1, 1, 1};
        c.isTrigger = true;
    });
    auto& log = sensor.AddComponent<ContactLog>();
    scene.Steps(kSettle);
    ASSERT_TRUE(crate.IsSleeping());
    // Drops whatever was recorded while settling, so only later contacts can satisfy the check.
    log.entries.clear();
    scene.Ball("Ball", {0, 3, 0}, 0.2f);
    // The ball's underside starts at 2.8 and meets the sensor's top at 2 after about 0.4 s, some
    // 20 steps.
    scene.Steps(30);
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "enter Ball"), texts.end());
}

}  // namespace
}  // namespace cf::test
