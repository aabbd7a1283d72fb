/*
 * Drives a World with chosen frame times and checks when it calls component hooks, system phases
 * and routines. Recorder components and the small systems here write to one static journal, which
 * the fixture clears before its tests, so one comparison covers both which calls came and in what
 * order. Routines note the frame count in a Trace instead. A frame of 0.02 s holds one physics
 * step and a frame of 0 s holds none, which lets a test leave physics out. The last tests run the
 * StepAccumulator alone, without a World.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "support/Recorder.h"

namespace cf {
namespace {

using test::Recorder;
using Journal = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // The journal is static and outlives a test, while the world is new for each; entries left by
    // an earlier test would otherwise stand ahead of the expected ones.
    void SetUp() override { Recorder::journal.clear(); }
    Recorder& Add(Object& o, const char* label) { return o.AddComponent<Recorder>(label); }
    World world;
};

TEST_F(LifecycleTest, HooksRunInTheDocumentedFrameOrder) {
    Object& o = world.CreateObject("o");
    Add(o, "a");
    world.Frame(0.02f);  // exactly one physics step
    EXPECT_EQ(Recorder::journal, (Journal{"a:create", "a:enable", "a:start", "a:physics", "a:frame"}));
    Recorder::journal.clear();
    world.Destroy(o);
    EXPECT_TRUE(Recorder::journal.empty()) << "destruction is deferred to the end of the frame";
    world.Frame(0.0f);
    // An object marked for destruction still gets its frame hook in the frame that ends it. With 0
    // s there is no physics step, hence no "a:physics".
    EXPECT_EQ(Recorder::journal, (Journal{"a:frame", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, ComponentsOfOneKindRunInActivationOrder) {
    Object& o = world.CreateObject("o");
    Add(o, "a");
    Add(world.CreateObject("p"), "b");
    // "c" sits on the same object as "a" but was added after "b", so it must run last: the order
    // goes by activation, not object by object.
    Add(o, "c");
    world.Frame(0.0f);
    Recorder::journal.clear();
    world.Frame(0.0f);
    EXPECT_EQ(Recorder::journal, (Journal{"a:frame", "b:frame", "c:frame"}));
}

// Types for the frame-hook masks: one hook in view, one hidden from derived classes, one final.
class FrameOnly : public Component {
protected:
    void OnFrame() override {}
};
class HiddenStep : public Component {
    // Private, so a derived class cannot reach it, yet the mask must still carry this hook and
    // leave out the frame hook.
    void OnPhysicsStep() override {}
};
// Nothing can derive from a final class. It overrides no hook but is expected to get the full
// mask: a needless visit does no harm, while a missing bit would skip a real hook.
class Sealed final : public Component {};
class NoFrameHooks : public Component {
protected:
    // OnStart is not one of the per-frame passes, so it adds nothing to the mask.
    void OnStart() override {}
};

// The frame loop visits a component only in the passes its mask names, so the mask must name every
// frame hook the type overrides, and all of them where it cannot tell.
TEST(FrameHooks, MaskNamesTheHooksATypeOverrides) {
    EXPECT_EQ(FrameHooksOf<Recorder>(), kPhysicsStepHook | kFrameHook);
    EXPECT_EQ(FrameHooksOf<FrameOnly>(), kFrameHook);
    EXPECT_EQ(FrameHooksOf<HiddenStep>(), kPhysicsStepHook);
    EXPECT_EQ(FrameHooksOf<Sealed>(), kAllFrameHooks);
    EXPECT_EQ(FrameHooksOf<NoFrameHooks>(), 0);
    World world;
    Object& o = world.CreateObject("o");
    EXPECT_EQ(o.AddComponent<Recorder>().FrameHooks(), kPhysicsStepHook | kFrameHook);
    // FrameHooksOf gives this same type kFrameHook alone; the mask of the live component is the
    // wider one here.
    EXPECT_EQ(o.AddComponent<FrameOnly>().FrameHooks(), kAllFrameHooks) << "a type outside the registry";
}

// A component that adds another recorder from its frame hook.
class Spawner : public Component {
public:
    bool done = false;
    void OnFrame() override {
        // The hook runs every frame; without this guard each frame would add another recorder and
        // the journal would keep growing.
        if (done)
            return;
        done = true;
        GetObject().AddComponent<Recorder>("late");
    }
};

// Systems that write their phases to the journal; the first one makes many more while it steps,
// as a contact handler's first use of a system does.
struct LateSystem : System {
    explicit LateSystem(World&) {}
    SystemPlace Order() const override { return SystemPlace::Before(SystemOrder::Input, 1); }
    void StepPhysics(float) override { Recorder::journal.push_back("late:step"); }
    void AdvanceFrame(float) override { Recorder::journal.push_back("late:advance"); }
};
// Each N is a type of its own, so each Get makes a separate system.
template <int N>
struct Filler : System {
    explicit Filler(World&) {}
    // Ahead of the others: the list is reordered.
    SystemPlace Order() const override { return SystemPlace::Before(SystemOrder::Input, 1000 + N); }
};
struct MakerSystem : System {
    explicit MakerSystem(World& w) : world(w) {}
    // The 2 puts it ahead of LateSystem with its 1, which is why "maker:step" comes before
    // "late:step" once both are stepping.
    SystemPlace Order() const override { return SystemPlace::Before(SystemOrder::Input, 2); }
    void StepPhysics(float) override {
        Recorder::journal.push_back("maker:step");
        world.Get<LateSystem>();
        // Unpacks 0 to 31 and calls Get for each Filler in turn, so the list of systems grows and
        // is reordered while the world is walking it. Later steps ask again and get the systems
        // already made.
        [this]<int... N>(std::integer_sequence<int, N...>) {
            (world.Get<Filler<N>>(), ...);
        }
        (std::make_integer_sequence<int, 32>{});
    }
    World& world;
};

TEST_F(LifecycleTest, ASystemMadeDuringAPhaseJoinsFromTheNextPhase) {
    world.Get<MakerSystem>();
    world.Frame(0.02f);  // one physics step
    // LateSystem is made inside the physics phase, so it misses that step but takes part in the
    // advance that follows in the same frame.
    EXPECT_EQ(Recorder::journal, (Journal{"maker:step", "late:advance"}));
    Recorder::journal.clear();
    world.Frame(0.02f);
    EXPECT_EQ(Recorder::journal, (Journal{"maker:step", "late:step", "late:advance"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsBeforeItsFirstHookNextFrame) {
    world.CreateObject("o").AddComponent<Spawner>();
    world.Frame(0.02f);
    // Create and enable come in the frame that adds the component; start waits for the next one.
    // The journal is not cleared in between, so the second check holds the entries of both frames.
    EXPECT_EQ(Recorder::journal, (Journal{"late:create", "late:enable"}));
    world.Frame(0.02f);
    EXPECT_EQ(Recorder::journal,
              (Journal{"late:create", "late:enable", "late:start", "late:physics", "late:frame"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetCreateOnFirstActivationAndEnableOnEach) {
    Object& parent = world.CreateObject("parent");
    parent.SetActive(false);
    Object& child = world.CreateObject("child", &parent);
    Add(child, "a");
    world.Frame(0.02f);
    EXPECT_TRUE(Recorder::journal.empty());
    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    // The first activation brings create and enable, the second only enable. No start appears,
    // because no frame has run since the object became active.
    EXPECT_EQ(Recorder::journal, (Journal{"a:create", "a:enable", "a:disable", "a:enable"}));
    EXPECT_EQ(world.Find("child"), &child);
    parent.SetActive(false);
    EXPECT_EQ(world.Find("child"), nullptr) << "finding visits active objects only";
}

TEST_F(LifecycleTest, DisabledComponentGetsCreateButNoOtherHook) {
    Object& o = world.CreateObject("o");
    o.SetActive(false);
    Recorder& r = Add(o, "a");
    // Disabled while the object is still inactive, so activation finds it disabled and calls
    // create alone.
    r.SetEnabled(false);
    o.SetActive(true);
    world.Frame(0.02f);
    EXPECT_EQ(Recorder::journal, (Journal{"a:create"}));
    r.SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(Recorder::journal, (Journal{"a:create", "a:enable", "a:start", "a:physics", "a:frame"}));
}

TEST_F(LifecycleTest, DeferredDestructionKeepsHandlesLiveUntilTheFrameEnds) {
    Object& o = world.CreateObject("o");
    Object& child = world.CreateObject("child", &o);
    Ref<Recorder> handle = Add(child, "a");
    Ref<Object> childRef = child;
    world.Destroy(o);
    EXPECT_TRUE(handle) << "a deferred destruction reads as present until the frame ends";
    EXPECT_EQ(world.Find("child"), &child);
    // Destroying the parent takes the child and its component along, and both handles read as
    // empty afterwards.
    world.Frame(0.0f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.RootCount(), 0u);
}

TEST_F(LifecycleTest, ImmediateDestructionRunsDisableThenDestroyAtOnce) {
    Object& o = world.CreateObject("o");
    Add(o, "a");
    Ref<Recorder> b = Add(world.CreateObject("child", &o), "b");
    world.Frame(0.0f);
    Recorder::journal.clear();
    world.DestroyImmediate(o);
    EXPECT_FALSE(b);
    // The whole tree is disabled, parent first, before anything in it is destroyed; it does not
    // finish one object and then go on to the next.
    EXPECT_EQ(Recorder::journal, (Journal{"a:disable", "b:disable", "a:destroy", "b:destroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Object& o = world.CreateObject("o");
    Ref<Recorder> r = Add(o, "a");
    world.Destroy(*r);
    // Destroying a component is deferred too: it can still be found on its object until the frame
    // ends.
    EXPECT_EQ(o.GetComponent<Recorder>(), r.Get());
    world.Frame(0.0f);
    EXPECT_FALSE(r);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Find("o"), &o);
}

// ---- routines ----

struct Trace {
    std::vector<std::uint64_t> frames;
    // Means the coroutine's own frame, not a frame of the world.
    bool frameDestroyed = false;
};

struct DestroyedFlag {
    bool* flag;
    ~DestroyedFlag() { *flag = true; }
};

class Waiter : public Component {
public:
    Routine WaitThenMark(double seconds, Trace& trace) {
        // A local of the coroutine, so its destructor runs whether the routine finishes or is
        // ended during a wait. The trace is held by reference across the wait and must outlive the
        // routine.
        DestroyedFlag guard{&trace.frameDestroyed};
        trace.frames.push_back(GetWorld().FrameCount());
        co_await WaitSeconds(seconds);
        trace.frames.push_back(GetWorld().FrameCount());
    }
    Routine Steps(Trace& trace) {
        for (int i = 0; i < 3; ++i) {
            // The wait comes before the mark, so each entry stands for one physics step, and two
            // steps in one frame give the same count twice.
            co_await NextPhysicsStep();
            trace.frames.push_back(GetWorld().FrameCount());
        }
    }
};

struct WaitCase {
    double seconds;
    float dt;
    std::uint64_t resumeFrame;  // the frame count in which the routine resumes
};

// Test listings show a case by its values rather than its bytes (padding included).
void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.seconds << " s at " << c.dt << " s a frame";
}

class RoutineWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheFirstFrameThatReachesTheTarget) {
    World world;
    auto& w = world.CreateObject("o").AddComponent<Waiter>();
    Trace trace;
    world.Frame(GetParam().dt);  // frame 1 starts the routine
    w.StartRoutine(w.WaitThenMark(GetParam().seconds, trace));
    // The limit of 100 frames makes a routine that never resumes fail the test instead of hanging
    // it.
    for (int i = 0; i < 100 && trace.frames.size() < 2; ++i) world.Frame(GetParam().dt);
    ASSERT_EQ(trace.frames.size(), 2u);
    EXPECT_EQ(trace.frames[0], 1u) << "a routine runs at once until its first wait";
    EXPECT_EQ(trace.frames[1], GetParam().resumeFrame);
}

// The routine starts in frame 1. A wait of 0 s still gives way until frame 2; 0.5 s takes 30
// frames of 1/60 s, so frame 31; 0.11 s at 0.05 s a frame has only 0.10 s after two frames and
// resumes after the third, in frame 4.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{0.0, 1 / 60.0f, 2}, WaitCase{0.5, 1 / 60.0f, 31},
                                           WaitCase{0.1, 0.05f, 3}, WaitCase{0.11, 0.05f, 4}));

TEST(RoutineTest, EndsWithoutResumingWhenItsObjectIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        World world;
        Object& o = world.CreateObject("o");
        auto& w = o.AddComponent<Waiter>();
        Trace trace;
        w.StartRoutine(w.WaitThenMark(0.1, trace));
        if (destroy)
            world.Destroy(o);
        else
            o.SetActive(false);
        world.Frame(0.0f);
        EXPECT_TRUE(trace.frameDestroyed) << "destroy=" << destroy;
        // Activating the object again must not revive a routine that its deactivation ended.
        if (!destroy)
            o.SetActive(true);
        // 0.4 s in all, well past the 0.1 s wait, so a surviving routine would have left its
        // second mark.
        for (int i = 0; i < 20; ++i) world.Frame(0.02f);
        EXPECT_EQ(trace.frames.size(), 1u) << "never resumed, destroy=" << destroy;
    }
}

TEST(RoutineTest, PhysicsStepWaitsFollowTheSteps) {
    World world;
    auto& w = world.CreateObject("o").AddComponent<Waiter>();
    Trace trace;
    w.StartRoutine(w.Steps(trace));
    world.Frame(0.01f);  // no step yet
    world.Frame(0.03f);  // two steps (0.04 accumulated)
    world.Frame(0.02f);  // one step
    EXPECT_EQ(trace.frames, (std::vector<std::uint64_t>{2, 2, 3}));
}

// ---- fixed step ----

TEST(StepAccumulatorTest, TurnsFrameTimesIntoWholeSteps) {
    // The default step is 0.02 s. Six frames of 1/60 s make 0.1 s, five steps: the first falls
    // short, the second reaches 0.033 s, runs one step and carries 0.013 s over. A frame of 0.05 s
    // runs two and keeps 0.01 s, which the next 0.01 s completes. Zero and negative times run
    // none.
    struct Case {
        std::vector<float> frames;
        std::vector<int> steps;
    } cases[] = {
        {{0.02f, 0.02f, 0.02f}, {1, 1, 1}},
        {{1 / 60.0f, 1 / 60.0f, 1 / 60.0f, 1 / 60.0f, 1 / 60.0f, 1 / 60.0f}, {0, 1, 1, 1, 1, 1}},
        {{0.05f, 0.01f}, {2, 1}},
        {{1.0f}, {5}},  // a long frame is clamped to 0.1 s
        {{0.0f, -1.0f}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        // New for each case, so no time left over from one row reaches the next.
        StepAccumulator acc;
        std::vector<int> got;
        for (float f : c.frames) got.push_back(acc.Advance(f));
        EXPECT_EQ(got, c.steps);
    }
}

TEST(StepAccumulatorTest, ATinyStepIsCappedPerFrameAndTheRestOfTheTimeDropped) {
    // At most 20 steps run in a frame. With a step of 0.001 s, a frame of 1/60 s is 16.67 steps:
    // 16 run, then the carried fractions make it 17 and 17, 50 steps for 0.05 s.
    struct Case {
        float step;
        std::vector<float> frames;
        std::vector<int> steps;
    } cases[] = {
        {1e-4f, {0.1f, 0.1f, 1 / 60.0f}, {20, 20, 20}},  // 1000 and 166 steps due: 20 run
        {1e-6f, {0.1f}, {20}},
        {0.001f, {1 / 60.0f, 1 / 60.0f, 1 / 60.0f}, {16, 17, 17}},  // the smallest authored step keeps up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        StepAccumulator acc;
        acc.step = c.step;
        std::vector<int> got;
        for (float f : c.frames) got.push_back(acc.Advance(f));
        EXPECT_EQ(got, c.steps);
        // What is kept must be less than one step. Otherwise the first row would still owe 980
        // steps after its first frame and fall further behind with each one.
        EXPECT_LT(acc.residual, c.step);
    }
}

}  // namespace
}  // namespace cf
