// Rigid bodies: force modes, explosion fall-off, freezing, kinematic moves, bad values.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/Component.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsScene.h"

namespace cf::test {
namespace {

// Length of one physics step in seconds. The slid pusher below moves 0.02 m a step at 1 m/s, so
// this is 0.02.
constexpr float kH = PhysicsScene::kStep;

// Compares each component on its own. A tolerance of 0 asks for exact equality, and a NaN
// component fails whatever the tolerance.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A ball floating free: no gravity, no drag.
RigidBody& FreeBall(PhysicsScene& scene, Vec3 position = {}, float mass = 1) {
    // With nothing else acting on the ball, its velocity stays as the test leaves it, so expected
    // values can be worked out by hand from the force alone.
    RigidBody& body = scene.Ball("Ball", position, 0.5f, mass);
    body.SetUseGravity(false);
    body.SetDrag(0);
    body.SetAngularDrag(0);
    return body;
}

TEST(BodyForces, VelocityAfterOneStepForEachModeAndMass) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 expected;  // for a force of (2, 0, -4)
    };
    // For mass 4 the x parts are 2 * 0.02 / 4 = 0.01 for Force, 2 * 0.02 = 0.04 for Acceleration,
    // 2 / 4 = 0.5 for Impulse and 2 for VelocityChange. Mass counts only in Force and Impulse, the
    // step only in Force and Acceleration.
    const Vec3 f{2, 0, -4};
    const Case cases[] = {
        {ForceMode::Force, 1, f * kH},        {ForceMode::Force, 4, f * kH / 4},
        {ForceMode::Acceleration, 1, f * kH}, {ForceMode::Acceleration, 4, f * kH},
        {ForceMode::Impulse, 1, f},           {ForceMode::Impulse, 4, f / 4},
        {ForceMode::VelocityChange, 1, f},    {ForceMode::VelocityChange, 4, f},
    };
    for (const Case& c : cases) {
        // The case number comes from the address of c inside the array, so the loop has to bind by
        // reference. A copy would have an unrelated address.
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        PhysicsScene scene;
        RigidBody& body = FreeBall(scene);
        body.SetMass(c.mass);  // at run time, after the body joined the world
        // A step with the new mass and no force. The free ball stays at rest through it, so the
        // velocity read after the next step comes from the force alone.
        scene.Steps(1);
        body.AddForce(f, c.mode);
        scene.Steps(1);
        ExpectNear(body.Velocity(), c.expected, 1e-5f,
                   "mode " + std::to_string(int(c.mode)) + " mass " + std::to_string(c.mass));
    }
}

TEST(BodyForces, TorqueModesThatDoNotDependOnInertia) {
    const Vec3 t{0, 3, 0};
    const std::pair<ForceMode, Vec3> cases[] = {{ForceMode::Acceleration, t * kH},
                                                {ForceMode::VelocityChange, t}};
    for (const auto& [mode, expected] : cases) {
        PhysicsScene scene;
        // Mass 3 rather than 1, so that a mass wrongly entering either mode would show as a
        // threefold error.
        RigidBody& body = FreeBall(scene, {}, 3);
        body.AddTorque(t, mode);
        scene.Steps(1);
        ExpectNear(body.AngularVelocity(), expected, 1e-4f, "torque mode " + std::to_string(int(mode)));
    }
}

TEST(BodyForces, ForceLastsOneStepAndGravityPulls) {
    PhysicsScene scene;
    RigidBody& body = scene.Ball("Ball", {0, 10, 0});
    body.SetDrag(0);
    body.AddForce({1, 0, 0});
    // Two steps tell a force that lasts one step from one that stays: x ends at 0.02, where a
    // lasting force would give 0.04. Gravity acts in both, so y ends at -9.81 * 0.04 = -0.3924.
    scene.Steps(2);
    ExpectNear(body.Velocity(), {kH, -9.81f * 2 * kH, 0}, 1e-4f, "one step of force, two of gravity");
}

TEST(BodyForces, ConstantForceAddsEveryStep) {
    PhysicsScene scene;
    RigidBody& body = FreeBall(scene, {}, 2);
    auto& constant = body.GetObject().AddComponent<ConstantForce>();
    constant.force = {4, 0, 0};
    constant.relativeForce = {0, 0, 2};  // the body is turned a quarter about Y: its Z is world X
    body.GetObject().SetEulerAngles({0, 90, 0});
    // Both forces point along world X by now: (4 + 2) / 2 = 3 m/s² over five steps of 0.02 s gives
    // 0.3. If the relative force ignored the turn, x would reach only 0.2.
    scene.Steps(5);
    EXPECT_NEAR(body.Velocity().x, 5 * (4 + 2) * kH / 2, 1e-4f);
}

