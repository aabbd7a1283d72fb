// Trampolines and blowers: who is thrown, when, and how the fan eases the vertical speed.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/hazards/Blower.h"
#include "game/hazards/Trampoline.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// Runs `step` in its physics-step hook, where contact callbacks also run.
class StepProbe : public Component {
public:
    // Stays empty until a test fills it. The work runs inside the physics step, so the step length
    // applies to it as it does to real contacts.
    std::function<void()> step;

protected:
    void OnPhysicsStep() override {
        if (step)
            step();
    }
};

// The tests call the trigger handlers directly with a collider of the chosen person, so no real
// overlap has to be staged. The scene is declared before the player and the controller because
// both references are made from it.
class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() : player(scene.Person("Player", {0, 10, 0})), controller(scene.Controller(player)) {}

    // The animator is added before the trampoline, whose setup callback stores its address.
    Trampoline& Pad(float force) {
        Object& pad = scene.world.CreateObject("Trampoline");
        pad.AddComponent<BoxCollider>().isTrigger = true;
        auto& anim = pad.AddComponentWith<Animator>([](Animator& a) {
            a.controller = Assets::Load<AnimatorController>("animations/Trampoline.json").value;
        });
        return pad.AddComponentWith<Trampoline>([&](Trampoline& t) {
            t.force = force;
            t.anim = &anim;
        });
    }
    // A loose person, a chain member or a dead one, every body moving at `velocity`.
    GuyScript& Someone(const std::string& kind, Vec3 velocity) {
        // A "member" is the shared player, so a repeated call only resets that person's speeds;
        // the other kinds create a new person each time.
        GuyScript* guy = &player;
        if (kind != "member") {
            guy = &scene.Person(kind, {5.0f * static_cast<float>(++others), 10, 0});  // apart from the others
            // Dying comes before the velocity loop, so the loop has the last word on every body's
            // speed.
            if (kind == "dead")
                guy->Die();
        }
        for (RigidBody* body : guy->GetObject().GetComponentsInChildren<RigidBody>())
            body->SetVelocity(velocity);
        return *guy;
    }
    // Adds a new collider on each call, so two calls for one person give two separate contacts.
    static Collider& ColliderOf(GuyScript& guy, int arm) {
        return guy.armsObjects[arm]->AddComponent<SphereCollider>();
    }
    static std::vector<Vec3> Velocities(GuyScript& guy) {
        std::vector<Vec3> out;
        for (RigidBody* body : guy.GetObject().GetComponentsInChildren<RigidBody>())
            out.push_back(body->Velocity());
        return out;
    }

    CrowdScene scene;
    int others = 0;
    GuyScript& player;
    PeopleControlManager& controller;
};

TEST_F(LauncherTest, ATrampolineThrowsAnyoneUpOneFrameLaterKeepingTheHorizontalSpeed) {
    Trampoline& pad = Pad(12);
    const Vec3 before{2, -5, 1};
    // One pad serves all three kinds in turn, so it must also be ready to throw again after an
    // earlier throw.
    for (const char* kind : {"member", "loose", "dead"}) {
        SCOPED_TRACE(kind);
        GuyScript& guy = Someone(kind, before);
        pad.OnTriggerEnter(ColliderOf(guy, 0));
        for (Vec3 v : Velocities(guy)) EXPECT_EQ(v, before) << "not in the frame of the entry";
        scene.Frames(1);
        const auto after = Velocities(guy);
        // Without this check, an empty list would let the loop below pass without testing
        // anything.
        EXPECT_EQ(after.size(), 5u);
        // The force replaces the vertical speed instead of adding to it: -5 becomes 12, not 7.
        for (Vec3 v : after) EXPECT_EQ(v, (Vec3{2, 12, 1}));
        EXPECT_EQ(pad.anim->CurrentState().id, Animator::StringToHash("TrampolineAnim"));
    }
}

TEST_F(LauncherTest, EachEnteringColliderThrowsAgainAndRestartsTheBounce) {
    Trampoline& pad = Pad(8);
    pad.OnTriggerEnter(ColliderOf(player, 0));
    // The bounce must be well past its start here, or the low time checked later would not prove a
    // restart.
    scene.Frames(10);
    EXPECT_GT(pad.anim->CurrentState().normalizedTime, 0.3f);
    // Makes the player fall again, so that a speed of 8 can only come from the second round of
    // throws.
    Someone("member", {0, -3, 0});
    pad.OnTriggerEnter(ColliderOf(player, 1));  // two colliders of one person in one step
    pad.OnTriggerEnter(ColliderOf(player, 2));
    scene.Frames(1);
    EXPECT_LT(pad.anim->CurrentState().normalizedTime, 0.1f);
    // Two throws land in the same frame and still give 8, not 16, because each one sets the speed.
    for (Vec3 v : Velocities(player)) EXPECT_EQ(v.y, 8);
    EXPECT_EQ(scene.log->Count("Velocity = 8"), 0) << "trampolines write no log line";
}

