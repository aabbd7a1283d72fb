/*
 * Moves a UI element's anchored position over game time and checks where it stands after a given
 * number of frames. Tweens are started on the world's Tweens service and advance as the world runs
 * its frames; finished ones leave the list, which Count() makes visible. Unlike an animator state,
 * a tween has no entry frame, so four frames after the call are a full 0.25 s.
 */
#include <gtest/gtest.h>

#include "platform/anim/Tweens.h"
#include "platform/ui/UiScene.h"

namespace cf {
namespace {

constexpr float kDt = 0.0625f;  // exact in binary: 16 frames are 1 s

// UiScene is a base class, so its world exists before the members below use it.
class TweenTest : public ::testing::Test, public test::UiScene {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // The last pair is the starting position, x 0 and y 1000, which the expected values below
    // start from.
    RectTransform& panel =
        Element("panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 1000}});
    Tweens& tweens = world.Get<Tweens>();
};

TEST(EaseOutQuadTest, StartsFastAndSlowsToAStop) {
    struct Case {
        // The curve is 1 - (1 - t)^2: at 0.25 that is 1 - 0.5625 = 0.4375.
        float t, eased;
    } cases[] = {{0, 0}, {0.25f, 0.4375f}, {0.5f, 0.75f}, {0.75f, 0.9375f}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        EXPECT_FLOAT_EQ(EaseOutQuad(c.t), c.eased) << c.t;
    }
}

TEST_F(TweenTest, MovesAlongOneAxisWithEaseOutAndLandsOnTheTarget) {
    int completed = 0;
    tweens.MoveAnchored(panel, TweenAxis::Y, 0, 1, [&] { ++completed; });
    struct Step {
        int frames;
        float y;
        int completed;
    } steps[] = {{4, 562.5f, 0}, {4, 250, 0}, {4, 62.5f, 0}, {4, 0, 1}, {4, 0, 1}};
    for (const Step& s : steps) {
        Frames(s.frames);
        EXPECT_FLOAT_EQ(panel.anchoredPosition.y, s.y) << "at " << world.GameTime() << " s";
        EXPECT_EQ(completed, s.completed);
    }
    EXPECT_FLOAT_EQ(panel.anchoredPosition.x, 0);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, TweensOnBothAxesOfOneElementAllRun) {
    std::vector<char> done;
    tweens.MoveAnchored(panel, TweenAxis::X, 400, 0.5f, [&] { done.push_back('x'); });
    tweens.MoveAnchored(panel, TweenAxis::Y, 0, 1, [&] { done.push_back('y'); });
    Frames(8);
    EXPECT_FLOAT_EQ(panel.anchoredPosition.x, 400);
    EXPECT_FLOAT_EQ(panel.anchoredPosition.y, 250);
    Frames(8);
    EXPECT_FLOAT_EQ(panel.anchoredPosition.y, 0);
    EXPECT_EQ(done, (std::vector<char>{'x', 'y'}));
}

TEST_F(TweenTest, OnOneAxisTheLaterTweenShowsWhileBothRun) {
    tweens.MoveAnchored(panel, TweenAxis::Y, 0, 1);        // from 1000
    tweens.MoveAnchored(panel, TweenAxis::Y, 2000, 0.5f);  // from 1000 as well
    Frames(4);
    // Halfway through its 0.5 s the later tween gives 1750; the first one alone would give 562.5.
    EXPECT_FLOAT_EQ(panel.anchoredPosition.y, 1000 + 1000 * EaseOutQuad(0.5f));
    Frames(8);  // the second has landed; the first goes on from its own curve
    // The first tween kept the start value it took at the call, so it jumps back to its own curve
    // at 62.5 instead of going on from 2000.
    EXPECT_FLOAT_EQ(panel.anchoredPosition.y, 1000 - 1000 * EaseOutQuad(0.75f));
}

TEST_F(TweenTest, CountsFromTheGameTimeOfTheCallInScaledTime) {
    // Lets some game time pass first, so a tween that counted from zero instead of from the call
    // would land too early.
    Frames(3);
    world.SetTimeScale(0.5f);
    int landed = 0;
    // Started between frames at game time t0; with the time halved, 0.25 s of game time takes 8 frames.
    tweens.MoveAnchored(panel, TweenAxis::X, 100, 0.25f, [&] {
        ++landed;
        // Starts a tween from inside a completion callback, so the list must allow additions while
        // it is being worked through. The new tween waits for the next frame, which is why x is
        // still 100 and the count is 1 below.
        tweens.MoveAnchored(panel, TweenAxis::X, 0, 0);  // a zero duration lands in the next frame
    });
    Frames(7);
    EXPECT_LT(panel.anchoredPosition.x, 100);
    EXPECT_EQ(landed, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(panel.anchoredPosition.x, 100);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(tweens.Count(), 1u);
    Frames(1);
    EXPECT_FLOAT_EQ(panel.anchoredPosition.x, 0);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, ATweenOnADestroyedElementStopsQuietly) {
    bool completed = false;
    tweens.MoveAnchored(panel, TweenAxis::Y, 0, 1, [&] { completed = true; });
    Frames(2);
    world.Destroy(panel.GetObject());
    // Fourteen more frames would have finished the tween, so twenty prove that the callback is
    // dropped and not just late. The panel is gone by now, so only the list is checked.
    Frames(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.Count(), 0u);
}

}  // namespace
}  // namespace cf