TEST(BodyForces, ExplosionFallOff) {
    struct Case {
        const char* name;
        Vec3 position;
        float radius;
        float upwards;
        Vec3 expected;  // velocity after an impulse explosion of power 10 at the origin, mass 1
    };
    // The strength falls off in a straight line: at distance 2 of radius 4 it is 10 * (1 - 2 / 4)
    // = 5. An upward modifier of 1 turns the push as if the centre were 1 m lower, along (0, 1,
    // 2), whose length is the root of 5. The fall-off still uses the true distance 2, so the speed
    // stays 5.
    const float r5 = std::sqrt(5.0f);
    const Case cases[] = {
        {"inside", {0, 0, 2}, 4, 0, {0, 0, 5}},
        {"at the radius", {0, 0, 4}, 4, 0, {0, 0, 0}},
        {"beyond", {0, 0, 5}, 4, 0, {0, 0, 0}},
        {"radius 0: no fall-off", {0, 0, 10}, 0, 0, {0, 0, 10}},
        {"upward modifier", {0, 0, 2}, 4, 1, Vec3{0, 1, 2} * (5 / r5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        RigidBody& body = FreeBall(scene, c.position);
        body.AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        // Read without a step in between: an impulse has to change the velocity at once, not at
        // the next step.
        ExpectNear(body.Velocity(), c.expected, 1e-4f, c.name);
    }
}

TEST(BodyForces, ExplosionAsForceScalesWithStepAndMass) {
    PhysicsScene scene;
    RigidBody& body = FreeBall(scene, {2, 0, 0}, 2);
    // With no mode given it acts as a force: 10 * (1 - 2 / 4) = 5, divided by mass 2 and
    // multiplied by the step of 0.02 gives 0.05 along X.
    body.AddExplosionForce(10, {}, 4, 0);
    scene.Steps(1);
    ExpectNear(body.Velocity(), {5 * kH / 2, 0, 0}, 1e-5f, "force mode");
}

TEST(BodyFreeze, FrozenAxesNeitherMoveNorTurn) {
    struct Case {
        // Flags joined with |, so one case can freeze a position axis and a rotation axis
        // together. Each frozen axis must read zero while the free ones keep the full change of 1.
        Freeze freeze;
        Vec3 velocity;  // after a velocity change of (1, 1, 1) and the same angular change, no gravity
        Vec3 spin;
    };
    const Case cases[] = {
        {Freeze::None, {1, 1, 1}, {1, 1, 1}},
        {Freeze::PositionX | Freeze::RotationZ, {0, 1, 1}, {1, 1, 0}},
        {Freeze::Position, {0, 0, 0}, {1, 1, 1}},
        {Freeze::All, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        PhysicsScene scene;
        RigidBody& body = FreeBall(scene);
        body.SetConstraints(c.freeze);
        body.AddForce({1, 1, 1}, ForceMode::VelocityChange);
        body.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
        scene.Steps(10);
        const std::string what = "freeze " + std::to_string(unsigned(c.freeze));
        ExpectNear(body.Velocity(), c.velocity, 1e-5f, what);
        ExpectNear(body.AngularVelocity(), c.spin, 1e-5f, what);
        // Checks the path as well as the velocity: ten steps at 1 m/s cover 0.2 m on a free axis
        // and nothing on a frozen one.
        ExpectNear(body.GetObject().Position(), c.velocity * 10 * kH, 1e-4f, what);
    }
}

TEST(BodyFreeze, AFullyFrozenBodyStaysUnderGravityAndJoints) {
    PhysicsScene scene;
    RigidBody& pinned = scene.Crate("Pinned", {0, 5, 0});
    RigidBody& hanging = scene.Crate("Hanging", {0, 3.9f, 0});
    // The anchor lies at 3.9 + 0.55 = 4.45, halfway between the two centres at 5 and 3.9. The
    // lower crate therefore hangs at rest from the start and should keep its height.
    hanging.GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
        j.connectedBody = &pinned;
        j.anchor = {0, 0.55f, 0};
    });
    pinned.SetConstraints(Freeze::All);
    // Fifty steps are one second, in which a body falling freely would drop nearly 5 m. Gravity is
    // left on for both crates, so the pinned one has to hold its own weight and the pull of the
    // joint.
    scene.Steps(50);
    ExpectNear(pinned.GetObject().Position(), {0, 5, 0}, 1e-6f, "pinned");
    EXPECT_NEAR(hanging.GetObject().Position().y, 3.9f, 0.02f);
}

TEST(BodyKinematic, MoveReachesThePoseAndPushesBodies) {
    PhysicsScene scene;
    RigidBody& pusher = scene.Crate("Pusher", {0, 0, 0});
    pusher.SetKinematic(true);
    RigidBody& ball = scene.Ball("Ball", {1.05f, 0, 0}, 0.5f);
    ball.SetUseGravity(false);
    scene.Steps(1);
    // Both calls set a pose that the next step reaches, so position and rotation have to arrive
    // together in that one step. Covering 0.2 m in 0.02 s means a speed of 10 m/s, which is what
    // the ball gets to feel.
    pusher.MovePosition({0.2f, 0, 0});
    pusher.MoveRotation(Quat::Euler({0, 30, 0}));
    scene.Steps(1);
    ExpectNear(pusher.GetObject().Position(), {0.2f, 0, 0}, 1e-5f, "moved");
    EXPECT_LT(Angle(pusher.GetObject().Rotation(), Quat::Euler({0, 30, 0})), 0.01f);
    EXPECT_GT(ball.Velocity().x, 1.0f);  // pushed at about the pusher's speed of 10 m/s or more
    // The move is used up by the step that made it. If its speed carried on, five more steps would
    // take the pusher another metre.
    scene.Steps(5);
    ExpectNear(pusher.GetObject().Position(), {0.2f, 0, 0}, 1e-5f, "stays where it was moved");
}

TEST(BodyKinematic, FollowsItsObjectAndIgnoresForces) {
    PhysicsScene scene;
    RigidBody& body = scene.Crate("Platform", {0, 2, 0});
    body.SetKinematic(true);
    // Would carry the crate 100 * 5 * 0.02 = 10 m if it were applied. The check below has
    // tolerance 0, so even a trace of it or of gravity fails.
    body.AddForce({100, 0, 0}, ForceMode::VelocityChange);
    scene.Steps(5);
    ExpectNear(body.GetObject().Position(), {0, 2, 0}, 0, "no gravity, no force");
    body.GetObject().SetPosition({3, 2, 0});
    scene.Steps(1);
    // Asks for the centre of mass because the object's own position was just written by the test
    // and would prove nothing about the body.
    ExpectNear(body.WorldCenterOfMass(), {3, 2, 0}, 1e-6f, "followed its object");
    // Gravity has to take hold again in the next step, with no pull saved up from the kinematic
    // time needed: a velocity below zero is enough.
    body.SetKinematic(false);
    scene.Steps(1);
    EXPECT_LT(body.Velocity().y, 0) << "falls once dynamic";
}

// A kinematic body whose object a component moves each step (a slid or spun blade) moves as a
// kinematic move: it has the velocity of the change, and the bodies it meets are pushed at that
// speed instead of being overlapped by a body at rest.
TEST(BodyKinematic, ObjectMovedByTheGameMovesAtTheSpeedOfTheChange) {
    // Each case writes an absolute pose for step i, not a change, so the velocity under test has
    // to come from the difference between two poses.
    struct Case {
        const char* what;
        Vec3 ball;                               // beside the pusher's far end
        std::function<void(Object&, int)> move;  // writes the pusher's pose at step i
        Vec3 velocity, angularVelocity;          // of the pusher while it moves
        Vec3 atBall;                             // the pusher's speed where it meets the ball
    };
    // In radians a second: 1.2 degrees is about 0.0209 rad, and over 0.02 s that makes about 1.05.
    // At 1.2 m from the axis the bar moves at about 1.26 m/s, towards -Z since a positive turn
    // about Y takes +X that way.
    const float spin = 1.2f * kPi / 180 / kH;  // 1.2 degrees a step
    const Case cases[] = {
        {"slid",
         {1.75f, 0, 0},
         [](Object& o, int i) {
             o.SetPosition({0.02f * float(i), 0, 0});
         },
         {1, 0, 0},
         {},
         {1, 0, 0}},
        {"spun",
         {1.2f, 0, -0.45f},
         [](Object& o, int i) {
             o.SetRotation(Quat::Euler({0, 1.2f * float(i), 0}));
         },
         {},
         {0, spin, 0},
         {0, 0, -1.2f * spin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene scene;
        RigidBody& pusher = scene.Crate("Pusher", {0, 0, 0}, {3, 0.4f, 0.4f});
        pusher.SetKinematic(true);
        RigidBody& ball = FreeBall(scene, c.ball, 1);
        // Shrinks the ball before the first step so that it starts clear of the bar. In the slid
        // case its near side is at 1.75 - 0.2 = 1.55 against the bar's end at 1.5, while a radius
        // of 0.5 would begin in overlap.
        ball.GetObject().GetComponent<SphereCollider>()->radius = 0.2f;
        // Takes one step at the starting pose, so the first move is measured from there.
        scene.Steps(1);
        float pushed = 0;
        for (int i = 1; i <= 20; ++i) {
            // The pose is written before the step, which then has to turn the change into a
            // velocity: 0.02 m in 0.02 s gives 1 m/s.
            c.move(pusher.GetObject(), i);
            scene.Steps(1);
            ExpectNear(pusher.Velocity(), c.velocity, 1e-3f, "velocity");
            ExpectNear(pusher.AngularVelocity(), c.angularVelocity, 1e-3f, "angular velocity");
            // Keeps the highest speed along the push, because the step in which the bar meets the
            // ball isn't fixed. The slid case must pass 0.9 m/s and the spun one about 1.13.
            pushed = std::max(pushed, Dot(ball.Velocity(), Normalized(c.atBall)));
        }
        EXPECT_GT(pushed, 0.9f * Length(c.atBall));
    }
}

TEST(BodyValues, NonFiniteValuesAreRefusedAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN sits in x and infinity in y, so a check that looks at one component or at one kind of
    // bad value fails some of the cases.
    const Vec3 bad{nan, 0, 0};
    const Vec3 huge{0, inf, 0};
    struct Case {
        const char* name;
        std::function<void(RigidBody&)> call;
    };
    const Case cases[] = {
        {"SetMass NaN", [&](RigidBody& b) { b.SetMass(nan); }},
        {"SetMass infinite", [&](RigidBody& b) { b.SetMass(inf); }},
        {"SetMass negative", [&](RigidBody& b) { b.SetMass(-1); }},
        {"SetVelocity", [&](RigidBody& b) { b.SetVelocity(bad); }},
        {"SetAngularVelocity", [&](RigidBody& b) { b.SetAngularVelocity(huge); }},
        {"AddForce", [&](RigidBody& b) { b.AddForce(bad); }},
        {"AddForce impulse", [&](RigidBody& b) { b.AddForce(huge, ForceMode::Impulse); }},
        {"AddTorque", [&](RigidBody& b) { b.AddTorque(bad, ForceMode::VelocityChange); }},
        {"AddExplosionForce", [&](RigidBody& b) { b.AddExplosionForce(nan, {}, 10); }},
        {"AddExplosionForce centre", [&](RigidBody& b) { b.AddExplosionForce(10, huge, 10); }},
        {"MovePosition", [&](RigidBody& b) { b.MovePosition(bad); }},
        {"SetDrag", [&](RigidBody& b) { b.SetDrag(inf); }},
        {"object position", [&](RigidBody& b) { b.GetObject().SetPosition(bad); }},
        {"object rotation",
         [&](RigidBody& b) {
             // The pose cases go through the object and not the body, so the bad value has to be
             // caught when the body takes over the object's pose or earlier.
             b.GetObject().SetRotation(Quat{nan, 0, 0, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        RigidBody& body = FreeBall(scene, {1, 2, 3}, 2);
        // A moving body shows more than one at rest: a refused call must neither change this
        // velocity nor stop the body.
        body.SetVelocity({1, 0, 0});
        c.call(body);
        // Two steps at 1 m/s take x from 1 to 1.04, which is what the position check below
        // expects.
        scene.Steps(2);
        // Looks for a single short word, since one check serves the messages of all the cases.
        EXPECT_TRUE(scene.log->ContainsPart("not")) << c.name;
        EXPECT_EQ(body.Mass(), 2) << c.name;
        ExpectNear(body.Velocity(), {1, 0, 0}, 1e-6f, c.name);
        ExpectNear(body.AngularVelocity(), {}, 1e-6f, c.name);
        ExpectNear(body.GetObject().Position(), {1 + 2 * kH, 2, 3}, 1e-5f, c.name);
        EXPECT_TRUE(IsFinite(body.GetObject().Rotation())) << c.name;
    }
}

TEST(BodyValues, ABodyThatKeepsBlowingUpIsPutBackAtRestAndLoggedOnce) {
    PhysicsScene scene;
    RigidBody& body = FreeBall(scene, {1, 2, 3}, 2);
    for (int i = 0; i < 30; ++i) {
        // The largest float is about 3.4e38, so 2e38 passes as finite while two such changes add
        // up to 4e38 and overflow. Repeating it 30 times makes the body fail again after it was
        // put back.
        body.AddForce({2e38f, 0, 0}, ForceMode::VelocityChange);  // finite, but the speed overflows
        scene.Steps(1);
        EXPECT_TRUE(IsFinite(body.GetObject().Position()));
    }
    EXPECT_EQ(
        scene.log->Count("Physics: the rigid body of \"Ball\" reached a value that is not finite; it is "
                         "put back at rest"),
        1);
    // Together with the count above, this shows that the one message is the whole log, with no
    // other complaint beside it.
    EXPECT_EQ(scene.log->Lines().size(), 1u);
}

TEST(BodyValues, NonFiniteGravityIsRefused) {
    PhysicsScene scene;
    // The scene must keep the gravity it had instead of falling back to zero.
    scene.physics().SetGravity({0, std::numeric_limits<float>::infinity(), 0});
    EXPECT_TRUE(scene.log->ContainsPart("not finite"));
    EXPECT_EQ(scene.physics().Gravity(), (Vec3{0, -9.81f, 0}));
}

TEST(BodyValues, MassChangesHowForcesAct) {
    PhysicsScene scene;
    RigidBody& body = FreeBall(scene);
    // Goes up and then down, so that an old mass left in use shows either way: the speeds are 10,
    // 0.8 and 1.6. The velocity is cleared each round because impulses add up.
    for (float mass : {1.0f, 12.5f, 6.25f}) {
        body.SetVelocity({});
        body.SetMass(mass);
        body.AddForce({10, 0, 0}, ForceMode::Impulse);
        EXPECT_NEAR(body.Velocity().x, 10 / mass, 1e-5f) << mass;
    }
}

TEST(BodyQueries, AllBodiesAreThoseOnActiveObjectsInActivationOrder) {
    PhysicsScene scene;
    RigidBody& a = scene.Ball("A", {0, 0, 0});
    RigidBody& b = scene.Ball("B", {2, 0, 0});
    RigidBody& c = scene.Ball("C", {4, 0, 0});
    b.GetObject().SetActive(false);
    EXPECT_EQ(scene.physics().AllBodies(), (std::vector<RigidBody*>{&a, &c}));
    b.GetObject().SetActive(true);
    // B comes last now although it was made second: switching an object on again puts its body at
    // the end. Code that relies on this order must expect it to change.
    EXPECT_EQ(scene.physics().AllBodies(), (std::vector<RigidBody*>{&a, &c, &b}));
}

// Reads the step length where the game reads it: in physics-step hooks and contact hooks.
class StepReader : public Component {
public:
    // Holds one entry for each hook call, in the order of the calls.
    std::vector<float> seen;
    void OnPhysicsStep() override { seen.push_back(GetWorld().Get<Physics>().StepLength()); }
    void OnTriggerEnter(Collider&) override { seen.push_back(GetWorld().Get<Physics>().StepLength()); }
};

TEST(BodyQueries, StepLengthInHooks) {
    PhysicsScene scene;
    // Differs from the usual 0.02, so a hook that reads the default instead of the world's own
    // step is noticed.
    scene.world.SetFixedStep(0.01f);
    BoxCollider& zone = scene.StaticBox("Zone", {}, Vec3::One() * 4, true);
    auto& reader = zone.GetObject().AddComponent<StepReader>();
    scene.Ball("Ball", {}, 0.5f).SetUseGravity(false);
    // A frame as long as the step runs one step. The ball starts inside the zone, so that step
    // calls both the step hook and the trigger hook, which gives the two values below.
    scene.world.Frame(0.01f);
    EXPECT_EQ(reader.seen, (std::vector<float>{0.01f, 0.01f}));
}

}  // namespace
}  // namespace cf::test
