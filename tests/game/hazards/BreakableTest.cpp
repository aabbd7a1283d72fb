// Crumbling objects, moving platforms, glass panes and their fading pieces.

#include <gtest/gtest.h>

#include "game/hazards/BreakScr.h"
#include "game/hazards/BreakableScr.h"
#include "game/hazards/GlassDisapear.h"
#include "game/hazards/GlassScr.h"
#include "platform/core/Component.h"
#include "platform/core/Debris.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// Tests hazards that react to people: ledges that crumble, platforms that swing or slide, panes
// that shatter and glass pieces that fade. The fixture starts a chain with the player alone, and
// ColliderOf supplies something of a given kind to touch a hazard with. The Make functions build
// the hazards from bare objects, and the tests pass the collider straight to the trigger or
// collision handler instead of waiting for physics to bring the two together. Frames then let
// delays, motion and deferred destruction happen before the results are checked. The chain grows
// with each member made, so the cases of one test share it.
class BreakableTest : public ::testing::Test {
protected:
    BreakableTest() : player(scene.Person("Player", {0, 10, 0})), controller(scene.Controller(player)) {}

    // Someone of a kind: a chain member, a loose person, a dead member, or no person at all.
    Collider& ColliderOf(const std::string& kind) {
        // Each call moves 6 further along x, to 6, 12, 18 and so on at height 30, which keeps the
        // people apart from each other and from the hazards.
        const float x = 6.0f * static_cast<float>(++others);
        if (kind == "thing") {
            Object& thing = scene.world.CreateObject("Thing");
            thing.SetPosition({x, 30, 0});
            return thing.AddComponent<SphereCollider>();
        }
        GuyScript& guy = scene.Person(kind, {x, 30, 0});
        // A person holds at most two links, so joining the player each time would soon be refused;
        // joining the newest member always finds one with a free side.
        if (kind != "loose")
            guy.TryFix(*tail);
        // The "dead" kind joins first and is then taken out of the chain. It does not become the
        // tail, because the next member could not link to it.
        if (kind == "dead")
            PeopleControlManager::RemoveGuy(&guy);
        else if (kind == "member")
            tail = &guy;
        // The collider sits on an arm and not on the person's root, so a handler has to look up
        // the hierarchy to find out whose it is.
        return guy.armsObjects[0]->AddComponent<SphereCollider>();
    }
    bool Gone(Object* object) {
        // The Ref turns empty once the object is destroyed, while the raw pointer would be left
        // dangling. Destruction needs a frame to take effect.
        Ref<Object> ref = object;
        scene.Frames(1);
        return !ref;
    }

    // Stays above the references: player is made from it, controller from both, and tail takes the
    // player's address.
    CrowdScene scene;
    int others = 0;
    GuyScript& player;
    PeopleControlManager& controller;
    GuyScript* tail = &player;  // the chain's newest member, whom the next joins
};

// ---- crumbling objects ----

struct Crumbling {
    BreakScr* breaker;
    Object* shell;
    std::vector<Object*> pieces;  // with kinematic bodies
    Object* plain;                // a child without a body
};

// Builds a trigger ledge at y = -20 with a shell, a plain child and the given number of pieces,
// spaced 3 apart at x = 0, 3, 6.
Crumbling MakeCrumbling(World& world, int pieces) {
    Object& ledge = world.CreateObject("Ledge");
    ledge.SetPosition({0, -20, 0});
    ledge.AddComponent<BoxCollider>().isTrigger = true;
    Crumbling c;
    c.shell = &world.CreateObject("Shell", &ledge);
    c.plain = &world.CreateObject("Plain", &ledge);
    for (int i = 0; i < pieces; ++i) {
        Object& piece = world.CreateObject("Piece" + std::to_string(i), &ledge);
        piece.SetLocalPosition({static_cast<float>(3 * i), 0, 0});
        piece.AddComponentWith<RigidBody>([](RigidBody& b) {
            b.SetKinematic(true);
            // Without gravity a released piece keeps exactly the velocity it was given, so the
            // test can compare it with the random numbers drawn.
            b.SetUseGravity(false);
        });
        c.pieces.push_back(&piece);
    }
    c.breaker = &ledge.AddComponentWith<BreakScr>([&](BreakScr& b) { b.envelope = c.shell; });
    return c;
}

