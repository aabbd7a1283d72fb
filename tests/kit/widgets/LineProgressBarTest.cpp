// The line progress bars: fill, ends reported once, smoothing, and the per-type channels.

#include <gtest/gtest.h>

#include "kit/widgets/GOLineProgressBar.h"
#include "kit/widgets/SceneLineProgressBar.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace cf {
namespace {

constexpr float kDt = 1.0f / 60;

// Each bar type passes itself as the template argument, so the two get separate base classes and
// with them separate static channels. Raising a GreenBar channel cannot reach a RedBar.
class GreenBar : public SceneLineProgressBar<GreenBar> {};
class RedBar : public SceneLineProgressBar<RedBar> {};

// Counts the ends it hears on the channels of GreenBar and on a directly driven bar.
class EndCounter : public Component {
public:
    int ends = 0;
    void OnGreenEnd(OnFinishProgress<GreenBar>) { ++ends; }
    void OnEnd() { ++ends; }
};

class LineProgressBarTest : public ::testing::Test {
protected:
    // The log member is already built when this body runs. sink_ is declared after it, so the
    // handle is destroyed before the fixture lets go of the sink.
    LineProgressBarTest() { sink_ = Log::AddSink(log); }

    // Creates an object with an image and a bar that draws into it. The image, smoothing type and
    // duration are set in the setup callback; by default there is no smoothing, so a test can read
    // the fill right after an update.
    template <class Bar>
    Bar& MakeBar(const std::string& name, SmoothType smooth = SmoothType::None, float duration = 0) {
        Object& o = world.CreateObject(name);
        UIImage& image = o.AddComponent<UIImage>();
        return o.AddComponentWith<Bar>([&](Bar& bar) {
            bar.progressBarImage = &image;
            bar.smoothType = smooth;
            bar.smoothDuration = duration;
        });
    }
    // Also connects the shared counter to this bar's own end event. Bars made through MakeBar
    // alone are not counted unless the test connects them.
    GOLineProgressBar& Direct(SmoothType smooth = SmoothType::None, float duration = 0) {
        GOLineProgressBar& bar = MakeBar<GOLineProgressBar>("Bar", smooth, duration);
        bar.OnProgressFinished().Add(counter, &EndCounter::OnEnd);
        return bar;
    }
    static float Fill(const LineProgressBar& bar) { return bar.progressBarImage->FillAmount(); }
    void Seconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame count: 0.05 s is 3 frames and 0.1 s is 6. Plain
        // truncation could lose a frame when the quotient lands just below a whole number.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Frame(kDt);
    }

    World world;
    EndCounter& counter = world.CreateObject("Counter").AddComponent<EndCounter>();
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();

private:
    Log::SinkHandle sink_;
};

