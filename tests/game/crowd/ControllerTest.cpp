// The crowd controller: start of play, steering, mass spread, camera, release and the level ends.

#include <gtest/gtest.h>

#include <cmath>

#include "game/crowd/TouchInput.h"
#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// Gives each test a fresh scene with one player and its controller already set up. Tests lengthen
// the chain through Member and advance time through Step or the scene's own Frames.
class ControllerTest : public ::testing::Test {
protected:
    // Links the new person to the current end of the chain and then makes it the end, so
    // successive calls build one chain in call order.
    GuyScript& Member(const std::string& name, Vec3 at) {
        GuyScript& guy = scene.Person(name, at);
        guy.TryFix(*chainEnd);
        chainEnd = &guy;
        return guy;
    }
    // One physics step per frame.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) scene.world.Frame(0.02f);
    }

    // These initialisers run in declaration order: the player needs the scene, the controller
    // needs both, and chainEnd starts at the player. Reordering them would use members that are
    // not yet built.
    CrowdScene scene;
    GuyScript& player = scene.Person("Player", {0, 10, 0});
    PeopleControlManager& controller = scene.Controller(player);
    GuyScript* chainEnd = &player;
};

TEST_F(ControllerTest, SetupRegistersThePlayerAndPlacesTheCameraBelowIt) {
    EXPECT_TRUE(PeopleControlManager::IsInGroup(player));
    EXPECT_FALSE(player.isBusy);
    EXPECT_EQ(controller.MemberCount(), 1u);
    EXPECT_TRUE(scene.log->Contains("Guys count is1"));
    EXPECT_FLOAT_EQ(scene.camera->Position().y, player.hips->Position().y - 3);
}

TEST_F(ControllerTest, ALevelWithoutAneededObjectLeavesTheControllerOffWithOneError) {
    for (const char* missing : {"CameraLook", "Pool", "CameraStop", "Canvas"}) {
        SCOPED_TRACE(missing);
        CrowdScene local;
        // The object has to go before the controller is created below, so that setup meets a level
        // that lacks it.
        DestroyImmediate(*local.world.Find(missing));
        GuyScript& first = local.Person("First", {0, 10, 0});
        PeopleControlManager& c = local.Controller(first);
        local.Frames(2);
        EXPECT_FALSE(c.Enabled());
        // Counts error lines only, so other log output doesn't matter; the single error must also
        // name the missing object.
        int errors = 0;
        for (const LogLine& line : local.log->Lines())
            if (line.level == LogLevel::Error) {
                ++errors;
                EXPECT_NE(line.text.find(missing), std::string::npos) << line.text;
            }
        EXPECT_EQ(errors, 1);
    }
}

TEST_F(ControllerTest, TheFirstPressStartsPlayOnceAndSteeringPushesOnlyTheLowestMember) {
    // At height 8 this person hangs below the player at 10, which makes it the one that steering
    // should push.
    GuyScript& low = Member("Low", {2, 8, 0});
    low.rb->SetMass(5);
    controller.SetHor(0.5f);
    controller.force = 500;
    Step(2);
    EXPECT_EQ(low.rb->Velocity().x, 0) << "no steering before the first press";

    scene.Press();
    Step();  // the press is seen in this frame's frame hook; the force acts from the next step
    EXPECT_TRUE(controller.IsGame());
    EXPECT_FALSE(scene.world.Find("Canvas")->Find("StartPanel")->ActiveSelf());
    Step();
    // A continuous force of 0.5 * 0.5 * 500 = 125 N for 0.02 s on 5 kg.
    EXPECT_NEAR(low.rb->Velocity().x, 125 * 0.02f / 5, 1e-4f);
    EXPECT_EQ(player.rb->Velocity().x, 0);

    // With no steering input no force is added, and the sideways speed already gained must stay as
    // it was.
    controller.SetHor(0);
    const float before = low.rb->Velocity().x;
    Step();
    EXPECT_NEAR(low.rb->Velocity().x, before, 1e-4f);
}