TEST_F(BreakableTest, AnyPersonStartsACrumblingObjectAndNothingElseDoes) {
    for (const char* kind : {"member", "loose", "dead", "thing"}) {
        SCOPED_TRACE(kind);
        Crumbling c = MakeCrumbling(scene.world, 1);
        const bool person = std::string(kind) != "thing";
        c.breaker->OnTriggerEnter(ColliderOf(kind));
        // Half a second, which is longer than the 0.3 s delay before the ledge falls apart.
        scene.Frames(30);
        // Compared with person, the same line checks both ways: the trigger goes when a person
        // enters and stays when a mere thing does.
        EXPECT_EQ(c.breaker->GetObject().GetComponent<Collider>() == nullptr, person);
        EXPECT_EQ(c.pieces[0]->Parent() == nullptr, person);
    }
}

TEST_F(BreakableTest, ACrumblingObjectFallsApartAfterAThirdOfASecondWithSmallRandomVelocities) {
    Crumbling c = MakeCrumbling(scene.world, 2);
    Ref<Object> shell = c.shell;
    // The same seed is set again before the checks, so the expected velocities come from the same
    // sequence of draws.
    Random::Seed(11);
    const double entered = scene.world.GameTime();
    c.breaker->OnTriggerEnter(ColliderOf("loose"));
    c.breaker->OnTriggerEnter(ColliderOf("member"));  // the same step: one break
    // Runs frame by frame to catch the moment of the break; the limit of 100 ends the loop if the
    // ledge does not break.
    for (int frame = 0; frame < 100 && c.pieces[0]->Parent(); ++frame) scene.Frames(1);
    const double waited = scene.world.GameTime() - entered;
    // The break comes on the first frame at or after 0.3 s, so it may be late by less than one
    // frame. The 1e-6 absorbs rounding in the summed time.
    EXPECT_GE(waited, 0.3 - 1e-6);
    EXPECT_LT(waited, 0.3 + CrowdScene::kDt);

    Random::Seed(11);
    for (Object* piece : c.pieces) {
        SCOPED_TRACE(piece->Name());
        const float a = Random::Range(0.0f, 0.5f), b = Random::Range(0.0f, 0.5f),
                    cz = Random::Range(0.0f, 0.5f);
        auto* body = piece->GetComponent<RigidBody>();
        EXPECT_FALSE(body->IsKinematic());
        // The second draw is negated, so a piece drifts down at up to 0.5 while its x and z
        // velocities are zero or positive.
        EXPECT_EQ(body->Velocity(), (Vec3{a, -b, cz})) << "drawn a, b, c in order, piece by piece";
        EXPECT_EQ(piece->Parent(), nullptr);
        EXPECT_EQ(piece->Position().y, -20) << "keeps its place in the world";
    }
    EXPECT_EQ(c.plain->Parent(), &c.breaker->GetObject()) << "a child without a body stays";
    EXPECT_FALSE(shell) << "the shell is destroyed";
    // Just the two pieces with bodies count as debris, neither the shell nor the plain child.
    EXPECT_EQ(scene.world.Get<Debris>().Made(), 2u);
}

TEST_F(BreakableTest, ACrumblingObjectWithoutBodiesLosesOnlyItsShell) {
    Crumbling c = MakeCrumbling(scene.world, 0);
    c.breaker->OnTriggerEnter(ColliderOf("member"));
    scene.Frames(30);
    EXPECT_FALSE(scene.world.Find("Shell"));
    EXPECT_EQ(c.plain->Parent(), &c.breaker->GetObject());
}

// ---- moving platforms ----

