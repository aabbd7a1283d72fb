// Linking and breaking hand links between people.

#include <gtest/gtest.h>

#include "game/crowd/ColScr.h"
#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// Tests how a free person is linked by the arms to a chain of people, and how such links are
// refused, broken and dropped. The fixture puts a player at height 10 and hands it to a
// controller, so a test starts from a chain of one. A test then places free people nearby and
// calls TryFix on the newcomer, with the person to join as its argument. A link is a joint on one
// arm of either person, so the checks look at both ends. Tests that need another layout build a
// CrowdScene of their own.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() : player(scene.Person("Player", {0, 10, 0})), controller(scene.Controller(player)) {}

    // The default spot is 2 to the right of the player, which leaves the facing arm ends, at x 0.8
    // and 2 - 0.8 = 1.2, just 0.4 apart.
    GuyScript& Free(const std::string& name, Vec3 at = {2, 10, 0}) { return scene.Person(name, at); }

    // Stays first: members are initialised in declaration order, player is made from the scene,
    // and controller needs both.
    CrowdScene scene;
    GuyScript& player;
    PeopleControlManager& controller;
};

TEST_F(LinkTest, AFreePersonJoinsThroughAMemberWithAPairOfMirroredJoints) {
    GuyScript& guy = Free("Guy");
    guy.TryFix(player);

    EXPECT_TRUE(PeopleControlManager::IsInGroup(guy));
    EXPECT_TRUE(guy.isBusy);
    EXPECT_EQ(guy.connections, 1);
    EXPECT_EQ(player.connections, 1);
    // These are ASSERTs because the lines below dereference the joints of both people.
    ASSERT_EQ(CrowdScene::LiveLinks(guy), 1);
    ASSERT_EQ(CrowdScene::LiveLinks(player), 1);
    // Player's arm 0 (right, at x + 0.8) is closest to the newcomer's arm 1 (left, at x - 0.8).
    ASSERT_TRUE(guy.armsJoints[1]);
    ASSERT_TRUE(player.armsJoints[0]);
    EXPECT_EQ(guy.armsJoints[1]->connectedBody.Get(), player.armsObjects[0]->GetComponent<RigidBody>());
    EXPECT_EQ(player.armsJoints[0]->connectedBody.Get(), guy.armsObjects[1]->GetComponent<RigidBody>());
    EXPECT_EQ(guy.armsJoints[1]->axis, (Vec3{0, 0, 1}));
    EXPECT_EQ(guy.armsJoints[1]->swing1Limit.limit, 0);
    EXPECT_EQ(guy.armsJoints[1]->twistLimitSpring.spring, 10);
    EXPECT_EQ(guy.armsJoints[1]->breakForce, Joint::kInfinity);
    // cans[k] is false while arm k holds a link and turns true again once the link breaks, which
    // the tests below rely on.
    EXPECT_FALSE(guy.cans[1]);
    EXPECT_FALSE(player.cans[0]);
    // Both hands meet halfway between the two arm ends.
    EXPECT_LT(Distance(guy.handsObjects[1]->Position(), player.handsObjects[0]->Position()), 1e-5f);
    EXPECT_TRUE(scene.log->Contains("AddGuy"));
}

