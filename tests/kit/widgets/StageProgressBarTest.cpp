// The stage progress bar: its points after updates, the end, the completion animation, refusals.

#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/widgets/SceneLineProgressBar.h"
#include "kit/widgets/SceneStageProgressBar.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace cf {
namespace {

// The base takes the class itself as its template argument, so each such class gets its own static
// event channels. No AnimationHash is set here, which the completion test below relies on.
class Stages : public SceneStageProgressBar<Stages> {};
class AnimatedStages : public SceneStageProgressBar<AnimatedStages> {
public:
    // The hash is set in the constructor, so it is already there when the configure callback of
    // AddComponentWith receives the bar.
    AnimatedStages() { AnimationHash = Animator::StringToHash("StageComplete"); }
};

// Listens for the finish event and looks at the bar from inside the handler, which shows what is
// on screen at that moment. Set look before the event can be raised: calling an empty
// std::function throws.
class StageEnds : public Component {
public:
    int ends = 0;
    std::string seen;  // the points when the end was heard
    std::function<std::string()> look;
    void OnEnd(OnFinishProgress<Stages>) {
        ++ends;
        seen = look();
    }
};

// Templates live in store and the running bars in world, so destroying a bar, its panel or a whole
// scene leaves the templates usable for the next case.
class StageProgressBarTest : public ::testing::Test {
protected:
    StageProgressBarTest() {
        sink_ = Log::AddSink(log);
        Object& point = store.CreateObject("Point");
        point.AddComponent<UIImage>();
        pointTemplate = {&point, "templates/Point.json"};
        Object& animated = store.CreateObject("AnimatedPoint");
        animated.AddComponent<UIImage>();
        auto controller = std::make_shared<AnimatorController>();
        controller->defaultState = "Idle";
        // Both states have no clip. The tests can therefore judge the animation by the id of the
        // current state, not by a pose.
        controller->states = {{"Idle", nullptr, 1}, {"StageComplete", nullptr, 1}};
        animated.AddComponent<Animator>().controller = controller;
        animatedTemplate = {&animated, "templates/AnimatedPoint.json"};
    }

    // Builds a fresh panel and a bar wired to it, and points the panel member at the new one. A
    // test that calls this again must first destroy the old bar and panel, because the old panel's
    // address is lost here and bars of one type share their static channels.
    template <class Bar>
    Bar& MakeBar(FillDirection direction = FillDirection::Original,
                 VisualBehaviour visual = VisualBehaviour::SameAsActual) {
        panel = &world.CreateObject("Panel");
        return world.CreateObject("Bar").AddComponentWith<Bar>([&](Bar& bar) {
            bar.nextStageSprite = next;
            bar.currentStageSprite = current;
            bar.completeStageSprite = complete;
            bar.stagePointImageTemplate = pointTemplate;
            bar.stagePointsParentPanel = panel;
            bar.fillDirection = direction;
            bar.visualBehaviour = visual;
        });
    }

    // The points' sprites in slot order: n ahead, c current, d completed.
    std::string Look(const StageProgressBar& bar) const {
        // Sprites are compared by pointer, so the three empty sprites of the fixture count as
        // different. "dcn" means slot 0 completed, slot 1 current and slot 2 ahead; a '?' marks a
        // sprite that is none of the three.
        std::string out;
        for (const Ref<UIImage>& point : bar.StagePoints())
            out += point->sprite == next       ? 'n'
                   : point->sprite == current  ? 'c'
                   : point->sprite == complete ? 'd'
                                               : '?';
        return out;
    }

