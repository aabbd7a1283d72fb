// Joints: character joints hold their anchors together under load and let go when destroyed;
// hand links (zero-degree limits with a weak spring); fixed joints; the connected body handle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/Component.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsScene.h"

namespace cf::test {
namespace {

// A kinematic hook at y = 10 and a crate of `mass` hanging 1.2 m below it by a character joint
// whose anchor is at the crate's top.
struct Hanging {
    RigidBody* hook;
    RigidBody* crate;
    CharacterJoint* joint;

    Hanging(PhysicsScene& scene, float mass) {
        hook = &scene.Crate("Hook", {0, 10, 0}, {0.2f, 0.2f, 0.2f});
        hook->SetKinematic(true);
        crate = &scene.Crate("Crate", {0, 8.8f, 0}, Vec3::One(), mass);
        joint = &crate->GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
            j.connectedBody = hook;
            j.anchor = {0, 1.2f, 0};
        });
    }
    float Gap() const {
        return Distance(crate->GetObject().TransformPoint(joint->anchor),
                        hook->GetObject().TransformPoint(joint->connectedAnchor));
    }
};

TEST(CharacterJoints, HoldUnderGravityAndLetGoWhenDestroyed) {
    PhysicsScene scene;
    Hanging hanging(scene, 5);
    EXPECT_NEAR(Length(hanging.joint->connectedAnchor), 0, 1e-5f) << "the anchor meets the hook's centre";
    scene.Steps(100);
    EXPECT_LT(hanging.Gap(), 0.005f);
    EXPECT_NEAR(hanging.crate->GetObject().Position().y, 8.8f, 0.01f);
    Destroy(*hanging.joint);
    scene.Steps(50);  // the joint goes at the end of the first frame
    EXPECT_LT(hanging.crate->GetObject().Position().y, 6.5f) << "falls once the joint is gone";
}

TEST(CharacterJoints, ConnectedBodyReadsEmptyOnceDestroyed) {
    PhysicsScene scene;
    Hanging hanging(scene, 1);
    EXPECT_EQ(hanging.joint->connectedBody.Get(), hanging.hook);
    Destroy(hanging.hook->GetObject());
    EXPECT_EQ(hanging.joint->connectedBody.Get(), hanging.hook) << "present until the end of the frame";
    scene.Steps(1);
    EXPECT_EQ(hanging.joint->connectedBody.Get(), nullptr);
    scene.Steps(50);
    EXPECT_LT(hanging.crate->GetObject().Position().y, 6.5f) << "nothing holds it any more";
}

// How far the crate turns about `axis` (signed, degrees) in the direction of `sign` over `steps` steps.
float FarthestTurn(PhysicsScene& scene, const RigidBody& crate, Vec3 axis, float sign, int steps) {
    float farthest = 0;
    for (int i = 0; i < steps; ++i) {
        scene.Steps(1);
        const Quat q = crate.GetObject().Rotation();
        const float turn = 2 * std::atan2(Dot(Vec3{q.x, q.y, q.z}, axis), q.w) * kRadToDeg;
        farthest = std::max(farthest, turn * sign);
    }
    return farthest * sign;
}