BreakableScr& MakePlatform(World& world, bool sinus, bool push, float speed = 2, float distance = 4) {
    // The trigger and the script sit on the holder and the moving part is its child, so the
    // trigger can be removed while the platform stays.
    Object& holder = world.CreateObject("Mover");
    holder.SetPosition({0, -40, 0});
    holder.AddComponent<BoxCollider>().isTrigger = true;
    Object& platform = world.CreateObject("Platform", &holder);
    platform.SetEulerAngles({0, 90, 0});  // forward is +x
    return holder.AddComponentWith<BreakableScr>([&](BreakableScr& b) {
        b.platform = &platform;
        b.speed = speed;
        b.distance = distance;
        b.sinus = sinus;
        b.push = push;
    });
}

TEST_F(BreakableTest, ASwingingPlatformStaysOnItsSegmentAndIsHomeWhenTheSwingWraps) {
    BreakableScr& swing = MakePlatform(scene.world, true, false);  // distance 4, period 2 s
    Object& platform = *swing.platform;
    const Vec3 placed = platform.Position();
    scene.Frames(1);
    // T is distance / speed, here 4 / 2 = 2 seconds.
    EXPECT_FLOAT_EQ(swing.T, 2);
    // MakePlatform gives the platform no body, so the one found here was added by the script.
    EXPECT_TRUE(platform.GetComponent<RigidBody>()->IsKinematic());
    float farthest = 0;
    int wraps = 0;
    // 300 frames of a sixtieth of a second are 5 s, or two and a half periods of 2 s, so at least
    // two wraps must be seen.
    for (int frame = 0; frame < 300; ++frame) {
        scene.Frames(1);
        const Vec3 p = platform.Position();
        EXPECT_NEAR(p.y, placed.y, 1e-4f);
        EXPECT_NEAR(p.z, placed.z, 1e-4f);
        // The swing goes backwards from the platform's forward, so x stays between the starting
        // point and 4 below it.
        EXPECT_LE(p.x, placed.x + 1e-4f);
        EXPECT_GE(p.x, placed.x - 4 - 1e-4f);
        farthest = std::min(farthest, p.x - placed.x);
        // t is set back to exactly 0 when a period ends. Were the platform not home at that
        // moment, it would jump.
        if (swing.t == 0) {
            ++wraps;
            EXPECT_NEAR(p.x, placed.x, 1e-4f);
        }
    }
    // The limits in the loop would also hold for a platform that stands still, so this asks that
    // it came within 0.01 of the far end.
    EXPECT_LT(farthest, -3.99f);
    EXPECT_GE(wraps, 2);

    swing.OnTriggerEnter(ColliderOf("thing"));
    EXPECT_FALSE(Gone(&platform)) << "an entry only removes the trigger";
    EXPECT_EQ(swing.GetObject().GetComponent<Collider>(), nullptr);
}

TEST_F(BreakableTest, OnlyAChainMemberStartsTheOneOffSlide) {
    for (const char* kind : {"loose", "dead", "thing"}) {
        SCOPED_TRACE(kind);
        BreakableScr& slide = MakePlatform(scene.world, false, false);
        scene.Frames(1);
        slide.OnTriggerEnter(ColliderOf(kind));
        scene.Frames(30);
        EXPECT_NE(slide.GetObject().GetComponent<Collider>(), nullptr);
        EXPECT_EQ(slide.platform->Position().x, 0);
    }
}