    World store{true};
    World world;
    Template pointTemplate, animatedTemplate;
    Object* panel = nullptr;
    std::shared_ptr<Sprite> next = std::make_shared<Sprite>(), current = std::make_shared<Sprite>(),
                            complete = std::make_shared<Sprite>();
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();

private:
    Log::SinkHandle sink_;
};

TEST_F(StageProgressBarTest, AnUpdateChangesThePointAtTheValueAndItsTwoNeighbours) {
    struct Case {
        const char* name;
        VisualBehaviour visual;
        float start;
        // The updates of a case run one after another on the same bar, so each string shows the
        // sum of all updates so far. After 1 the row is "dcnnn"; 5 then has no point of its own
        // and completes slot 4, while slot 1 stays current: "dcnnd".
        std::vector<std::pair<float, std::string>> updates;  // value, points after it
        const char* initial;
    } cases[] = {
        {"one stage on", VisualBehaviour::SameAsActual, 0, {{1, "dcnnn"}, {5, "dcnnd"}}, "cnnnn"},
        {"a jump leaves the points between as they were",
         VisualBehaviour::SameAsActual,
         0,
         {{3, "cndcn"}},
         "cnnnn"},
        {"back again: the next point is ahead again",
         VisualBehaviour::SameAsActual,
         0,
         {{1, "dcnnn"}, {0, "cnnnn"}},
         "cnnnn"},
        {"inverted: 0 is stage 6 and touches nothing",
         VisualBehaviour::InvertedRelativeToActual,
         0,
         {{0, "cnnnn"}, {5, "dcnnn"}},
         "cnnnn"},
        {"values far outside touch nothing",
         VisualBehaviour::SameAsActual,
         0,
         {{1e30f, "cnnnn"}, {-1e30f, "cnnnn"}},
         "cnnnn"},
        {"initialized further on, the points still start at 0",
         VisualBehaviour::SameAsActual,
         3,
         {},
         "cnnnn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stages& bar = MakeBar<Stages>(FillDirection::Original, c.visual);
        // The three numbers are minimum, maximum and current value. A maximum of 5 makes five
        // points. In the inverted case value 5 lands on slot 1 and value 0 on stage 6, whose lower
        // neighbour, 5, is already past the last slot, 4.
        Stages::InitializeProgress().Raise({0, 5, c.start});
        EXPECT_EQ(Look(bar), c.initial);
        for (const auto& [value, points] : c.updates) {
            Stages::UpdateProgress().Raise({value});
            EXPECT_EQ(Look(bar), points) << "after " << value;
        }
        // Destroyed at once and not at the end of a frame, since no frame runs between the cases
        // and the next bar listens on the same channels.
        DestroyImmediate(bar.GetObject());
        DestroyImmediate(*panel);
    }
}

// Slots keep the order of progress while the children keep the order of creation, so with five
// points slot i is child 4 - i. Value 1 makes slot 1 current, which is child 3.
TEST_F(StageProgressBarTest, RevertedPutsTheLastCreatedPointInSlotZero) {
    Stages& bar = MakeBar<Stages>(FillDirection::Reverted);
    Stages::InitializeProgress().Raise({0, 5, 0});
    ASSERT_EQ(panel->ChildCount(), 5u);
    EXPECT_EQ(&bar.StagePoints()[0]->GetObject(), &panel->Child(4));
    Stages::UpdateProgress().Raise({1});
    EXPECT_EQ(Look(bar), "dcnnn");
    EXPECT_EQ(panel->Child(3).GetComponent<UIImage>()->sprite, current);
}

TEST_F(StageProgressBarTest, TheEndIsReportedOnceBeforeThePointsShowIt) {
    Stages& bar = MakeBar<Stages>();
    StageEnds& ends = world.CreateObject("Listener").AddComponent<StageEnds>();
    // The bar is captured by reference and read when the event arrives, so the handler sees the
    // points as they are then and not as they were at this line.
    ends.look = [&] { return Look(bar); };
    Stages::OnProgressFinished().Add(ends, &StageEnds::OnEnd);
    Stages::InitializeProgress().Raise({0, 3, 0});
    // Value 3 reaches the maximum and raises the event while the row still shows value 2: slots 0
    // and 1 completed, slot 2 current, "ddc". Value 4 goes past the maximum to prove that the end
    // is not reported a second time.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) Stages::UpdateProgress().Raise({v});
    EXPECT_EQ(ends.ends, 1);
    EXPECT_EQ(ends.seen, "ddc") << "the finish event runs before the last update shows";
    EXPECT_EQ(log->Count("Finish was triggered in Stages with CurrentProgress() >= 1"), 1);
    EXPECT_TRUE(
        log->Contains("Initialized Stages with Values (click for full details)\n MinValue = 0, MaxValue = 3, "
                      "CurrentValue = 0.\n "
                      "Is this progress decreasing?=False.\n Visual behaviour == SameAsActual\n Fill "
                      "direction == Original"));
}

TEST_F(StageProgressBarTest, ReinitializingReplacesEveryOldPoint) {
    Stages& bar = MakeBar<Stages>();
    Stages::InitializeProgress().Raise({0, 5, 0});
    // A copy, because the bar replaces its own list when it is initialized again and the old
    // points must still be reachable for the checks.
    std::vector<Ref<UIImage>> old = bar.StagePoints();
    Stages::InitializeProgress().Raise({0, 3, 0});
    EXPECT_EQ(bar.StagePoints().size(), 3u);
    for (const Ref<UIImage>& point : old)
        EXPECT_FALSE(point->GetObject().ActiveSelf()) << "out of the row at once";
    // Old points are switched off during the event but destroyed by the frame. Until then their
    // Refs can still be dereferenced, as the loop above does; afterwards they test false and only
    // the three new children remain.
    world.Frame(1.0f / 60);
    for (const Ref<UIImage>& point : old) EXPECT_FALSE(point);
    EXPECT_EQ(panel->ChildCount(), 3u);
}

TEST_F(StageProgressBarTest, AStageCountThatIsNoWholeNumberIsRefused) {
    Stages& bar = MakeBar<Stages>();
    Stages::InitializeProgress().Raise({0, 4, 0});
    for (float bad : {2.5f, -1.0f}) {
        SCOPED_TRACE(bad);
        // Cleared so that the count below covers the refused call alone. A single line means that
        // the refusal is logged and the usual initialization report is not.
        log->Clear();
        Stages::InitializeProgress().Raise({0, bad, 0});
        EXPECT_EQ(log->Lines().size(), 1u);
        EXPECT_TRUE(log->ContainsPart("is not a whole, non-negative number of stages"));
        // The check comes before any change: the four points and the maximum of the last good
        // initialization both survive.
        EXPECT_EQ(bar.StagePoints().size(), 4u);
        EXPECT_FLOAT_EQ(bar.MaxValue(), 4);
    }
    Stages::InitializeProgress().Raise({0, 0, 0});
    EXPECT_TRUE(bar.StagePoints().empty()) << "no stages is a whole number";
}

TEST_F(StageProgressBarTest, ACompletedPointPlaysTheAnimationOrWarnsWhyNot) {
    struct Case {
        const char* name;
        bool withHash;
        bool animatedTemplateUsed;
        // Updates to 1 and 2 complete slots 0 and 1, and each completed point that cannot play its
        // animation gives one warning. That makes 2 when either the hash or the animator is
        // missing, and 0 when both are there.
        int warnings;
    } cases[] = {
        {"no AnimationHash", false, true, 2}, {"no animator", true, false, 2}, {"both", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        // A world per case takes the bar, the row and the points with it when the case ends, so no
        // bar is left on the static channels.
        World scene;
        Object& row = scene.CreateObject("Panel");
        // Takes the common base class, so the same settings serve both bar types.
        auto configure = [&](StageProgressBar& bar) {
            bar.stagePointImageTemplate = c.animatedTemplateUsed ? animatedTemplate : pointTemplate;
            bar.stagePointsParentPanel = &row;
            bar.Animate = true;
        };
        Object& o = scene.CreateObject("Bar");
        // The two branches have unrelated class types, so one is cast to the shared base to give
        // the conditional expression a common type.
        StageProgressBar& bar =
            c.withHash ? static_cast<StageProgressBar&>(o.AddComponentWith<AnimatedStages>(configure))
                       : o.AddComponentWith<Stages>(configure);
        // The event must go out on the channel of the bar type in use; a bar of the other type
        // does not hear it.
        auto update = [&](float v) {
            c.withHash ? AnimatedStages::UpdateProgress().Raise({v}) : Stages::UpdateProgress().Raise({v});
        };
        c.withHash ? AnimatedStages::InitializeProgress().Raise({0, 4, 0})
                   : Stages::InitializeProgress().Raise({0, 4, 0});
        update(1);
        update(2);
        scene.Frame(1.0f / 60);
        int warnings = 0;
        for (const LogLine& line : log->Lines()) warnings += line.level == LogLevel::Warning;
        EXPECT_EQ(warnings, c.warnings);
        if (c.warnings == 0) {
            for (int i : {0, 1})
                EXPECT_EQ(bar.StagePoints()[static_cast<std::size_t>(i)]
                              ->GetComponent<Animator>()
                              ->CurrentState()
                              .id,
                          Animator::StringToHash("StageComplete"));
            // At value 2 slot 2 is the current point, not a completed one, so its animator must
            // not have entered the completion state.
            EXPECT_NE(bar.StagePoints()[2]->GetComponent<Animator>()->CurrentState().id,
                      Animator::StringToHash("StageComplete"));
        }
    }
}

TEST_F(StageProgressBarTest, SmoothingIsRefusedAndTheChannelsAreTheStageBarsOwn) {
    Stages& bar = MakeBar<Stages>();
    const IProgressBar& contract = bar;
    // The messages are compared character by character, including the two spaces in the second
    // one.
    const std::pair<std::function<void()>, const char*> refusals[] = {
        {[&] { (void)contract.SmoothType(); }, "Stage progress bars not implements smoothing."},
        {[&] { (void)contract.SmoothDuration(); }, "Stage progress bars not implements  smoothing."},
    };
    for (const auto& [read, message] : refusals) {
        try {
            read();
            // Reached only when the read returns normally. An exception that is not a logic_error
            // is not caught here and fails the test through the framework.
            ADD_FAILURE() << "no error for " << message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    // Both bar kinds are instantiated with the same argument, yet their channels must be separate
    // objects, or initializing one kind would reach the other too. The casts to void* allow
    // comparing addresses whatever the event types are.
    EXPECT_NE(static_cast<void*>(&SceneStageProgressBar<Stages>::InitializeProgress()),
              static_cast<void*>(&SceneLineProgressBar<Stages>::InitializeProgress()));
}

}  // namespace
}  // namespace cf
