/*
 * Checks what the template scene's panels, effects and praise text do over time after a hub event.
 * Each test raises a list or calls the praise text, steps the scene in frames of 0.1 s and
 * compares positions, active flags or the animator state with the frame where a change is due.
 * Events start the work, but tweens, delayed effects and animator states move on only with frames,
 * so the number of frames run before each check is part of the expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/panels/EventTriggers.h"
#include "platform/core/Component.h"
#include "tests/kit/panels/TemplateScene.h"

namespace cf {
namespace {

using test::TemplateScene;

// The frames after which `object` is active, over `frames` frames.
std::vector<bool> ActiveOver(TemplateScene& scene, Object& object, int frames) {
    std::vector<bool> active;
    // The state is read after each frame, so element 0 belongs to the first frame run here and the
    // state before it is not recorded.
    for (int i = 0; i < frames; ++i) {
        scene.Frame();
        active.push_back(object.ActiveSelf());
    }
    return active;
}

// Whole frames of 0.1 s: `on` frames with the effect shown after `off` frames without.
std::vector<bool> Expect(int off, int on, int offAfter) {
    // The three counts must add up to the number of frames given to ActiveOver, since comparing
    // vectors compares their lengths too: 0 + 25 + 3 matches 28 frames.
    std::vector<bool> expected(static_cast<std::size_t>(off), false);
    expected.insert(expected.end(), static_cast<std::size_t>(on), true);
    expected.insert(expected.end(), static_cast<std::size_t>(offAfter), false);
    return expected;
}

TEST(AnimationsTest, AWinSlidesTheWinPanelInThenPlaysTheConfetti) {
    TemplateScene scene;
    Tweens& tweens = scene.world.Get<Tweens>();
    scene.Hub().OnWinLevel.Raise();
    EXPECT_EQ(tweens.Count(), 1u) << "the slide starts with the event";
    EXPECT_FALSE(scene.confetti.ActiveSelf()) << "the confetti waits for the next frame";
    // On from the next frame; off in the first frame 2.5 s after it went on.
    EXPECT_EQ(ActiveOver(scene, scene.confetti, 28), Expect(0, 25, 3));
    EXPECT_EQ(scene.Anchored("Win"), (Vec2{0, 0}));
}

TEST(AnimationsTest, SlidesMoveEachPanelOnItsAxisToItsTarget) {
    struct Case {
        const char* event;
        // Takes the hub as an argument because each case builds its own scene later. The lambdas
        // spell out the reference return type; without it they would return by value and not the
        // hub's own list.
        Notification<>& (*list)(Observer&);
        const char* panel;
        Vec2 target;
        int frames;  // the slide's duration in frames
    };
    for (Case c :
         {Case{"main menu",
               [](Observer& h) -> Notification<>& { return h.OnLoadMainMenu; },
               "MainMenu",
               {0, 0},
               8},
          Case{"start",
               [](Observer& h) -> Notification<>& { return h.OnStartGame; },
               "MainMenu",
               {0, 4000},
               20},
          Case{"win", [](Observer& h) -> Notification<>& { return h.OnWinLevel; }, "Win", {0, 0}, 8},
          Case{"lose", [](Observer& h) -> Notification<>& { return h.OnLoseLevel; }, "Lose", {0, 0}, 8}}) {
        SCOPED_TRACE(c.event);
        TemplateScene scene;
        Vec2 from = scene.Anchored(c.panel);
        c.list(scene.Hub()).Raise();
        scene.Frames(c.frames / 2);
        Vec2 midway = scene.Anchored(c.panel);
        EXPECT_NE(midway, from);
        EXPECT_NE(midway, c.target);
        EXPECT_TRUE(c.target.x == from.x || c.target.y == from.y) << "one axis only";
        // One frame more than the duration, so the slide has surely ended: with 8 frames it is 4
        // and then 5, with 20 it is 10 and then 11.
        scene.Frames(c.frames / 2 + 1);
        EXPECT_EQ(scene.Anchored(c.panel), c.target);
    }
}

TEST(AnimationsTest, InsanePraiseShowsItsTextAndStatePlaysFireworksEvenWhenDropped) {
    for (bool insanePlaying : {false, true}) {
        SCOPED_TRACE(insanePlaying ? "praise text busy" : "praise text free");
        TemplateScene scene;
        scene.praiseLabel->text = "before";
        scene.praiseText->isInsanePlaying = insanePlaying;
        scene.Hub().OnGetStimulationText.Raise(StimulType::Insane);
        // The first frame recorded is that of 0.2 s. Entries 0 to 3 therefore cover 0.2 to 0.5 s,
        // the next eight 0.6 to 1.3 s, and the last four 1.4 to 1.7 s.
        std::vector<bool> fireworks = ActiveOver(scene, scene.fireworks, 16);
        EXPECT_EQ(scene.praiseLabel->text, insanePlaying ? "before" : "Insane");
        Animator::StateInfo state = scene.animator->CurrentState();
        EXPECT_EQ(state.id == Animator::StringToHash("InsanePop"), !insanePlaying);
        // Requested at 0.1 s: on in the frame of 0.6 s, off in the frame of 1.4 s.
        EXPECT_EQ(fireworks, Expect(4, 8, 4));
    }
}

TEST(AnimationsTest, APraiseStateIsEnteredAtItsStart) {
    TemplateScene scene;
    scene.praiseText->SetTextAndPlay(StimulType::Good);
    // Lets the first play move on, so that a time of 0 afterwards can only come from a restart of
    // the same state.
    scene.Frames(3);
    scene.praiseText->SetTextAndPlay(StimulType::Good);
    scene.Frame();
    Animator::StateInfo state = scene.animator->CurrentState();
    EXPECT_EQ(state.id, Animator::StringToHash("GoodPop"));
    EXPECT_FLOAT_EQ(state.normalizedTime, 0) << "played again from its beginning";
    scene.praiseText->SetTextAndPlay(StimulType::None);
    scene.Frame();
    EXPECT_EQ(scene.praiseLabel->text, "None");
    EXPECT_EQ(scene.animator->CurrentState().id, Animator::StringToHash("GoodPop")) << "None has no state";
}

TEST(AnimationsTest, DebugKeysRaiseTheirEventsInKeyOrder) {
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> frames;  // keys going down in each frame
        std::vector<std::string> heard;
    };
    // The w key steps through Perfect, Insane and Good and then begins again, one step per press.
    // Keys pressed in the same frame are handled as a, s, w whatever order they are listed in. The
    // a key raises the win list directly, so two presses give two wins.
    std::vector<Case> cases = {
        {"w four times", {{"w"}, {"w"}, {"w"}, {"w"}}, {"Perfect", "Insane", "Good", "Perfect"}},
        {"a and s in one frame", {{"s", "a"}}, {"win", "lose"}},
        {"all three in one frame", {{"w", "s", "a"}}, {"win", "lose", "Perfect"}},
        {"wins pass the latch", {{"a"}, {"a"}}, {"win", "win"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateScene scene;
        scene.world.CreateObject("Keys").AddComponent<EventTriggers>();
        std::vector<std::string> heard;
        scene.Hub().OnWinLevel.Add([&] { heard.push_back("win"); });
        scene.Hub().OnLoseLevel.Add([&] { heard.push_back("lose"); });
        scene.Hub().OnGetStimulationText.Add([&](StimulType t) { heard.push_back(StimulTypeName(t)); });
        for (const auto& keys : c.frames) {
            scene.Keys(keys);
            scene.Frame();
        }
        EXPECT_EQ(heard, c.heard);
        // Shows that the praise also reached the label, not just the test's own subscriber; back()
        // is valid because no case expects an empty list.
        if (c.heard.back() == "Perfect") {
            EXPECT_EQ(scene.praiseLabel->text, "Perfect");
        }
    }
}

}  // namespace
}  // namespace cf