TEST_F(ControllerTest, SpreadMassGivesTheLowestHalfAShareAndTheRestTheRemainder) {
    struct Case {
        int members;
        float lowest, others;
    };
    // The expected masses add up to 12.5 per person. For three members that is 37.5: the lowest
    // gets half a share, 6.25, and the other two split the remaining 31.25 into 15.625 each. A
    // single member keeps the full 12.5.
    for (const Case& c : {Case{1, 12.5f, 12.5f}, Case{3, 6.25f, 15.625f}}) {
        SCOPED_TRACE(c.members);
        CrowdScene local;
        GuyScript& first = local.Person("First", {0, 10, 0});
        PeopleControlManager& pcm = local.Controller(first);
        GuyScript* end = &first;
        // Each further person is placed one unit lower than the one before, so the end of the
        // chain is also its lowest member: with three members the heights are 10, 9 and 8.
        for (int k = 1; k < c.members; ++k) {
            GuyScript& next =
                local.Person("Guy", {2.0f * static_cast<float>(k), 10.0f - static_cast<float>(k), 0});
            next.TryFix(*end);
            end = &next;
        }
        // The crowd state is shared by the whole process, so the flag is cleared here explicitly,
        // before the physics steps in which the spread is expected.
        Crowd::Get().ClearCamChase();
        local.world.Frame(0.02f);
        local.world.Frame(0.02f);
        EXPECT_FLOAT_EQ(end->rb->Mass(), c.lowest);
        if (c.members > 1) {
            EXPECT_FLOAT_EQ(first.rb->Mass(), c.others);
        }
        EXPECT_EQ(first.rb->AngularDrag(), 10);
        EXPECT_TRUE(local.log->Contains("Count of PCM is 1"));
        (void)pcm;
    }
}

TEST_F(ControllerTest, TheCameraClosesAtTheStopReleasesOnceAndCamChaseStaysClearedForLaterLevels) {
    Member("Guy", {2, 10, 0});
    player.hips->SetPosition({0, CrowdScene::kStopHeight, 0});  // exactly at the stop: closing
    // One frame is enough for the release, which drops the player's links and sets its mass back.
    // The later frames check that the log line, and so the release, isn't repeated.
    scene.Frames(1);
    EXPECT_TRUE(scene.log->Contains("KFDFKDFJ"));
    EXPECT_TRUE(controller.Released());
    EXPECT_FALSE(Crowd::Get().CamChase());
    EXPECT_EQ(CrowdScene::LiveLinks(player), 0);
    EXPECT_FLOAT_EQ(player.rb->Mass(), 12.5f) << "the base mass of one person";
    scene.Frames(3);
    EXPECT_EQ(scene.log->Count("KFDFKDFJ"), 1);

    // The next level: the spread runs from the first physics step.
    CrowdScene next;
    Crowd::Get().ClearCamChase();
    GuyScript& first = next.Person("First", {0, 10, 0});
    next.Controller(first);
    next.world.Frame(0.02f);
    EXPECT_TRUE(next.log->Contains("Count of PCM is 1"));
}

TEST_F(ControllerTest, TheCameraMovesASixthPerFrameAndLandsWithinFiveSteps) {
    const float target = player.hips->Position().y;
    scene.camera->SetPosition({0, target + 1.1f, -10});
    // Starting 1.1 above the target, the camera has 0.933 left after one frame and 0.767 after
    // two. Five steps of a sixth are 0.833, so only the third frame begins close enough to land
    // exactly on the target.
    const float expected[] = {target + 1.1f - 1 / 6.0f, target + 1.1f - 2 / 6.0f, target};
    for (float y : expected) {
        scene.world.Frame(CrowdScene::kDt);
        EXPECT_NEAR(scene.camera->Position().y, y, 1e-4f);
    }
}

TEST_F(ControllerTest, WinStartsOneSequenceWithJudgesHalfASecondApart) {
    controller.winEffect = Assets::LoadTemplate("templates/WinEffect.json").value;
    scene.Frames(1);  // the score follows the member count until the win
    // The second call must change nothing: the effect count further down would show 2 if each call
    // started its own sequence.
    PeopleControlManager::Win();
    PeopleControlManager::Win();
    PeopleControlManager::Check();  // the chain is not empty: no effect

    auto judgeWins = [&](int k) { return scene.judges[k]->GetComponent<Animator>()->GetBool("Win"); };
    EXPECT_TRUE(judgeWins(0));
    EXPECT_FALSE(judgeWins(1));
    scene.Frames(20);  // 0.33 s
    EXPECT_FALSE(judgeWins(1));
    EXPECT_FALSE(scene.canvas->winPanel->ActiveSelf());
    scene.Frames(12);  // 0.53 s
    EXPECT_TRUE(judgeWins(1));
    EXPECT_TRUE(scene.canvas->winPanel->ActiveSelf());
    EXPECT_EQ(scene.canvas->bigScoreText->text, "1");
    int effects = 0;
    // Each comparison adds 0 or 1, so the sum is the number of effect objects attached directly to
    // the camera.
    for (std::size_t i = 0; i < scene.camera->ChildCount(); ++i)
        effects += scene.camera->Child(i).Name() == "WinEffect";
    EXPECT_EQ(effects, 1);
    EXPECT_FALSE(scene.counters->scoreText->GetObject().ActiveSelf());
}