// Runs scripted sequences of Initialize and UpdateCurrentProgress and compares the running number
// of reported ends after every step. Initialize itself reports nothing in these sequences; it only
// makes the next end reportable again.
TEST_F(LineProgressBarTest, EachEndIsReportedOnceUntilTheNextInitialize) {
    struct Step {
        enum { Init, Update } kind;
        float value;  // the current value; Init takes the range 0..100
        int endsSoFar;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"initialized full: a decreasing bar ends at 0 or below",
         {{Step::Init, 100, 0}, {Step::Update, 100, 0}, {Step::Update, 0, 1}, {Step::Update, -5, 1}}},
        {"initialized empty: an increasing bar ends at 100 or above",
         {{Step::Init, 0, 0}, {Step::Update, 50, 0}, {Step::Update, 120, 1}, {Step::Update, 100, 1}}},
        {"initialized at its end, it reports at the first update",
         {{Step::Init, 0, 0},
          {Step::Update, 100, 1},
          {Step::Init, 100, 1},
          {Step::Update, 100, 1},
          {Step::Update, 0, 2}}},
        {"once decreasing, always decreasing",
         {{Step::Init, 100, 0}, {Step::Update, 0, 1}, {Step::Init, 0, 1}, {Step::Update, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World scene;
        Object& o = scene.CreateObject("Bar");
        // No image is assigned here, so the reports have to come from the values alone.
        GOLineProgressBar& bar = o.AddComponent<GOLineProgressBar>();
        int ends = 0;
        bar.OnProgressFinished().Add([&] { ++ends; });
        for (const Step& s : c.steps) {
            if (s.kind == Step::Init)
                bar.Initialize(0, 100, s.value);
            else
                bar.UpdateCurrentProgress(s.value);
            EXPECT_EQ(ends, s.endsSoFar) << (s.kind == Step::Init ? "init " : "update ") << s.value;
        }
    }
}

TEST_F(LineProgressBarTest, TheFillShowsTheValueOrItsComplementFromEitherEdge) {
    struct Case {
        VisualBehaviour visual;
        FillDirection direction;
        float min, max, value;
        float fill;
        FillOrigin origin;
    } cases[] = {
        {VisualBehaviour::SameAsActual, FillDirection::Original, 0, 100, 25, 0.25f, FillOrigin::Left},
        {VisualBehaviour::InvertedRelativeToActual, FillDirection::Original, 0, 100, 25, 0.75f,
         FillOrigin::Left},
        {VisualBehaviour::InvertedRelativeToActual, FillDirection::Original, 10, 20, 10, 0.0f,
         FillOrigin::Left},
        {VisualBehaviour::SameAsActual, FillDirection::Reverted, 10, 20, 15, 0.5f, FillOrigin::Right},
        {VisualBehaviour::SameAsActual, FillDirection::Original, 0, 100, 150, 1.0f, FillOrigin::Left},
        {VisualBehaviour::SameAsActual, FillDirection::Original, 5, 5, 5, 0.0f, FillOrigin::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "behaviour " << static_cast<int>(c.visual) << ", range " << c.min
                                          << ".." << c.max << ", value " << c.value);
        // Earlier bars with the same name stay in the world; that does no harm because Fill goes
        // through the reference and not through a lookup.
        GOLineProgressBar& bar = MakeBar<GOLineProgressBar>("Bar");
        bar.visualBehaviour = c.visual;
        bar.fillDirection = c.direction;
        // Starts at the minimum, so in the rows with a higher value the fill read below must come
        // from the update.
        bar.Initialize(c.min, c.max, c.min);
        bar.UpdateCurrentProgress(c.value);
        EXPECT_FLOAT_EQ(Fill(bar), c.fill);
        EXPECT_EQ(bar.progressBarImage->fillOrigin, c.origin);
        EXPECT_EQ(bar.progressBarImage->imageType, ImageType::Filled);
    }
}

TEST_F(LineProgressBarTest, BothVariantsLogTheirInitializationAndTheirEnd) {
    GOLineProgressBar& direct = Direct();
    direct.Initialize(0, 100, 100);
    direct.UpdateCurrentProgress(0);
    GreenBar& green = MakeBar<GreenBar>("Green");
    // Both settings have to be made before the Initialize channel is raised, because the
    // initialization line prints them.
    green.visualBehaviour = VisualBehaviour::InvertedRelativeToActual;
    green.fillDirection = FillDirection::Reverted;
    GreenBar::InitializeProgress().Raise({0, 100, 12.5f});
    GreenBar::UpdateProgress().Raise({100});
    // The direct bar is named by its object ("Bar"), the channel bar by its type ("GreenBar", not
    // the object name "Green"). The last line reports a progress of 1 although the bar is drawn
    // inverted: the progress comes from the value, not from the fill.
    const std::vector<LogLine> expected = {
        {LogLevel::Info,
         "Initialized progress bar on Bar with Values (click for full details)\n MinValue = 0, MaxValue = "
         "100, "
         "CurrentValue = 100.\n Is this progress decreasing?=True.\n Visual behaviour == SameAsActual\n Fill "
         "direction == Original"},
        {LogLevel::Info, "Finish was triggered in progress bar on Bar with CurrentProgress() == 0"},
        {LogLevel::Info,
         "Initialized GreenBar with Values (click for full details)\n MinValue = 0, MaxValue = 100, "
         "CurrentValue = "
         "12.5.\n Is this progress decreasing?=False.\n Visual behaviour == InvertedRelativeToActual\n Fill "
         "direction == Reverted"},
        {LogLevel::Info, "Finish was triggered in GreenBar with CurrentProgress() == 1"},
    };
    // The whole list is compared, so an extra line or a changed order fails as well.
    EXPECT_EQ(log->Lines(), expected);
    // Only the bar from Direct is connected to the counter, so the end of the green bar is not in
    // this number.
    EXPECT_EQ(counter.ends, 1);
}

TEST_F(LineProgressBarTest, AReversedRangeIsReportedAtEveryCheck) {
    GOLineProgressBar& bar = Direct();
    bar.Initialize(100, 0, 50);
    bar.UpdateCurrentProgress(40);
    bar.UpdateCurrentProgress(30);
    EXPECT_EQ(log->Count("MinValue needs to be greater than MaxValue"), 2);
}

// With VisuallyOnly the value jumps and the end is reported inside the update call. Only the image
// lags behind, which is why the fill still reads 0 before the first frame.
TEST_F(LineProgressBarTest, VisualSmoothingReportsTheEndAtOnceAndTheFillFollows) {
    GOLineProgressBar& bar = Direct(SmoothType::VisuallyOnly, 0.5f);
    bar.Initialize(0, 100, 0);
    bar.UpdateCurrentProgress(100);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 100);
    EXPECT_FLOAT_EQ(Fill(bar), 0);
    Seconds(0.05f);  // the pace grows by 2 fill units a second
    EXPECT_GT(Fill(bar), 0);
    EXPECT_LT(Fill(bar), 1);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(Fill(bar), 1);
}

// With ActuallyAndVisually the value itself is smoothed, so the end can be reported only once the
// moving value arrives, some frames after the update call.
TEST_F(LineProgressBarTest, ValueSmoothingMovesTheValueAndReportsTheEndFromTheRoutine) {
    GOLineProgressBar& bar = Direct(SmoothType::ActuallyAndVisually, 0.5f);
    bar.Initialize(0, 100, 0);
    bar.UpdateCurrentProgress(100);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 0) << "unchanged during the update call";
    EXPECT_EQ(counter.ends, 0);
    Seconds(0.1f);
    // Steps at most (t - t0) / 0.5 each: far less than 1 unit in the first tenth of a second.
    EXPECT_GT(bar.CurrentValue(), 0);
    // Six frames with steps of at most (k / 60) / 0.5 add up to at most 2 * 21 / 60 = 0.7, which
    // is below 1.
    EXPECT_LT(bar.CurrentValue(), 1);
    // At that bound, about 77 frames or 1.3 s would cover the 100 units, so ten seconds leave
    // ample room. The count of 1 below also shows that arriving does not report twice.
    Seconds(10);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 100);
    EXPECT_FLOAT_EQ(Fill(bar), 1);
    EXPECT_EQ(counter.ends, 1);
}