TEST(CharacterJoints, LimitsStopSwingAndTwist) {
    struct Case {
        const char* name;
        Vec3 spin;  // given to the crate, radians per second
        Vec3 about;
        float low, high;  // where the largest turn must end up, degrees
    };
    // Twist about Y between -5 and 40 degrees; swing 1 (about X) and swing 2 (about Z) within 10. A
    // limit is hit between substeps, so the turn may pass it by a few degrees before it stops.
    const Case cases[] = {
        {"swing 2", {0, 0, 8}, {0, 0, 1}, 7, 14},
        {"swing 1", {-8, 0, 0}, {1, 0, 0}, -14, -7},
        {"twist up to its high limit", {0, 6, 0}, {0, 1, 0}, 35, 46},
        {"twist down to its low limit", {0, -6, 0}, {0, 1, 0}, -9, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.physics().SetGravity({});
        Hanging hanging(scene, 1);
        CharacterJoint& joint = *hanging.joint;
        joint.SetEnabled(false);
        joint.axis = {0, 1, 0};
        joint.swingAxis = {1, 0, 0};
        joint.lowTwistLimit = {-5};
        joint.highTwistLimit = {40};
        joint.swing1Limit = joint.swing2Limit = {10};
        joint.SetEnabled(true);
        hanging.crate->SetAngularVelocity(c.spin);
        const float sign = Dot(c.spin, c.about) > 0 ? 1.0f : -1.0f;
        const float turn = FarthestTurn(scene, *hanging.crate, c.about, sign, 30);
        EXPECT_GE(turn, c.low) << c.name;
        EXPECT_LE(turn, c.high) << c.name;
    }
}

// Two arms joined hand to hand as the crowd links people: a joint on each arm, connected to the
// other, with limits of 0 degrees and springs of 10. Arm A hangs from a kinematic hook, arm B carries
// a load; the hands must stay together.
TEST(CharacterJoints, HandLinkHoldsUnderLoad) {
    PhysicsScene scene;
    auto arm = [&](const std::string& name, Vec3 position) -> RigidBody& {
        RigidBody& body = scene.Body(name, position, [](RigidBody& b) { b.SetMass(0.8f); });
        body.GetObject().AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
            c.radius = 0.05f;
            c.height = 0.7f;
            c.direction = Axis::X;
            c.center = {-0.35f, 0, 0};
        });
        return body;
    };
    RigidBody& hook = scene.Crate("Hook", {-0.8f, 5, 0}, {0.1f, 0.1f, 0.1f});
    hook.SetKinematic(true);
    RigidBody& armA = arm("ArmA", {0, 5, 0});  // origin at the hand, reaching back to the hook
    armA.GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
        j.connectedBody = &hook;
        j.anchor = {-0.7f, 0, 0};
    });
    RigidBody& armB = arm("ArmB", {0.02f, 5, 0});
    armB.GetObject().SetEulerAngles({0, 180, 0});  // reaching the other way, its hand at A's
    auto link = [](Object& on, RigidBody& to, bool setAxis) -> CharacterJoint& {
        return on.AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
            j.connectedBody = &to;
            if (setAxis)
                j.axis = {0, 0, 1};
            j.lowTwistLimit = j.highTwistLimit = j.swing1Limit = j.swing2Limit = SoftJointLimit{};
            j.twistLimitSpring = j.swingLimitSpring = SoftJointLimitSpring{10, 0};
        });
    };
    CharacterJoint& mine = link(armB.GetObject(), armA, true);
    link(armA.GetObject(), armB, false);
    RigidBody& load = scene.Crate("Load", {0.8f, 4.6f, 0}, {0.4f, 0.4f, 0.4f}, 12.5f);
    load.GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
        j.connectedBody = &armB;
        j.anchor = {0, 0.4f, 0};
    });
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        scene.Steps(1);
        worst = std::max(worst, Distance(armB.GetObject().TransformPoint(mine.anchor),
                                         armA.GetObject().TransformPoint(mine.connectedAnchor)));
    }
    // A person's weight swinging on two arms of 0.8 kg: the hands stay within a few centimetres
    // (a free or spring-held anchor would part by tens of centimetres).
    EXPECT_LT(worst, 0.03f);
    EXPECT_LT(load.GetObject().Position().y, 4.3f) << "the load swung down; the link carried it";
}

TEST(FixedJoints, HoldTheRelativePose) {
    PhysicsScene scene;
    RigidBody& hook = scene.Crate("Hook", {0, 5, 0});
    hook.SetKinematic(true);
    RigidBody& crate = scene.Crate("Crate", {1.2f, 5.3f, 0}, Vec3::One(), 2);
    crate.GetObject().SetEulerAngles({0, 0, 20});
    crate.GetObject().AddComponentWith<FixedJoint>([&](FixedJoint& j) { j.connectedBody = &hook; });
    crate.AddForce({0, 0, 30}, ForceMode::Impulse);
    scene.Steps(100);
    EXPECT_LT(Distance(crate.GetObject().Position(), {1.2f, 5.3f, 0}), 0.01f);
    EXPECT_LT(Angle(crate.GetObject().Rotation(), Quat::Euler({0, 0, 20})), 0.5f);
}

