// Saws and splash surfaces (SawKill on body parts) and explosive boxes (TNTScr).

#include <gtest/gtest.h>

#include "game/hazards/SawKill.h"
#include "game/hazards/TNTScr.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/physics/BoxCollider.h"
#include "tests/game/hazards/Ragdoll.h"

namespace cf::test {
namespace {

// The tests call the components' collision and trigger handlers by hand with made-up reports, so
// no outcome depends on the physics step finding a contact. What a handler did is then read from
// the person's state, the log and the objects standing at the root of the world.
class SawTest : public ::testing::Test {
protected:
    SawTest()
        : player(scene.Person("Player", {0, 10, 0})), controller(scene.Controller(player, HitEffect())) {}

    // The level's hit effect, which the controller publishes for the saws as it is set up.
    Template HitEffect() {
        // The template stands in the scene as an inactive root object, so a count of roots named
        // "HitEffect" is already 1 before any saw is touched.
        Object& effect = scene.world.CreateObject("HitEffect");
        effect.SetActive(false);
        return Template{&effect, ""};
    }

    Object& Surface(const std::string& tag) {
        Object& surface = scene.world.CreateObject(tag + "Surface");
        surface.SetTag(tag);
        surface.AddComponent<BoxCollider>();
        return surface;
    }
    // A report from `part`'s point of view: it met `other` at `point`.
    static Collision Met(Object& other, Vec3 point) {
        // Only the collider and one contact are filled in, with the normal pointing up; the body
        // stays at its default because a surface has none.
        Collision c;
        c.collider = other.GetComponent<Collider>();
        c.contacts.push_back({point, {0, 1, 0}, 0});
        return c;
    }
    // Counts by exact name among the root objects only; children are not looked at, inactive roots
    // are counted.
    int Count(const std::string& name) {
        int n = 0;
        for (std::size_t i = 0; i < scene.world.RootCount(); ++i) n += scene.world.RootAt(i).Name() == name;
        return n;
    }
    // Joining the group is what sets this person apart from the loose ones built straight from
    // Ragdoll::Make.
    Ragdoll Member() {
        Ragdoll r = Ragdoll::Make(scene, "Guy", {1.6f, 10, 0});
        scene.Join(*r.guy, player);
        return r;
    }

