// Blades and spikes: which joints a hit cuts, what is detached and pinned, who dies, the pause.

#include <gtest/gtest.h>

#include "game/hazards/Cutter.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Debris.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "tests/game/hazards/Ragdoll.h"

namespace cf::test {
namespace {

class BladeTest : public ::testing::Test {
protected:
    BladeTest() : player(scene.Person("Player", {0, 10, 0})), controller(scene.Controller(player)) {}

    Cutter& Blade(bool delay = false, bool thorn = false) {
        Object& blade = scene.world.CreateObject("Blade");
        blade.AddComponent<BoxCollider>();
        return blade.AddComponentWith<Cutter>([&](Cutter& c) {
            c.delay = delay;
            c.thorn = thorn;
        });
    }
    // A ragdoll in the chain, linked to the player through its arm 1.
    Ragdoll Member(bool sliceable = true) {
        Ragdoll r = Ragdoll::Make(scene, "Guy", {1.6f, 10, 0}, sliceable);
        scene.Join(*r.guy, player);
        return r;
    }
    bool Pieces(const Object& part) {
        for (Object* piece : scene.world.Get<Debris>().Pieces())
            if (piece == &part)
                return true;
        return false;
    }

    CrowdScene scene;
    GuyScript& player;
    PeopleControlManager& controller;
};

TEST_F(BladeTest, HipsAndNecessaryPartsAreImmuneAndThePausingBladeStaysOn) {
    Ragdoll r = Member();
    Cutter& blade = Blade(true);
    const int cuts = Audio::Played("cut");
    for (Object* part : {r.hips, r.head}) {
        SCOPED_TRACE(part->Name());
        blade.OnCollisionEnter(Touch(*part));
        EXPECT_EQ(JointsIn(*r.hips), 9) << "the body's own eight and the hand link";
        EXPECT_NE(part->Parent(), nullptr);
        EXPECT_TRUE(PeopleControlManager::IsInGroup(*r.guy));
        EXPECT_FALSE(r.guy->isDead);
        EXPECT_TRUE(blade.GetComponent<Collider>()->Enabled());
    }
    EXPECT_EQ(Audio::Played("cut"), cuts) << "nothing is cut, nothing is heard";
    blade.OnCollisionEnter(Touch(*r.shin));
    EXPECT_EQ(Audio::Played("cut"), cuts + 1);
}

// What one hit cuts and detaches, by the part hit.
TEST_F(BladeTest, AHitCutsTheLimbsJointsDetachesItAndKillsThePerson) {
    struct Case {
        const char* what;
        Object* Ragdoll::*part;
        int jointsLeftInPart;  // live character joints left in the detached part's hierarchy
        bool linkCut;          // the "OOO..." line: the last joint was the hand link
    };
    const Case cases[] = {
        // The only joint of the shin is its own: torn off at the knee.
        {"shin", &Ragdoll::shin, 0, false},
        // The thigh's last joint is the knee: the knee and the hip go, the shin falls apart from it.
        {"thigh", &Ragdoll::thigh, 0, false},
        // The head, untagged here, keeps its own joint and is only taken out of the hierarchy.
        {"head", &Ragdoll::head, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ragdoll r = Member();
        Object& part = *(r.*c.part);
        part.SetTag("Untagged");
        scene.log->Clear();
        Blade().OnCollisionEnter(Touch(part));
        EXPECT_EQ(part.Parent(), nullptr);
        EXPECT_TRUE(Pieces(part));
        EXPECT_EQ(JointsIn(part), c.jointsLeftInPart);
        EXPECT_EQ(scene.log->Count("OOOOOOOOOOOOOOOOOOOOOOOO"), c.linkCut ? 1 : 0);
        EXPECT_TRUE(r.guy->isDead);
        EXPECT_FALSE(PeopleControlManager::IsInGroup(*r.guy));
        scene.Frames(1);
        EXPECT_EQ(CrowdScene::LiveLinks(player), 0) << "the player's half of the link went too";
        r.guy->GetObject().SetActive(false);
    }
}

// An upper arm hit tears the whole arm off, and when that arm holds the hand link, the link is the
// last joint of the arm's hierarchy: it goes with its mirror, and the "OOO..." line says so.
TEST_F(BladeTest, AnUpperArmHitTearsOffTheArmAndItsHandLink) {
    Ragdoll r = Member();
    int linked = -1;
    for (int k = 0; k < 4; ++k)
        if (r.guy->armsJoints[k])
            linked = k;
    ASSERT_GE(linked, 0);
    Object& upper = *r.upper[linked];
    Blade().OnCollisionEnter(Touch(upper));
    EXPECT_EQ(scene.log->Count("OOOOOOOOOOOOOOOOOOOOOOOO"), 1);
    EXPECT_EQ(upper.Parent(), nullptr);
    EXPECT_EQ(JointsIn(upper), 0) << "off the spine, and the link cut";
    EXPECT_EQ(r.arm[linked]->Parent(), &upper) << "the arm comes off with its upper part";
    scene.Frames(1);
    EXPECT_EQ(CrowdScene::LiveLinks(player), 0);
    EXPECT_EQ(CrowdScene::LiveLinks(*r.guy), 0);
    EXPECT_EQ(controller.MemberCount(), 1u);
}

TEST_F(BladeTest, APersonWithoutTheSliceableMarkerLosesOnlyTheCutJointsAndLives) {
    Ragdoll r = Member(false);
    Blade().OnCollisionEnter(Touch(*r.thigh));
    EXPECT_TRUE(scene.log->Contains("LOOOOOOL + Guy"));
    EXPECT_EQ(JointsIn(*r.thigh), 0) << "the knee and the hip are cut";
    EXPECT_EQ(r.thigh->Parent(), r.hips);
    EXPECT_FALSE(r.guy->isDead);
    EXPECT_TRUE(PeopleControlManager::IsInGroup(*r.guy));
}

TEST_F(BladeTest, ASpikePinsATornLimbUnlessItCarriesAConstantForce) {
    struct Case {
        bool thorn, force;
        bool pinned;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "thorn " << c.thorn << ", constant force " << c.force);
        Ragdoll r = Ragdoll::Make(scene, "Loose", {5, 10, 0});
        if (c.force)
            r.shin->AddComponent<ConstantForce>();
        Collider* hit = r.shin->GetComponent<Collider>();
        Blade(false, c.thorn).OnCollisionEnter(Touch(*r.shin));
        EXPECT_EQ(r.shin->GetComponent<RigidBody>()->Constraints() == Freeze::All, c.pinned);
        EXPECT_EQ(hit->DestroyRequested(), c.pinned);
        EXPECT_EQ(r.shin->Parent(), nullptr);
        EXPECT_TRUE(r.guy->isDead) << "a loose person dies in place";
    }
}

TEST_F(BladeTest, APausingBladeIsOffForATenthOfASecondAfterAHit) {
    Cutter& blade = Blade(true);
    Collider& own = *blade.GetComponent<Collider>();
    Ragdoll r = Ragdoll::Make(scene, "Loose", {5, 10, 0});
    blade.OnCollisionEnter(Touch(*r.shin));
    EXPECT_FALSE(own.Enabled());
    scene.Frames(5);  // 0.083 s
    EXPECT_FALSE(own.Enabled());
    scene.Frames(2);  // 0.117 s
    EXPECT_TRUE(own.Enabled());
    blade.OnCollisionEnter(Touch(*r.thigh));
    EXPECT_EQ(r.thigh->Parent(), nullptr) << "it cuts again afterwards";
}

TEST_F(BladeTest, ADeadPersonLosesMoreLimbsAndTheChainIsLeftAlone) {
    Ragdoll r = Member();
    Cutter& blade = Blade();
    blade.OnCollisionEnter(Touch(*r.shin));
    ASSERT_TRUE(r.guy->isDead);
    const std::size_t members = controller.MemberCount();
    blade.OnCollisionEnter(Touch(*r.upper[3]));
    EXPECT_EQ(r.upper[3]->Parent(), nullptr);
    EXPECT_EQ(controller.MemberCount(), members);
    EXPECT_TRUE(PeopleControlManager::IsInGroup(player));
}

// The person template's skeleton: a hit on each upper arm or leg bone tears that limb off whole,
// with no joint left holding it to the body, and a spine hit cuts the body at the waist.
TEST_F(BladeTest, EveryLimbOfThePersonTemplateComesOff) {
    const Template person = Assets::LoadTemplate("templates/Person.json").value;
    ASSERT_TRUE(person);
    const char* const S = "Hips/mixamorig:Spine";
    const std::string limbs[] = {std::string(S) + "/UpperArm0",
                                 std::string(S) + "/UpperArm1",
                                 std::string(S) + "/UpperArm2",
                                 std::string(S) + "/UpperArm3",
                                 "Hips/ThighL/ShinL",
                                 "Hips/ThighR",
                                 S};
    for (const std::string& path : limbs) {
        SCOPED_TRACE(path);
        Object& guy = scene.world.Instantiate(*person.Get(), {0, 30, 0}, Quat::Identity());
        Object& limb = *guy.Find(path);
        Object& parent = *limb.Parent();
        Blade().OnCollisionEnter(Touch(limb));
        EXPECT_EQ(limb.Parent(), nullptr);
        for (auto* joint : limb.GetComponentsInChildren<CharacterJoint>()) {
            const Object& held = joint->connectedBody->GetObject();
            EXPECT_TRUE(joint->DestroyRequested() || !(&held == &parent || held.IsDescendantOf(parent)))
                << joint->GetObject().Name() << " still holds it to the body";
        }
        EXPECT_TRUE(guy.GetComponent<GuyScript>()->isDead);
        guy.SetActive(false);
    }
}

TEST_F(BladeTest, AnObjectOfNoPersonIsOnlyDetachedAndKeptAsDebris) {
    Object& shelf = scene.world.CreateObject("Shelf");
    Object& plank = scene.world.CreateObject("Plank", &shelf);
    plank.AddComponent<BoxCollider>();
    Cutter& blade = Blade(true);
    blade.OnCollisionEnter(Touch(plank));
    EXPECT_EQ(plank.Parent(), nullptr);
    EXPECT_TRUE(Pieces(plank));
    EXPECT_FALSE(blade.GetComponent<Collider>()->Enabled()) << "a pausing blade pauses after any hit";
    scene.world.Get<Debris>().Clear();
    scene.Frames(1);
    EXPECT_EQ(scene.world.Find("Plank"), nullptr) << "the level's debris goes with it";
    EXPECT_EQ(scene.world.Get<Debris>().Made(), 1u);
}

}  // namespace
}  // namespace cf::test