TEST_F(BreakableTest, ASlideGoesBackAfterAFifthOfASecondOrForwardsSoonerWithPush) {
    struct Case {
        bool push;
        float delay;
        float direction;  // along the platform's forward (+x)
    };
    for (Case c : {Case{false, 0.2f, -1}, Case{true, 0.05f, 1}}) {
        SCOPED_TRACE(c.push);
        scene.log->Clear();
        BreakableScr& slide = MakePlatform(scene.world, false, c.push);  // 4 units at 2 per second
        Object& platform = *slide.platform;
        scene.Frames(1);
        slide.OnTriggerEnter(ColliderOf("member"));
        const double entered = scene.world.GameTime();
        // -1 means not seen yet. started takes the first frame with move set and stopped the first
        // one after it with move cleared, so both are exact to about one frame.
        double started = -1, stopped = -1;
        for (int frame = 0; frame < 240; ++frame) {
            scene.Frames(1);
            if (started < 0 && slide.move)
                started = scene.world.GameTime() - entered;
            if (started >= 0 && stopped < 0 && !slide.move)
                stopped = scene.world.GameTime() - entered;
        }
        EXPECT_NEAR(started, c.delay, CrowdScene::kDt);
        EXPECT_NEAR(stopped - started, 2, CrowdScene::kDt) << "distance / speed seconds";
        EXPECT_TRUE(scene.log->Contains("dt is 2"));
        // dir points against the travel: the plain slide moves towards -x with dir.x = 1, and the
        // pushed one towards +x with dir.x = -1.
        EXPECT_NEAR(slide.dir.x, -c.direction, 1e-5f);
        EXPECT_NEAR(Length(slide.dir), 1, 1e-5f);
        EXPECT_GT(platform.Position().x * c.direction, 3) << "about distance along the slide";
        EXPECT_LT(platform.Position().x * c.direction, 4.2f);
        EXPECT_EQ(slide.GetObject().GetComponent<Collider>(), nullptr);
        scene.world.Destroy(slide.GetObject());
    }
}

// Frames shorter than the physics step ask for moves that no step makes in between; longer ones
// see several steps. Either way the slide covers its distance, to within one frame's travel.
TEST_F(BreakableTest, ASlideCoversItsDistanceAtAnyFrameRate) {
    for (float dt : {1.0f / 60, 1.0f / 144, 0.02f, 0.05f}) {
        SCOPED_TRACE(dt);
        BreakableScr& slide = MakePlatform(scene.world, false, false, 2, 3);
        Object& platform = *slide.platform;
        scene.world.Frame(dt);
        slide.OnTriggerEnter(ColliderOf("member"));
        // The 0.2 s delay and 3 / 2 = 1.5 s of sliding end at 1.7 s, well within the 2.5 s run
        // here.
        for (float time = 0; time < 2.5f; time += dt) scene.world.Frame(dt);
        EXPECT_FALSE(slide.move);
        // The tolerance is speed times one frame: 0.1 for frames of 0.05 s, but about 0.014 at 144
        // frames a second.
        EXPECT_NEAR(platform.Position().x, -3, 2 * dt + 1e-4f);
        scene.world.Destroy(slide.GetObject());
    }
}

TEST_F(BreakableTest, APlatformWithoutAPositiveSpeedOrDistanceWarnsAndStays) {
    struct Case {
        float speed;
        float distance;
        const char* line;
    };
    // Either zero spoils distance / speed as a duration: 4 / 0 is not finite, and 0 / 2 leaves no
    // time to move in.
    for (Case c : {Case{0, 4,
                        "BreakableScr on \"Mover\" has speed 0 and distance 4; both must be positive, so "
                        "the platform stays where it is"},
                   Case{2, 0,
                        "BreakableScr on \"Mover\" has speed 2 and distance 0; both must be positive, so "
                        "the platform stays where it is"}}) {
        SCOPED_TRACE(c.line);
        BreakableScr& swing = MakePlatform(scene.world, true, false, c.speed, c.distance);
        scene.Frames(60);
        EXPECT_EQ(swing.platform->Position(), (Vec3{0, -40, 0}));
        // Exactly one line after 60 frames: the warning is not repeated each frame.
        EXPECT_EQ(scene.log->Count(c.line), 1);
        scene.world.Destroy(swing.GetObject());
    }
}

// ---- glass ----

struct Pane {
    GlassScr* glass;
    Object* breaked;
    std::vector<Object*> pieces;
};

Pane MakePane(World& world, float force, bool end) {
    Object& pane = world.CreateObject("Pane");
    pane.SetPosition({0, 9, 0});
    pane.AddComponent<BoxCollider>();
    // The broken version is an object of its own and not a child of the pane, so it outlives the
    // pane. It stays inactive until the pane breaks.
    Object& breaked = world.CreateObject("Breaked");
    breaked.SetPosition({0, 9, 0});
    breaked.SetActive(false);
    Pane p{nullptr, &breaked, {}};
    for (int i = 0; i < 3; ++i) {
        Object& piece = world.CreateObject("Shard" + std::to_string(i), &breaked);
        piece.SetLocalPosition({static_cast<float>(i) - 1, 0, 0});
        // With gravity off, the shards' velocities come from the burst alone.
        piece.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
        p.pieces.push_back(&piece);
    }
    p.glass = &pane.AddComponentWith<GlassScr>([&](GlassScr& g) {
        g.force = force;
        g.breaked = &breaked;
        g.end = end;
    });
    return p;
}