TEST_F(LauncherTest, ABlowerEasesTheMainBodyTowardsFifteenOverItsHeight) {
    struct Case {
        float height;
        // This is 15 / height: 3 at height 5, -7.5 at height -2. Inside the band the divisor is
        // 0.01 with the sign of the height, and zero counts as positive, which gives 1500 or
        // -1500.
        float target;
        const char* line;
        bool warns;
    };
    // Near the fan and below it the formula holds as well; only the band within 0.01 of the fan,
    // where it has no bound, is driven as at 0.01 on its own side.
    const Case cases[] = {{1, 15, "Velocity = 15", false},
                          {5, 3, "Velocity = 3", false},
                          {15, 1, "Velocity = 1", false},
                          {0.04f, 375, "Velocity = 375", false},
                          {-1, -15, "Velocity = -15", false},
                          {-2, -7.5f, "Velocity = -7.5", false},
                          {0, 1500, "Velocity = 1500", true},
                          {0.005f, 1500, "Velocity = 1500", true},
                          {-0.005f, -1500, "Velocity = -1500", true}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // The log is kept across the cases, so each fan needs its own name for its warnings to be
        // counted apart.
        const std::string name = "Fan" + std::to_string(index++);
        Object& fan = scene.world.CreateObject(name);
        // The index has already been advanced, so the fans stand at x = 25, 30, 35 and so on, each
        // with its own person.
        const float x = 5.0f * static_cast<float>(index) + 20;
        fan.SetPosition({x, 0, 0});
        Blower& blower = fan.AddComponent<Blower>();
        GuyScript& guy = Someone("loose", {0.5f, -2, 0.25f});
        guy.GetObject().SetPosition({x, c.height, 0});  // the main body is at the person's origin
        Collider& limb = ColliderOf(guy, 3);
        auto& probe = scene.world.CreateObject("Probe").AddComponent<StepProbe>();
        // The contact comes from a limb, yet the main body is the one that must be driven.
        probe.step = [&] { blower.OnTriggerStay(limb); };
        scene.world.Frame(0.02f);  // one physics step
        // The probe stays in the world and its lambda refers to this pass's locals. Left set, it
        // would run again in the next case's frame.
        probe.step = nullptr;

        // One step moves the speed by 0.02 * 3 = 0.06 of the gap to the target. For target 15 that
        // is -2 + 17 * 0.06 = -0.98.
        const float eased = -2 + (c.target + 2) * 0.02f * 3;
        // The tolerance grows with the result, since float error does too: target 1500 gives about
        // 88.
        EXPECT_NEAR(guy.rb->Velocity().y, eased, 1e-4f * std::fabs(eased) + 1e-4f);
        EXPECT_FLOAT_EQ(guy.rb->Velocity().x, 0.5f);
        EXPECT_FLOAT_EQ(guy.rb->Velocity().z, 0.25f);
        for (int arm = 0; arm < GuyScript::kArms; ++arm)
            EXPECT_EQ(guy.armsObjects[arm]->GetComponent<RigidBody>()->Velocity().y, -2)
                << "limbs are not driven";
        EXPECT_TRUE(scene.log->Contains(c.line));
        const std::string warning = "Blower on \"" + name + "\": a body at height ";
        int warnings = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test that adds 0 or 1.
        for (const auto& line : scene.log->Lines()) warnings += line.text.rfind(warning, 0) == 0;
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
    }
}

TEST_F(LauncherTest, EachColliderInsideTheColumnEasesOnceMore) {
    Object& fan = scene.world.CreateObject("Fan");
    Blower& blower = fan.AddComponent<Blower>();
    GuyScript& guy = Someone("loose", {0, 0, 0});
    guy.GetObject().SetPosition({0, 1, 0});
    Collider& a = ColliderOf(guy, 0);
    Collider& b = ColliderOf(guy, 1);
    auto& probe = scene.world.CreateObject("Probe").AddComponent<StepProbe>();
    // The second call starts from the speed the first one left, so the order of the two colliders
    // does not matter but their number does.
    probe.step = [&] {
        blower.OnTriggerStay(a);
        blower.OnTriggerStay(b);
    };
    scene.world.Frame(0.02f);
    const float once = 15 * 0.06f;
    // From rest, the first contact gives 0.9 and the second adds 0.06 of the remaining 14.1, which
    // makes 1.746.
    EXPECT_NEAR(guy.rb->Velocity().y, once + (15 - once) * 0.06f, 1e-4f);
}

}  // namespace
}  // namespace cf::test