    // The order of these members matters: they are initialised as declared, and both the player
    // and the controller, with the hit effect made for it, are built inside the scene.
    CrowdScene scene;
    GuyScript& player;
    PeopleControlManager& controller;
};

TEST_F(SawTest, ASawKillsThePersonAndLeavesAHitEffectAtTheContact) {
    struct Case {
        const char* tag;
        int aaaLines;
    };
    // The part's own tag decides the log line: a part with either of the two tags that the ragdoll
    // gives its hips and head dies without it. The kill and the effect are the same in all three
    // cases.
    for (const Case c : {Case{"Untagged", 1}, Case{"HipsCollider", 0}, Case{"Neccessary", 0}}) {
        SCOPED_TRACE(c.tag);
        Ragdoll r = Member();
        Object& part = *r.shin;
        part.SetTag(c.tag);
        auto& saw = part.AddComponent<SawKill>();
        // The log is emptied for each round, but effect copies from earlier rounds stay in the
        // world, so the effects are compared with a count taken just before the hit.
        scene.log->Clear();
        const int effects = Count("HitEffect");
        saw.OnCollisionEnter(Met(Surface("Saw"), {1, 2, 3}));
        EXPECT_TRUE(r.guy->isDead);
        EXPECT_FALSE(PeopleControlManager::IsInGroup(*r.guy));
        EXPECT_EQ(scene.log->Count("AAAAAAAAAA"), c.aaaLines);
        EXPECT_EQ(Count("HitEffect"), effects + 1);
        // The saw surface is created while the argument is built, before the handler runs, so the
        // effect copy is the newest object and the last root.
        EXPECT_EQ(scene.world.RootAt(scene.world.RootCount() - 1).Position(), (Vec3{1, 2, 3}));
        r.guy->GetObject().SetActive(false);
    }
}

TEST_F(SawTest, EveryPartThatHitsTheSawActsLooseOrDead) {
    Ragdoll r = Ragdoll::Make(scene, "Loose", {5, 10, 0});
    Object& saw = Surface("Saw");
    // The thigh reports when the person is already dead from the shin's hit, and it still logs and
    // leaves its own effect.
    for (Object* part : {r.shin, r.thigh}) part->AddComponent<SawKill>().OnCollisionEnter(Met(saw, {}));
    EXPECT_TRUE(r.guy->isDead) << "a loose person dies in place";
    EXPECT_EQ(scene.log->Count("AAAAAAAAAA"), 2);
    EXPECT_EQ(Count("HitEffect"), 1 + 2) << "the template and a copy for each part";
    // The loose person never joined, so the player is the one member before and after.
    EXPECT_EQ(controller.MemberCount(), 1u);
}

TEST_F(SawTest, ASplashableSurfaceSplashesKillsNobodyAndStartsTheMassSpread) {
    Ragdoll r = Member();
    auto& part = r.shin->AddComponent<SawKill>();
    // The chase must be on beforehand, or finding it off after the splash would prove nothing.
    ASSERT_TRUE(Crowd::Get().CamChase());
    part.OnCollisionEnter(Met(Surface("Splashable"), {0, 1, 0}));
    // A second splash from the same part logs again: the handler keeps no once-only state for it.
    part.OnCollisionEnter(Met(Surface("Splashable"), {0, 1, 0}));
    EXPECT_EQ(scene.log->Count("SPLASH!!!"), 2);
    EXPECT_FALSE(Crowd::Get().CamChase());
    EXPECT_FALSE(r.guy->isDead);
    EXPECT_TRUE(PeopleControlManager::IsInGroup(*r.guy));
    part.OnCollisionEnter(Met(Surface("Untagged"), {}));
    EXPECT_FALSE(r.guy->isDead) << "other objects do nothing";
    EXPECT_EQ(Count("HitEffect"), 1) << "only the template";
}

class TntTest : public SawTest {
protected:
    // Each call adds its own inactive "Boom" root next to the box, so a count of "Boom" includes
    // one template for each box made. The height of 2 is the base for the swelling check.
    TNTScr& Box(Vec3 position, float time = 2) {
        Object& box = scene.world.CreateObject("Box");
        box.SetPosition(position);
        box.SetLocalScale({1, 2, 1});
        box.AddComponent<BoxCollider>().isTrigger = true;
        Object& effect = scene.world.CreateObject("Boom");
        effect.SetActive(false);
        return box.AddComponentWith<TNTScr>([&](TNTScr& t) {
            t.time = time;
            t.explTemplate = Template{&effect, ""};
        });
    }
    // Gives the collider of the shin, deep in the bone tree, so the box has to find the person
    // from a body part and not from the top object.
    static Collider& AnyColliderOf(const Ragdoll& r) { return *r.shin->GetComponent<Collider>(); }
};

TEST_F(TntTest, OnlyALivingPersonLightsTheBox) {
    struct Case {
        const char* what;
        bool dead, person;
        bool lit;
    };
    const Case cases[] = {
        {"loose living person", false, true, true},
        {"dead person", true, true, false},
        {"no person", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Box and person stand 40 units apart, so the hand-made trigger call is the one thing that
        // can light the box.
        TNTScr& box = Box({20, 0, 0});
        Ragdoll r = Ragdoll::Make(scene, "Loose", {-20, 0, 0});
        r.guy->isDead = c.dead;
        Object& crate = scene.world.CreateObject("Crate");
        box.OnTriggerEnter(c.person ? AnyColliderOf(r) : crate.AddComponent<BoxCollider>());
        EXPECT_EQ(box.Lit(), c.lit);
        // Lighting the box also asks for its trigger collider to be destroyed, so the request must
        // appear exactly when the box is lit.
        EXPECT_EQ(box.GetComponent<Collider>()->DestroyRequested(), c.lit);
        box.GetObject().SetActive(false);
    }
}

TEST_F(TntTest, TheBoxSwellsForItsTimeThenExplodesOnceThoughTwoPeopleEnteredInOneStep) {
    TNTScr& box = Box({20, 0, 0});
    scene.Frames(1);
    Ragdoll a = Ragdoll::Make(scene, "A", {-20, 0, 0});
    Ragdoll b = Ragdoll::Make(scene, "B", {-20, 5, 0});
    // The play count is a running total, so the fuse is checked as a difference.
    const int fuses = Audio::Played("fuse");
    box.OnTriggerEnter(AnyColliderOf(a));
    box.OnTriggerEnter(AnyColliderOf(b));  // the same step: the collider still reads as present
    EXPECT_EQ(Audio::Played("fuse"), fuses + 1);
    // The reference reads as empty once the box is destroyed, which ends the loop; the limit of
    // 300 frames, 5 s, stops a box that never explodes from hanging the test.
    Ref<Object> alive = &box.GetObject();
    float lastHeight = 0;
    int frames = 0;
    while (alive && frames < 300) {
        // The height is read before each frame, because after the last one there is no box left to
        // ask.
        lastHeight = alive->LocalScale().y;
        scene.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 2) << "2 s at 60 frames a second";
    // The box started 2 tall, so just before it goes it must measure 2 * 1.29 = 2.58.
    EXPECT_NEAR(lastHeight, 2 * 1.29f, 1e-4f);
    EXPECT_EQ(Count("Boom"), 2) << "the template and one copy: one explosion";
}

TEST_F(TntTest, PeopleNearerThanTheKillDistanceDieAndEveryBodyIsPushed) {
    struct Case {
        float behind;  // the box's distance behind the hips
        bool dies;
    };
    // The two distances lie on either side of the limit: 4.99 kills and exactly 5 does not, so the
    // comparison is strict.
    for (const Case c : {Case{4.99f, true}, Case{5, false}}) {
        SCOPED_TRACE(c.behind);
        Ragdoll r = Ragdoll::Make(scene, "Loose", {1.6f, 10, 0});
        // Every bone lies in the plane z = 0: the hips are the nearest to a box straight behind them.
        TNTScr& box = Box(r.hips->Position() - Vec3{0, 0, c.behind}, 0.1f);
        Ref<Object> boxObject = &box.GetObject();
        // The prop is an unlit box with a body, 3 to the side of the hips. From the exploding box
        // it is about 5.8 away, sqrt(9 + 25), so the push reaches further than the kill.
        TNTScr& prop = Box(r.hips->Position() + Vec3{3, 0, 0}, 0.1f);
        prop.GetObject().AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
        box.OnTriggerEnter(AnyColliderOf(r));
        // A time of 0.1 s over 30 waits is about 0.003 s each, less than a frame, so every wait
        // costs one whole frame; 40 frames leave room to spare.
        scene.Frames(40);  // 30 waits, each of at least one frame
        ASSERT_FALSE(boxObject) << "exploded";
        EXPECT_EQ(r.guy->isDead, c.dies);
        // The box is on the negative z side, so a push away from it gives a positive z velocity.
        EXPECT_GT(r.hips->GetComponent<RigidBody>()->Velocity().z, 0) << "thrown away, dead or alive";
        EXPECT_GT(Length(prop.GetComponent<RigidBody>()->Velocity()), 0) << "props are pushed";
        EXPECT_FALSE(prop.Lit()) << "but not lit";
        // The next case builds its ragdoll and prop in the same places, so these are switched off
        // first.
        r.guy->GetObject().SetActive(false);
        prop.GetObject().SetActive(false);
    }
}

}  // namespace
}  // namespace cf::test