// A light hook frozen on every axis holds a heavy crate as a kinematic one does: the solver must
// not weigh the hook by its mass and let the joint give way as if the hook moved.
TEST(FixedJoints, HoldToABodyFrozenOnEveryAxisAsToTheWorld) {
    PhysicsScene scene;
    RigidBody& hook = scene.Crate("Hook", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, 0.2f);
    hook.SetConstraints(Freeze::All);
    RigidBody& crate = scene.Crate("Crate", {1.2f, 5.3f, 0}, Vec3::One(), 5);
    crate.GetObject().SetEulerAngles({0, 0, 20});
    crate.GetObject().AddComponentWith<FixedJoint>([&](FixedJoint& j) { j.connectedBody = &hook; });
    crate.AddForce({0, 0, 30}, ForceMode::Impulse);
    float slack = 0;
    for (int step = 0; step < 100; ++step) {
        scene.Steps(1);
        slack = std::max(slack, Distance(crate.GetObject().Position(), {1.2f, 5.3f, 0}));
    }
    EXPECT_EQ(hook.GetObject().Position(), (Vec3{0, 5, 0}));
    EXPECT_LT(slack, 0.05f);
    EXPECT_LT(Angle(crate.GetObject().Rotation(), Quat::Euler({0, 0, 20})), 0.5f);
}

TEST(FixedJoints, WithNoConnectedBodyHoldToTheWorld) {
    PhysicsScene scene;
    RigidBody& crate = scene.Crate("Crate", {0, 3, 0});
    crate.GetObject().AddComponent<FixedJoint>();
    scene.Steps(50);
    EXPECT_LT(Distance(crate.GetObject().Position(), {0, 3, 0}), 0.01f);
}

TEST(Joints, BreakForceBreaksAndDestroysTheJoint) {
    PhysicsScene scene;
    Hanging hanging(scene, 10);
    hanging.joint->SetEnabled(false);
    hanging.joint->breakForce = 50;  // the crate weighs 98 N
    hanging.joint->SetEnabled(true);
    scene.Steps(3);
    EXPECT_EQ(hanging.crate->GetObject().GetComponent<CharacterJoint>(), nullptr);
    scene.Steps(20);
    EXPECT_LT(hanging.crate->GetObject().Position().y, 8.0f);
}

TEST(Joints, MadeAtOnceWithTheFieldsSetBeforeAttaching) {
    PhysicsScene scene;
    RigidBody& hook = scene.Crate("Hook", {0, 10, 0});
    hook.SetKinematic(true);
    RigidBody& crate = scene.Crate("Crate", {0, 8, 0});
    auto& joint = crate.GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
        j.connectedBody = &hook;
        j.anchor = {0, 1, 0};
    });
    EXPECT_NEAR(joint.connectedAnchor.y, -1, 1e-5f);
    DestroyImmediate(joint);
    scene.Steps(10);
    EXPECT_LT(crate.GetObject().Position().y, 7.9f) << "removed at once as well";
}

TEST(Joints, NonFiniteValuesAreRefusedAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<const char*, std::function<void(CharacterJoint&)>> cases[] = {
        {"anchor", [&](CharacterJoint& j) { j.anchor.x = nan; }},
        {"axis", [&](CharacterJoint& j) { j.axis.y = nan; }},
        {"limit", [&](CharacterJoint& j) { j.swing1Limit.limit = nan; }},
        {"spring",
         [&](CharacterJoint& j) { j.twistLimitSpring.spring = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        PhysicsScene scene;
        Hanging hanging(scene, 1);
        hanging.joint->SetEnabled(false);
        spoil(*hanging.joint);
        hanging.joint->SetEnabled(true);
        EXPECT_TRUE(scene.log->ContainsPart("not finite")) << name;
        scene.Steps(50);
        EXPECT_LT(hanging.crate->GetObject().Position().y, 6.5f) << name << ": holds nothing";
        EXPECT_TRUE(IsFinite(hanging.crate->GetObject().Position())) << name;
    }
}

TEST(Joints, WithoutABodyOnTheirObjectAreLogged) {
    PhysicsScene scene;
    scene.Place("Loose", {}).AddComponent<CharacterJoint>();
    EXPECT_TRUE(scene.log->ContainsPart("no rigid body"));
}

}  // namespace
}  // namespace cf::test
