/*
 * Checks the parts an animator is built on, without running frames: the hash that turns state
 * names into ids, the sampling of clips, and the loading of clips from JSON. Sampling takes two
 * steps: ClipTime first maps a state's running time into the clip by wrapping or clamping, then a
 * curve's Evaluate interpolates between the keys around that time. The loading tests read fixture
 * files and expect bad ones to be refused with an error that names the place.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Animators.h"
#include "platform/core/Math.h"
#include "platform/data/Assets.h"

namespace cf {
namespace {

TEST(StateHashTest, IdsAreTheFnv1aHashOfTheName) {
    // Fixed values: ids may be stored in data, so they must never change.
    static_assert(Animator::StringToHash("Win") == 1854038777);
    struct Case {
        const char* name;
        int id;
    } cases[] = {{"", -2128831035},          {"Win", 1854038777},
                 {"Dance", -904942788},      {"StageComplete", -133256678},
                 {"DamageAnim", 1446340837}, {"TrampolineAnim", -493876609}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Animator::StringToHash(c.name), c.id) << c.name;
    }
    EXPECT_NE(Animator::StringToHash("win"), Animator::StringToHash("Win"));
}

// Moves along x in the first second and along y in the next, so a wrong key pair shows in the
// result. The length is left unset.
AnimationClip Walk(bool loop) {
    AnimationCurve curve;
    curve.property = AnimatedProperty::Position;
    curve.keys = {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 20, 0}}};
    AnimationClip clip;
    clip.loop = loop;
    clip.curves = {curve};
    return clip;
}

TEST(ClipSamplingTest, KeysInterpolateLinearlyAndTheEndLoopsOrHolds) {
    AnimationClip looping = Walk(true), once = Walk(false);
    EXPECT_FLOAT_EQ(once.Length(), 2) << "a length of 0 takes the last key's time";
    // At 5.25 s the loop has run twice, leaving 1.25 s: x is 10 and y a quarter of 20, so 5. At
    // -0.5 s looping wraps back to 1.5 s, while the other clip is clamped to its start. Exactly 2
    // s is already the start of the next round.
    struct Case {
        float stateTime;
        Vec3 looped, held;
    } cases[] = {
        {0, {0, 0, 0}, {0, 0, 0}},       {0.5f, {5, 0, 0}, {5, 0, 0}},   {1.5f, {10, 10, 0}, {10, 10, 0}},
        {2, {0, 0, 0}, {10, 20, 0}},     {2.5f, {5, 0, 0}, {10, 20, 0}}, {5.25f, {10, 5, 0}, {10, 20, 0}},
        {-0.5f, {10, 10, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        for (auto [clip, expected] : {std::pair{&looping, c.looped}, std::pair{&once, c.held}}) {
            ChannelValues v = clip->curves[0].Evaluate(clip->ClipTime(c.stateTime));
            EXPECT_NEAR(v[0], expected.x, 1e-4f)
                << "t " << c.stateTime << (clip->loop ? " looping" : " once");
            EXPECT_NEAR(v[1], expected.y, 1e-4f)
                << "t " << c.stateTime << (clip->loop ? " looping" : " once");
        }
    }
}

TEST(ClipSamplingTest, ASingleKeyHoldsItsValueAndAnAuthoredLengthCutsTheClip) {
    AnimationCurve still;
    still.property = AnimatedProperty::Color;
    still.firstChannel = 3;
    still.channelCount = 1;
    still.keys = {{0.3f, {0.25f}}};
    // The curve drives alpha alone, yet its value is at index 0: Evaluate packs the values from
    // the front, and firstChannel says where they go in the target. Times before and after the
    // only key give the same value.
    EXPECT_FLOAT_EQ(still.Evaluate(0)[0], 0.25f);
    EXPECT_FLOAT_EQ(still.Evaluate(9)[0], 0.25f);

    AnimationClip clip = Walk(false);
    // The last key is at 2 s, but the set length rules. Holding stops at 1, and looping wraps 1.75
    // to 0.75.
    clip.length = 1;
    EXPECT_FLOAT_EQ(clip.ClipTime(1.7f), 1);
    clip.loop = true;
    EXPECT_NEAR(clip.ClipTime(1.75f), 0.75f, 1e-6f);
}

class ClipFileTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::SetRoot(CHAINFALL_TEST_DIR "/platform/anim/fixtures"); }
};

TEST_F(ClipFileTest, ClipsReadTheirCurvesAndNames) {
    auto grow = Assets::Load<AnimationClip>("animations/Grow.json");
    // Fatal, because the value is dereferenced right after.
    ASSERT_TRUE(grow) << grow.error;
    const AnimationClip& clip = *grow.value;
    EXPECT_EQ(clip.Name(), "Win") << "an authored name wins over the file name";
    // This clip shows the other case, where the name comes from the file.
    EXPECT_EQ(Assets::Load<AnimationClip>("animations/Idle.json").value->Name(), "Idle");
    ASSERT_EQ(clip.curves.size(), 3u);
    EXPECT_EQ(clip.curves[1].path, "Badge");
    EXPECT_EQ(clip.curves[1].property, AnimatedProperty::Color);
    EXPECT_EQ(clip.curves[1].firstChannel, 3);
    EXPECT_EQ(clip.curves[1].channelCount, 1);
    EXPECT_FLOAT_EQ(clip.curves[0].Evaluate(0.5f)[2], 2.5f);
    EXPECT_FLOAT_EQ(clip.Length(), 1);
}

TEST_F(ClipFileTest, BadCurvesFailTheLoadNamingTheField) {
    struct Case {
        const char* file;
        const char* fragment;
    } cases[] = {
        {"animations/BadProperty.json", "curves/0/property"},
        {"animations/BadOrder.json", "keys must be in time order"},
        {"animations/BadValue.json", "curves/0/keys/0/value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto loaded = Assets::Load<AnimationClip>(c.file);
        EXPECT_FALSE(loaded) << c.file;
        // The error gives the path to the bad entry with its index, so an author can find it in
        // the file.
        EXPECT_NE(loaded.error.find(c.fragment), std::string::npos) << loaded.error;
    }
}

}  // namespace
}  // namespace cf