Collision Hit(Collider& collider, float speed) {
    Collision hit;
    hit.collider = &collider;
    hit.rigidBody = collider.AttachedRigidBody();
    // The parts 0.6 and 0.8 give a vector whose length is the speed: 3 becomes (0, -1.8, 2.4).
    // Neither part reaches the speed by itself, so the handler has to use the full length.
    hit.relativeVelocity = {0, -speed * 0.6f, speed * 0.8f};
    return hit;
}

TEST_F(BreakableTest, OnlyAChainMemberHittingFasterThanTheThresholdBreaksThePane) {
    struct Case {
        const char* who;
        float speed;
        bool breaks;
    };
    // A hit at exactly the threshold of 3 does not break the pane. The breaking case comes last
    // because its member dies while still being the tail, and a later member could not link to it.
    for (Case c : {Case{"member", 3, false}, Case{"member", 2.99f, false}, Case{"loose", 10, false},
                   Case{"dead", 10, false}, Case{"thing", 10, false}, Case{"member", 3.01f, true}}) {
        SCOPED_TRACE(std::string(c.who) + " at " + std::to_string(c.speed));
        Pane pane = MakePane(scene.world, 3, false);
        Collider& collider = ColliderOf(c.who);
        auto* guy = collider.GetObject().GetComponentInParent<GuyScript>();
        // Read before the hit, because a breaker who dies also leaves the chain.
        const bool wasMember = guy && PeopleControlManager::IsInGroup(*guy);
        pane.glass->OnCollisionEnter(Hit(collider, c.speed));
        EXPECT_EQ(pane.breaked->ActiveSelf(), c.breaks);
        EXPECT_EQ(Gone(&pane.glass->GetObject()), c.breaks);
        if (guy && wasMember) {
            EXPECT_EQ(guy->isDead, c.breaks) << "the breaker dies";
        }
        // A broken pane is already gone by now, so just the ones that held are removed here,
        // before the next case.
        if (!c.breaks)
            scene.world.Destroy(pane.glass->GetObject());
    }
}

TEST_F(BreakableTest, ASoftHitLeavesThePaneForALaterHardOneWhosePiecesFlyFromTheBreaker) {
    Pane pane = MakePane(scene.world, 1, false);
    Collider& collider = ColliderOf("member");
    // The speed equals the pane's threshold of 1, so this hit must change nothing, not even remove
    // the collider.
    pane.glass->OnCollisionEnter(Hit(collider, 1));
    scene.Frames(1);
    ASSERT_NE(pane.glass->GetObject().GetComponent<Collider>(), nullptr);
    GuyScript& breaker = *collider.GetObject().GetComponentInParent<GuyScript>();
    // The shards lie at x = -1, 0 and 1 at height 9, so seen from here they are at (0, 1), (1, 1)
    // and (2, 1), three different directions for the burst.
    breaker.GetObject().SetPosition({-1, 8, 0});  // below the first piece's left
    pane.glass->OnCollisionEnter(Hit(collider, 5));
    Collider& other = player.armsObjects[1]->AddComponent<SphereCollider>();
    // The pane still exists until the frame ends and can be hit again; the second person must not
    // die for a pane that is already broken.
    pane.glass->OnCollisionEnter(Hit(other, 5));  // the same step: the pane breaks once
    EXPECT_FALSE(player.isDead);
    scene.world.Frame(0.02f);
    for (Object* piece : pane.pieces) {
        SCOPED_TRACE(piece->Name());
        const Vec3 away = piece->GetComponent<RigidBody>()->WorldCenterOfMass() - Vec3{-1, 8, 0};
        // A positive dot product means the shard moves away from the breaker, within 90 degrees of
        // the straight line.
        EXPECT_GT(Dot(piece->GetComponent<RigidBody>()->Velocity(), away), 0);
    }
    EXPECT_EQ(scene.world.Get<Debris>().Made(), 3u) << "the shards count as pieces";
}