TEST_F(LinkTest, LinksAreRefusedUnlessAFreeLivePersonMeetsALiveMemberWithAFreeArm) {
    // A row spoils one condition for linking. memberFree swaps the person to join for someone
    // outside the chain, and memberFull first gives that person two links.
    struct Case {
        const char* name;
        bool newcomerDead, memberDead, newcomerMember, memberFree, memberFull;
    };
    const Case cases[] = {
        {"two free people", false, false, false, true, false},
        {"two members", false, false, true, false, false},
        {"dead newcomer", true, false, false, false, false},
        {"dead member", false, true, false, false, false},
        {"member holding two links", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrowdScene local;
        GuyScript& first = local.Person("First", {0, 10, 0});
        local.Controller(first);
        GuyScript& member = c.memberFree ? local.Person("Loner", {-2, 10, 0}) : first;
        GuyScript& newcomer = local.Person("Newcomer", {2, 10, 0});
        if (c.newcomerMember)
            newcomer.TryFix(first);
        // Left and Right take two of First's four arms, so a refusal here comes from the limit of
        // two links and not from a lack of arms.
        if (c.memberFull) {
            local.Person("Left", {-2, 10, 0}).TryFix(first);
            local.Person("Right", {0, 12, 0}).TryFix(first);
        }
        // The flags are set by hand after the links are made. Calling Die instead would also break
        // links, and the row would no longer test the flag alone.
        newcomer.isDead = c.newcomerDead;
        member.isDead = c.memberDead;
        // In the "two members" row the newcomer already holds one link, so the count is compared
        // with this value and not with zero.
        const int linksBefore = CrowdScene::LiveLinks(newcomer);

        newcomer.TryFix(member);

        EXPECT_EQ(CrowdScene::LiveLinks(newcomer), linksBefore);
        EXPECT_EQ(PeopleControlManager::IsInGroup(newcomer), c.newcomerMember);
        if (c.memberFull) {
            EXPECT_EQ(member.connections, 2);
        }
    }
}

// Both people stand at the same point with the same arm offsets, so all 4 x 4 = 16 pairs are 0
// apart and just the order of the search can decide.
TEST_F(LinkTest, OfEqualDistancesThePairMetFirstLinks) {
    // Every arm end of both people in one spot: member slot outer, newcomer slot inner.
    const std::array<Vec3, 4> same{Vec3{1, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 0}};
    CrowdScene local;
    GuyScript& member = local.Person("Member", {0, 10, 0}, same);
    local.Controller(member);
    GuyScript& first = local.Person("First", {0, 10, 0}, same);
    first.TryFix(member);
    EXPECT_TRUE(member.armsJoints[0] && first.armsJoints[0]);

    // Slot 0 of the member is taken now: the next newcomer gets member slot 1 and its own slot 0.
    GuyScript& second = local.Person("Second", {0, 10, 0}, same);
    second.TryFix(member);
    EXPECT_TRUE(member.armsJoints[1] && second.armsJoints[0]);
}

TEST_F(LinkTest, JointsLeftOnTheNewcomersArmsGoBeforeItLinks) {
    GuyScript& guy = Free("Guy");
    Object& arm = *guy.armsObjects[2];
    // The leftover joint sits on arm 2, while the link will use arm 1, so the cleanup has to cover
    // more than the linking arm.
    arm.AddComponentWith<CharacterJoint>([&](CharacterJoint& j) { j.connectedBody = guy.rb; });
    guy.TryFix(player);
    // Destroyed things can still be found in the frame that destroys them, so a frame has to pass
    // before looking.
    scene.Frames(1);

    EXPECT_EQ(arm.GetComponent<CharacterJoint>(), nullptr);
    ASSERT_TRUE(guy.armsJoints[1]);
    EXPECT_EQ(guy.armsObjects[1]->GetComponents<CharacterJoint>().size(), 1u);
}

TEST_F(LinkTest, DeathInMidChainFreesOneArmOnEachNeighbour) {
    GuyScript& middle = Free("Middle", {2, 10, 0});
    middle.TryFix(player);
    GuyScript& last = Free("Last", {4, 10, 0});
    // Last stands to the right of Middle as Middle does to the right of the player, so both
    // newcomers link with their left arm 1 and Middle ends up with both sides taken.
    last.TryFix(middle);
    ASSERT_EQ(CrowdScene::LiveLinks(middle), 2);

    middle.Die();

    EXPECT_TRUE(middle.isDead);
    EXPECT_EQ(CrowdScene::LiveLinks(middle), 0);
    EXPECT_EQ(CrowdScene::LiveLinks(player), 0);
    EXPECT_EQ(CrowdScene::LiveLinks(last), 0);
    EXPECT_TRUE(player.cans[0]);
    EXPECT_TRUE(last.cans[1]);
}

TEST_F(LinkTest, UnfixBreaksBothHalvesAndCountsTheLinksDown) {
    GuyScript& guy = Free("Guy");
    guy.TryFix(player);
    // Called on the person who was joined, not on the one who joined, so the partner's half has to
    // be found from this end too.
    player.UnFix();

    EXPECT_EQ(CrowdScene::LiveLinks(player), 0);
    EXPECT_EQ(CrowdScene::LiveLinks(guy), 0);
    EXPECT_EQ(player.connections, 0);
    EXPECT_EQ(guy.connections, 0);
    EXPECT_TRUE(player.cans[0] && guy.cans[1]);
    EXPECT_FALSE(player.isDead || guy.isDead);
}

TEST_F(LinkTest, DivideKillsOnlyWhileTheChainHasTwoOrMore) {
    GuyScript& guy = Free("Guy");
    scene.Frames(1);  // the score is the member count of the last frame: 1
    guy.TryFix(player);
    // No frame has passed since the link was made, so the score is still 1: the links break but
    // nobody dies.
    player.Divide();
    EXPECT_FALSE(player.isDead);
    EXPECT_EQ(CrowdScene::LiveLinks(player), 0);

    scene.Frames(1);  // 2
    guy.Divide();
    EXPECT_TRUE(guy.isDead);
}

TEST_F(LinkTest, JointsUpdateDropsOnlyLinksWhosePartnerBodyIsGone) {
    GuyScript& guy = Free("Guy");
    guy.TryFix(player);
    // Destroying the arm object takes its rigid body along, and that is the body the player's
    // joint is connected to.
    Destroy(*guy.armsObjects[1]);

    player.JointsUpdate();  // same frame: the partner's arm still reads as present
    EXPECT_EQ(CrowdScene::LiveLinks(player), 1);
    EXPECT_FALSE(scene.log->Contains("AAAAAAAAAAAAAAAAAAA"));

    scene.Frames(1);
    // The frame has removed the arm, so the joint's connected body now reads as empty. That is the
    // sign JointsUpdate goes by, and the log line shows it took that branch.
    player.JointsUpdate();
    EXPECT_EQ(CrowdScene::LiveLinks(player), 0);
    EXPECT_TRUE(scene.log->Contains("AAAAAAAAAAAAAAAAAAA"));
}

TEST_F(LinkTest, OnlyHipsWithALinkingTriggerStartALink) {
    GuyScript& guy = Free("Guy");
    auto* trigger = guy.hips->GetComponent<ColScr>();
    // The hips may already carry the trigger from the scene helper; reusing it avoids a second one
    // on the same object.
    if (!trigger)
        trigger = &guy.hips->AddComponent<ColScr>();
    player.hips->AddComponent<ColScr>();
    scene.Frames(1);  // start hooks find the people

    // The arm belongs to the same chain member as the hips used later, so a refusal here depends
    // on the part touched and not on the person.
    Object& arm = *player.armsObjects[2];
    auto& armCollider = arm.AddComponent<SphereCollider>();
    trigger->OnTriggerEnter(armCollider);
    EXPECT_FALSE(PeopleControlManager::IsInGroup(guy));

    auto& hipsCollider = player.hips->AddComponent<SphereCollider>();
    trigger->OnTriggerEnter(hipsCollider);
    EXPECT_TRUE(PeopleControlManager::IsInGroup(guy));
}

// A free person lying still on a floor sleeps; a member's hips dropped on its hips still link it,
// and wake it.
TEST(SleepingFreePerson, JoinsWhenAMembersHipsTouchIt) {
    CrowdScene scene;
    const Template person = Assets::LoadTemplate("templates/Person.json").value;
    ASSERT_TRUE(person);
    // The box is 1 high and centred at -0.5, which puts the floor's surface at y = 0.
    scene.world.CreateObject("Floor").SetPosition({0, -0.5f, 0});
    scene.world.Find("Floor")->AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {20, 1, 20}; });
    auto& free =
        *scene.world.Instantiate(*person.Get(), {0, 0.05f, 0}, Quat::Identity()).GetComponent<GuyScript>();
    scene.Frames(600);
    // Without this check the test could pass with a person who was awake all along, and would say
    // nothing about sleeping bodies.
    ASSERT_TRUE(free.rb->IsSleeping());

    const Vec3 hips = free.hips->Position();
    Object& copy = scene.world.Instantiate(*person.Get(), hips + Vec3{0, 0.1f, 0}, Quat::Identity());
    copy.SetTag("Player");
    auto& player = *copy.GetComponent<GuyScript>();
    player.hips->SetPosition(hips + Vec3{0, 0.6f, 0});  // falls onto the free person's hips
    scene.Controller(player);  // after the people: they find it when they first need it
    scene.Frames(60);
    EXPECT_TRUE(PeopleControlManager::IsInGroup(free));
    EXPECT_FALSE(free.rb->IsSleeping());
}

}  // namespace
}  // namespace cf::test
