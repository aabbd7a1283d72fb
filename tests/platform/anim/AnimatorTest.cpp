/*
 * Runs an animator through whole world frames of a fixed step and checks the state it reports and
 * the poses it writes to a judge object and its badge child. The fixture loads a controller from a
 * JSON file; tests then play states, fade between them or set bool parameters, run some frames and
 * read the transforms and colours back. A state shows its entry pose in the first frame after it
 * is entered, so n frames after an entry stand at (n - 1) * 0.0625 s. One test builds its
 * controller and clip in code instead.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Animators.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonActions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Canvases.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace cf {
namespace {

constexpr float kDt = 0.0625f;  // exact in binary: 8 frames are 0.5 s
const int kIdle = Animator::StringToHash("Idle");
const int kWin = Animator::StringToHash("Win");
const int kDance = Animator::StringToHash("Dance");

// A judge with the controller of data/animations/Judge.json:
//   Idle  (default, loops 1 s): position.y 0 -> 1 -> 0
//   Win   (1 s, holds): scale (1,1,1) -> (2,3,4); child Badge: colour alpha 0 -> 1 in 0.5 s, anchored
//         position y -100 -> 100
//   Dance (loops 2 s, state speed 2): rotation.z 0 -> 360, scale 5
//   Empty (no clip)
// Transitions: Idle -> Win when Win; any -> Dance when Dance (0.5 s fade); Dance -> Idle when not Dance.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        // The root must be set before the load below, which names its file relative to it.
        Assets::SetRoot(CHAINFALL_TEST_DIR "/platform/anim/fixtures");
        auto controller = Assets::Load<AnimatorController>("animations/Judge.json");
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(controller) << controller.error;
        badge.AddComponent<RectTransform>();
        // Red 1 and alpha 0.5 are chosen so that a change shows: Win starts alpha at 0, and red
        // must keep its value since no curve drives it.
        badge.AddComponent<UIImage>().color = {1, 0, 0, 0.5f};
        animator.controller = controller.value;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    float Alpha() const { return badge.GetComponent<UIImage>()->color.a; }

    // The declaration order matters: members are initialized from top to bottom, and each of the
    // lines below uses an object made by an earlier one.
    World world;
    Object& judge = world.CreateObject("Judge");
    Object& badge = world.CreateObject("Badge", &judge);
    Animator& animator = judge.AddComponent<Animator>();
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlaysItsLoop) {
    Frames(1);
    EXPECT_EQ(animator.CurrentState().id, kIdle);
    EXPECT_FLOAT_EQ(judge.LocalPosition().y, 0) << "the first advance shows the entry pose";
    Frames(4);  // 0.25 s
    EXPECT_FLOAT_EQ(judge.LocalPosition().y, 0.5f);
    // Sixteen frames add exactly one second, so the pose is the same as before. The normalized
    // time goes on counting the loops and does not wrap back to 0.25.
    Frames(16);  // 1.25 s: looped once
    EXPECT_FLOAT_EQ(judge.LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(animator.CurrentState().normalizedTime, 1.25f);
    EXPECT_TRUE(animator.CurrentState().loop);
}

TEST_F(AnimatorTest, PlayEntersAStateAtOnceAtTheGivenTimeAndAClipWithoutLoopHoldsItsEnd) {
    Frames(3);
    // The last argument is a fraction of the state's length. Half of Win's one second gives scale
    // x 1.5, alpha already at 1, and an anchored y of 0, midway between -100 and 100.
    animator.Play("Win", 0, 0.5f);
    EXPECT_EQ(animator.CurrentState().id, kWin);
    Frames(1);
    EXPECT_FLOAT_EQ(judge.LocalScale().x, 1.5f) << "entered at half the clip";
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FLOAT_EQ(badge.GetComponent<RectTransform>()->anchoredPosition.y, 0)
        << "a UI child moves by its anchor";
    Frames(4);
    EXPECT_EQ(judge.LocalScale(), (Vec3{1.75f, 2.5f, 3.25f}));
    // Twenty more frames bring the state to 2 s. The pose is clamped to the last key, but the
    // normalized time runs on to 2.
    Frames(20);
    EXPECT_EQ(judge.LocalScale(), (Vec3{2, 3, 4})) << "held at the end";
    EXPECT_FLOAT_EQ(animator.CurrentState().normalizedTime, 2.0f);
    EXPECT_FLOAT_EQ(badge.GetComponent<UIImage>()->color.r, 1) << "only the animated channel changes";

    animator.Play(kWin, -1);  // by id, on the first layer that has it: starts over
    Frames(1);
    EXPECT_EQ(judge.LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(AnimatorTest, ACrossFadeOfZeroDurationSwitchesAtOnceAndALongerOneBlends) {
    Frames(4);  // Idle at 0.25 s: y = 0.5
    animator.CrossFadeInFixedTime("Win", 0);
    EXPECT_FALSE(animator.InTransition());
    Frames(1);
    EXPECT_EQ(judge.LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(Alpha(), 0);

    animator.SetBool("Dance", true);  // keeps Dance -> Idle from firing
    animator.CrossFade("Dance", 1);
    EXPECT_TRUE(animator.InTransition());
    // The target counts as the current state from the start of the fade, not from its end.
    EXPECT_EQ(animator.CurrentState().id, kDance);
    Frames(1);  // entry: weight 0, Win's pose where both drive a channel
    EXPECT_FLOAT_EQ(judge.LocalScale().x, 1);
    Frames(4);  // a quarter into the fade: Win at 0.25 s (x 1.25) a quarter of the way to Dance's 5
    // Win alone would give 1.25 and Dance 5; a quarter of the way between them is 2.1875.
    EXPECT_FLOAT_EQ(judge.LocalScale().x, 1.25f + (5 - 1.25f) * 0.25f);
    // At speed 2, 0.25 s is 0.5 s of a two-second turn, so 90 degrees. Win has no rotation curve,
    // so Dance's value is taken whole and is not scaled by the fade weight, which would give 22.5.
    EXPECT_NEAR(judge.LocalEulerAngles().z, 90, 1e-3f) << "Dance alone drives rotation: speed 2, 0.25 s";
    Frames(12);
    EXPECT_FALSE(animator.InTransition());
    EXPECT_FLOAT_EQ(judge.LocalScale().x, 5);
}

TEST_F(AnimatorTest, BoolParametersDriveTheTransitions) {
    EXPECT_TRUE(animator.HasParameter("Win"));
    EXPECT_FALSE(animator.GetBool("Win")) << "parameters start at their defaults";
    Frames(2);
    animator.SetBool("Win", true);
    EXPECT_TRUE(animator.GetBool(kWin));
    // SetBool only records the value; the transition is taken in the next frame, which also shows
    // the entry pose.
    Frames(1);
    EXPECT_EQ(animator.CurrentState().id, kWin);
    Frames(4);
    EXPECT_FLOAT_EQ(animator.CurrentState().normalizedTime, 0.25f)
        << "a transition fires once, not every frame";

    animator.SetBool("Dance", true);  // from any state
    Frames(1);
    EXPECT_EQ(animator.CurrentState().id, kDance);
    EXPECT_TRUE(animator.InTransition());
    // A full second, twice the fade. Dance is still true all this time, so the any-state
    // transition would restart the state if it could lead from a state to itself.
    Frames(16);
    EXPECT_EQ(animator.CurrentState().id, kDance) << "an any-state transition does not re-enter its state";
    animator.SetBool(kDance, false);
    Frames(1);
    // Win is still true, so the way from Idle to Win is open as well, yet the animator stands in
    // Idle: this frame took one transition and did not chain a second. Without a fade time the
    // switch is immediate.
    EXPECT_EQ(animator.CurrentState().id, kIdle);
    EXPECT_FALSE(animator.InTransition());
}

TEST_F(AnimatorTest, ASwitchedOffAnimatorHoldsItsPoseAndAdvancesNothing) {
    animator.Play("Win");
    Frames(4);
    Vec3 pose = judge.LocalScale();
    animator.SetEnabled(false);
    Frames(8);
    EXPECT_EQ(judge.LocalScale(), pose);
    // Four frames ran before the switch-off: the entry frame and three steps of 0.0625 s. The
    // eight frames after it add nothing.
    EXPECT_FLOAT_EQ(animator.CurrentState().normalizedTime, 0.1875f);
    judge.SetLocalScale({7, 7, 7});
    animator.SetBool("Dance", true);  // recorded, acted on when switched on
    Frames(2);
    EXPECT_EQ(judge.LocalScale(), (Vec3{7, 7, 7})) << "what the game sets stays";
    EXPECT_EQ(animator.CurrentState().id, kWin);

    animator.SetEnabled(true);
    // Taken back before the next frame; otherwise the any-state transition would lead to Dance and
    // the resumed time of Win could not be checked.
    animator.SetBool("Dance", false);
    Frames(1);
    EXPECT_FLOAT_EQ(animator.CurrentState().normalizedTime, 0.25f) << "goes on from where it stopped";
    // Switching on again has no entry frame of its own: the time moves one step from 0.1875 to
    // 0.25, and the pose overwrites the 7 set by hand.
    EXPECT_FLOAT_EQ(judge.LocalScale().x, 1.25f);
}

TEST_F(AnimatorTest, MissingStatesAndParametersAreReportedAndChangeNothing) {
    auto capture = std::make_shared<CaptureSink>();
    Log::SinkHandle handle = Log::AddSink(capture);
    Frames(1);
    animator.Play("Jump");
    animator.CrossFade(12345, 0.2f);
    animator.Play("Win", 1);
    // Setting an unknown parameter does not create it, so the read below still gives false.
    animator.SetBool("Jump", true);
    EXPECT_FALSE(animator.GetBool("Jump"));
    EXPECT_EQ(animator.CurrentState().id, kIdle);
    EXPECT_TRUE(capture->ContainsPart("no state 'Jump' on layer 0"));
    EXPECT_TRUE(capture->ContainsPart("no state with id 12345"));
    EXPECT_TRUE(capture->ContainsPart("no state 'Win' on layer 1"));
    EXPECT_TRUE(capture->ContainsPart("no parameter 'Jump'"));
    EXPECT_TRUE(animator.HasState(0, kDance));
    EXPECT_FALSE(animator.HasState(1, kDance));
    EXPECT_FALSE(animator.HasState(0, Animator::StringToHash("Jump")));
    EXPECT_FALSE(animator.HasParameter("Jump"));

    capture->Clear();
    // From here on the fixture's badge reference is dangling, so this test must not call Alpha()
    // or touch the badge again.
    DestroyImmediate(badge);  // Win's curves on Badge now have no target
    animator.Play("Win");
    // Entry and one step: Win stands at 0.0625 s, which makes scale x 1.0625.
    Frames(2);
    EXPECT_TRUE(capture->ContainsPart("clip 'Win' animates 'Badge', which is not there"));
    EXPECT_FLOAT_EQ(judge.LocalScale().x, 1.0625f) << "the other curves still play";
}

TEST_F(AnimatorTest, AnEmptyStateLeavesThePoseAndAnAnimatorWithoutControllerDoesNothing) {
    Frames(5);  // Idle at 0.25 s: y = 0.5
    // A state without a clip writes nothing, so y keeps the 0.5 that Idle wrote last and does not
    // fall back to 0.
    animator.Play("Empty");
    Frames(3);
    EXPECT_FLOAT_EQ(judge.LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(animator.CurrentState().length, 0);

    Animator& bare = world.CreateObject("bare").AddComponent<Animator>();
    Frames(1);
    EXPECT_EQ(bare.CurrentState().id, 0);
    EXPECT_EQ(bare.LayerCount(), 0);
}

TEST_F(AnimatorTest, ColourCurvesReachTheRenderersOwnMaterial) {
    // A controller built in code, with a clip that fades the object's material.
    AnimationCurve fade;
    fade.property = AnimatedProperty::Color;
    fade.channelCount = 4;
    fade.keys = {{0, {1, 1, 1, 1}}, {1, {0, 0, 1, 0}}};
    auto clip = std::make_shared<AnimationClip>();
    clip->curves = {fade};
    auto controller = std::make_shared<AnimatorController>();
    // No default state is named here, and the animator still starts in this only state.
    controller->states = {{"Fade", clip, 1}};

    auto shared = std::make_shared<Material>();
    Object& a = world.CreateObject("a");
    Object& b = world.CreateObject("b");
    // Both renderers get the same material. If the animator wrote to that shared one, the fade
    // would show on b too.
    for (Object* o : {&a, &b}) o->AddComponent<MeshRenderer>().SetMaterial(shared);
    Animator& fader = a.AddComponent<Animator>();
    fader.controller = controller;
    // Halfway between white and transparent blue: red and green 0.5, blue 1 throughout, alpha 0.5.
    Frames(9);  // entry, then 0.5 s
    EXPECT_EQ(a.GetComponent<MeshRenderer>()->GetMaterial()->color, (Color{0.5f, 0.5f, 1, 0.5f}));
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->SharedMaterial()->color, Color::White())
        << "other renderers keep theirs";
}

}  // namespace
}  // namespace cf