TEST_F(LineProgressBarTest, SmoothingAlwaysEnds) {
    struct Case {
        const char* name;
        SmoothType smooth;
        float duration;
        std::vector<float> updates;  // one a frame
        float value;                 // where the value settles
        float fill;                  // where the fill settles
    } cases[] = {
        {"a duration of 0 arrives at once (value)", SmoothType::ActuallyAndVisually, 0, {60}, 60, 0.6f},
        {"a duration of 0 arrives at once (fill)", SmoothType::VisuallyOnly, 0, {60}, 60, 0.6f},
        {"a value beyond the range: the fill stops at the edge",
         SmoothType::VisuallyOnly,
         0.2f,
         {150},
         150,
         1},
        {"targets changing every frame: the last one wins",
         SmoothType::ActuallyAndVisually,
         0.2f,
         {0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 40},
         40,
         0.4f},
        {"updates every frame do not pile up",
         SmoothType::VisuallyOnly,
         0.2f,
         {10, 20, 30, 40, 50, 60, 70},
         70,
         0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World scene;
        Object& o = scene.CreateObject("Bar");
        UIImage& image = o.AddComponent<UIImage>();
        GOLineProgressBar& bar = o.AddComponentWith<GOLineProgressBar>([&](GOLineProgressBar& b) {
            b.progressBarImage = &image;
            b.smoothType = c.smooth;
            b.smoothDuration = c.duration;
        });
        bar.Initialize(0, 100, 0);
        for (float value : c.updates) {
            bar.UpdateCurrentProgress(value);
            scene.Frame(kDt);
        }
        // Checked after a single frame: a zero duration must not leave the bar waiting or divide
        // by zero.
        if (c.duration == 0) {
            EXPECT_FLOAT_EQ(bar.CurrentValue(), c.value);
            EXPECT_FLOAT_EQ(image.FillAmount(), c.fill) << "at once";
        }
        // 300 frames are 5 s, against smoothing durations of at most 0.2 s.
        for (int i = 0; i < 300; ++i) scene.Frame(kDt);
        EXPECT_FLOAT_EQ(bar.CurrentValue(), c.value);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.fill);
        // A routine still running would pull a fill set by hand back.
        image.SetFillAmount(0.05f);
        for (int i = 0; i < 30; ++i) scene.Frame(kDt);
        EXPECT_FLOAT_EQ(image.FillAmount(), 0.05f) << "no smoothing left running";
    }
}