TEST_F(BreakableTest, APaneWithEndAsksWhetherTheChainIsEmpty) {
    struct Case {
        bool end;
        bool othersLeft;
        bool wins;
    };
    for (Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.end) + std::to_string(c.othersLeft));
        // A scene per row, so that neither a win nor the chain of an earlier row carries over.
        CrowdScene level;
        GuyScript& only = level.Person("Player", {0, 10, 0});
        level.Controller(only);
        if (c.othersLeft)
            level.Person("Second", {2, 10, 0}).TryFix(only);
        Pane pane = MakePane(level.world, 1, c.end);
        // The breaker dies and leaves the chain. With nobody else in it the chain is empty and a
        // pane with end set wins the level; with Second still there it does not.
        pane.glass->OnCollisionEnter(Hit(only.armsObjects[0]->AddComponent<SphereCollider>(), 5));
        EXPECT_EQ(Crowd::Get().Won(), c.wins);
    }
}

// ---- fading pieces ----

TEST_F(BreakableTest, AGlassPieceWaitsFiveSecondsThenFadesItsOwnMaterialInAHundredStepsAndGoes) {
    auto glass = std::make_shared<Material>();
    glass->color = {0.6f, 0.8f, 1, 0.5f};
    Object& piece = scene.world.CreateObject("Piece");
    // Made inactive before the fading component is added, so that its wait cannot begin yet.
    piece.SetActive(false);
    piece.AddComponent<MeshRenderer>().SetMaterial(glass);
    piece.AddComponent<GlassDisapear>();
    Object& neighbour = scene.world.CreateObject("Neighbour");
    neighbour.AddComponent<MeshRenderer>().SetMaterial(glass);

    // 400 frames are about 6.7 s, more than the five second wait, so a timer that ran while the
    // piece was inactive would show.
    scene.Frames(400);
    EXPECT_TRUE(piece.ActiveSelf() == false && scene.world.Find("Neighbour")) << "an inactive piece waits";
    piece.SetActive(true);
    const double activated = scene.world.GameTime();
    Ref<Object> alive = &piece;
    std::vector<float> alphas;
    double fadeStart = -1;
    for (int frame = 0; frame < 1000 && alive; ++frame) {
        scene.Frames(1);
        // The piece may have been destroyed during this frame, and its reference must not be used
        // after that.
        if (!alive)
            break;
        const float a = piece.GetComponent<MeshRenderer>()->SharedMaterial()->color.a;
        // The fade is recognised by the piece no longer using the shared material: it gets one of
        // its own when the first step is made.
        if (fadeStart < 0 && piece.GetComponent<MeshRenderer>()->SharedMaterial() != glass)
            fadeStart = scene.world.GameTime() - activated;
        if (fadeStart >= 0)
            alphas.push_back(a);
    }
    EXPECT_FALSE(alive);
    EXPECT_GE(fadeStart, 5 - 1e-6);
    EXPECT_LT(fadeStart, 5 + 2 * CrowdScene::kDt);
    ASSERT_EQ(alphas.size(), 100u) << "one step a frame at this frame rate";
    // Step i leaves (1 - i / 100) of the starting alpha 0.5: 0.5 at step 0, 0.25 at step 50 and
    // 0.005 at step 99. Zero is not seen, as the piece is destroyed instead.
    for (int i = 0; i < 100; ++i)
        EXPECT_FLOAT_EQ(alphas[static_cast<std::size_t>(i)], (1 - static_cast<float>(i) / 100.0f) * 0.5f);
    EXPECT_EQ(glass->color.a, 0.5f) << "the shared material is untouched";
    EXPECT_EQ(neighbour.GetComponent<MeshRenderer>()->SharedMaterial(), glass);
}

}  // namespace
}  // namespace cf::test