TEST_F(ControllerTest, LosingTheLastMemberShowsTheLosePanelAfterTwoSeconds) {
    PeopleControlManager::RemoveGuy(&player);
    EXPECT_TRUE(player.isDead);
    EXPECT_EQ(controller.MemberCount(), 0u);
    EXPECT_TRUE(scene.log->Contains("Win is False"));
    EXPECT_TRUE(controller.Lost());
    // At 60 frames a second, 115 frames are about 1.92 s and the ten after them reach about 2.08
    // s, which brackets the two-second delay from both sides.
    scene.Frames(115);
    EXPECT_FALSE(scene.canvas->loosePanel->ActiveSelf());
    scene.Frames(10);
    EXPECT_TRUE(scene.canvas->loosePanel->ActiveSelf());
}

TEST_F(ControllerTest, RemovingAFreePersonKillsItAndLeavesTheChain) {
    GuyScript& stranger = scene.Person("Stranger", {3, 10, 0});
    // This person was never linked to the chain, so its removal must leave the member count at 1
    // and must not log a level result.
    PeopleControlManager::RemoveGuy(&stranger);
    EXPECT_TRUE(stranger.isDead);
    EXPECT_EQ(controller.MemberCount(), 1u);
    EXPECT_FALSE(scene.log->ContainsPart("Win is"));
}

TEST_F(ControllerTest, CoinsCountAndShow) {
    PeopleControlManager::AddCoin();
    PeopleControlManager::AddCoin();
    EXPECT_EQ(Crowd::Get().Coins(), 2);
    EXPECT_EQ(scene.counters->coinsText->text, "2");
}

TEST(TouchInputTest, SteeringFollowsTheDragDistanceOnAnArctangentCurve) {
    struct Case {
        float sensitivity, distance, expected;
    };
    // The values fit 2/pi * atan(sensitivity * distance / 20). A distance of 20 at sensitivity 1
    // gives atan(1), hence 0.5, and 60 gives atan(3), hence 0.795. The sign follows the drag, the
    // size stays below 1, and zero sensitivity gives 0 at any distance.
    const Case cases[] = {{1, 20, 0.5f},   {1, 60, 0.795f}, {1, 200, 0.937f},
                          {1, -20, -0.5f}, {2, 20, 0.705f}, {0, 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        EXPECT_NEAR(TouchInput::Steering(c.sensitivity, c.distance), c.expected, 1e-3f)
            << c.sensitivity << " x " << c.distance;
    }
}

TEST_F(ControllerTest, ADragSteersFromWhereItBeganAndItsEndStopsTheSteering) {
    auto& drag = scene.world.CreateObject("DragArea").AddComponent<TouchInput>();
    PointerEvent event;
    event.position = {100, 500};
    drag.OnBeginDrag(event);
    // Moves 20 to the right and 100 vertically; the result of 0.5 is that of a horizontal distance
    // of 20 alone, so the vertical part doesn't count.
    event.position = {120, 400};
    drag.OnDrag(event);
    EXPECT_NEAR(controller.Hor(), 0.5f, 1e-4f);
    // Steering is measured from where the drag began, not from the previous event; otherwise a
    // repeated position would give 0.
    drag.OnDrag(event);  // held still: same input
    EXPECT_NEAR(controller.Hor(), 0.5f, 1e-4f);
    drag.OnEndDrag(event);
    EXPECT_EQ(controller.Hor(), 0);
}

// The drag input keeps the controller it found; once that one has gone with its level, the next
// drag steers the controller of the level that replaced it.
TEST_F(ControllerTest, ADragAfterTheLevelWasReplacedSteersTheNewController) {
    auto& drag = scene.world.CreateObject("DragArea").AddComponent<TouchInput>();
    // Begins and moves a drag but never ends it, so the second swipe starts afresh without an end
    // event in between.
    auto swipe = [&] {
        PointerEvent event;
        event.position = {100, 500};
        drag.OnBeginDrag(event);
        event.position = {120, 500};
        drag.OnDrag(event);
    };
    swipe();
    EXPECT_NEAR(controller.Hor(), 0.5f, 1e-4f);
    // From here on the fixture's controller reference points at a destroyed component, so the rest
    // of the test must use only the replacement.
    DestroyImmediate(controller.GetObject());
    GuyScript& next = scene.Person("Next", {0, 10, 0});
    PeopleControlManager& replaced = scene.Controller(next);
    swipe();
    EXPECT_NEAR(replaced.Hor(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace cf::test