// The channels are static, so a raise is addressed to a type and not to one object or world. Both
// green bars take the first raise; the red one has its own range and value.
TEST_F(LineProgressBarTest, ChannelsReachTheEnabledBarsOfTheirOwnTypeOnly) {
    GreenBar& first = MakeBar<GreenBar>("Green 1");
    GreenBar& second = MakeBar<GreenBar>("Green 2");
    RedBar& red = MakeBar<RedBar>("Red");
    GreenBar::OnProgressFinished().Add(counter, &EndCounter::OnGreenEnd);
    GreenBar::InitializeProgress().Raise({0, 100, 0});
    RedBar::InitializeProgress().Raise({0, 10, 5});
    // Disabled after the initialization, so the bar holds a known 0 when it misses the update.
    // Only the first bar finishes, which gives the single end counted below.
    second.SetEnabled(false);
    GreenBar::UpdateProgress().Raise({100});
    EXPECT_FLOAT_EQ(first.CurrentValue(), 100);
    EXPECT_FLOAT_EQ(second.CurrentValue(), 0) << "a disabled bar keeps its old value";
    EXPECT_FLOAT_EQ(red.CurrentValue(), 5);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_TRUE(first.Finished());
}

// The channels outlive a World, so a bar or listener that stayed registered after its world was
// gone would be called through a dangling reference at the next raise.
TEST_F(LineProgressBarTest, ADestroyedBarOrListenerLeavesTheChannels) {
    {
        World earlier;
        Object& o = earlier.CreateObject("Green");
        o.AddComponent<GreenBar>();
        GreenBar::OnProgressFinished().Add(o.AddComponent<EndCounter>(), &EndCounter::OnGreenEnd);
    }
    // Because the channels are shared by the whole process, this also requires that tests run
    // earlier left no green bar or listener behind.
    EXPECT_TRUE(GreenBar::InitializeProgress().Empty());
    EXPECT_TRUE(GreenBar::OnProgressFinished().Empty());
    GreenBar::InitializeProgress().Raise({0, 1, 0});  // no listener: nothing happens
}

}  // namespace
}  // namespace cf
