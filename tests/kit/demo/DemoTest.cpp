// The demo controllers and the demo scenes, driven by keys as a player would.

#include <gtest/gtest.h>

#include "kit/demo/ExampleController.h"
#include "kit/demo/ExampleGOController.h"
#include "kit/demo/StageController.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneManager.h"
#include "platform/run/HeadlessReport.h"
#include "platform/run/InputScript.h"
#include "platform/ui/Button.h"

namespace cf {
namespace {

// The step of every frame in these tests; the helpers turn seconds into frame counts with it.
constexpr float kDt = 1.0f / 60;

// Keeps each line with the game time of the frame that wrote it.
class TimedSink : public LogSink {
public:
    // Keeps a reference to the world to read its clock on each write, so the world must outlive
    // the sink.
    explicit TimedSink(const World& w) : world(w) {}
    void Write(LogLevel level, std::string_view line) override {
        // The text is copied because the view need not stay valid after the call.
        lines.push_back({level, std::string(line), world.GameTime()});
    }
    struct Line {
        LogLevel level;
        std::string text;
        double time;
    };
    // Compares whole lines, colour tags included, so a line that merely contains the text is not
    // counted.
    int Count(const std::string& text) const {
        int n = 0;
        for (const Line& l : lines) n += l.text == text;
        return n;
    }
    std::vector<double> TimesOf(const std::string& text) const {
        std::vector<double> times;
        for (const Line& l : lines)
            if (l.text == text)
                times.push_back(l.time);
        return times;
    }
    // Counts each line that is not plain information. The scene tests expect none, which makes a
    // stray warning fail them.
    int Problems() const {
        int n = 0;
        for (const Line& l : lines) n += l.level != LogLevel::Info;
        return n;
    }
    const World& world;
    std::vector<Line> lines;
};

// A world with its log captured and helpers to hold keys for a given time. The sink handle is
// declared last and so is destroyed first, before the log and the world that the sink reads.
class DemoTest : public ::testing::Test {
protected:
    DemoTest() {
        Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
        Random::Seed(1);
        handle_ = Log::AddSink(log);
    }

    // Rounds to the nearest whole frame: 2 s are 120 frames and 0 s becomes one. The key is then
    // released and one more frame runs, so that the game sees the release before the next key.
    void Hold(const char* key, float seconds) {
        Input& input = world.Get<Input>();
        input.Feed({InputEvent::Kind::KeyDown, {}, key});
        Frames(std::max(1, static_cast<int>(seconds / kDt + 0.5f)));  // a key is held for a frame at least
        input.Feed({InputEvent::Kind::KeyUp, {}, key});
        Frames(1);
    }
    // A key down for one frame and up for one, so every press takes two frames of game time.
    void Press(const char* key) { Hold(key, 0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // Builds an object with an image and a bar of the given type. The image is added first,
    // because the bar is given its pointer while it is being added.
    template <class Bar>
    Bar& LineBar(const std::string& name) {
        Object& o = world.CreateObject(name);
        UIImage& image = o.AddComponent<UIImage>();
        return o.AddComponentWith<Bar>([&](Bar& bar) { bar.progressBarImage = &image; });
    }

    World world;
    std::shared_ptr<TimedSink> log = std::make_shared<TimedSink>(world);

private:
    Log::SinkHandle handle_;
};

// These must match the lines the bars log character for character, since the sink compares whole
// lines.
const std::string kGreen = "<color=green> Finish on green progressBar! </color>";
const std::string kRed = "<color=red> Finish on red progressBar! </color>";
const std::string kYellow = "<color=yellow> Finish in GO progress bar! </color>";

TEST_F(DemoTest, TheTwoBarDemoReportsEachEndOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> holds;  // key, seconds held
        int green, red;
    } cases[] = {
        {"holding D for two seconds fills the green bar", {{"d", 2}}, 1, 0},
        {"holding D longer changes nothing more", {{"d", 4}}, 1, 0},
        {"E fills both: the green bar ends, the full red one does not", {{"e", 0}}, 1, 0},
        {"then Q empties both: the red bar ends", {{"e", 0}, {"q", 0}}, 1, 1},
        {"holding A from the start runs the red bar down", {{"a", 2.1f}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the world and the captured lines are emptied for each;
        // otherwise earlier bars and messages would count again.
        world.Clear();
        log->lines.clear();
        LineBar<FirstExampleProgressBar>("Green");
        LineBar<SecondExampleProgressBar>("Red");
        world.CreateObject("Controller").AddComponent<ExampleController>();
        // Lets the bars and the controller start before the first key arrives.
        Frames(1);
        for (const auto& [key, seconds] : c.holds) Hold(key, seconds);
        EXPECT_EQ(log->Count(kGreen), c.green);
        EXPECT_EQ(log->Count(kRed), c.red);
    }
}

TEST_F(DemoTest, TheDirectBarDemoEmptiesWithZAndReportsOnce) {
    ExampleGOProgressBar& bar = LineBar<ExampleGOProgressBar>("Health");
    world.CreateObject("Controller").AddComponentWith<ExampleGOController>([&](ExampleGOController& c) {
        c.exampleBar = &bar;
    });
    Frames(1);
    EXPECT_TRUE(bar.Decrease());
    Hold("z", 2);
    EXPECT_FLOAT_EQ(bar.progressBarImage->FillAmount(), 0);
    // Holding on with the bar already empty must not report the end a second time.
    Hold("z", 1);
    EXPECT_EQ(log->Count(kYellow), 1);
    Hold("c", 0.5f);
    // Half a second brings the bar from 0 to about 25, which is a rate of 50 per second; the
    // tolerance allows for a frame more or less.
    EXPECT_NEAR(bar.CurrentValue(), 25, 1);
}

// The bar receives the raw count and the counter is clamped afterwards. From 0, one step down
// shows -1 on the bar while the counter returns to 0; past the winning stage of 10 the bar shows
// 11 and the counter stays at 10.
TEST_F(DemoTest, TheStageCounterIsClampedOnlyAfterTheBarGotTheValue) {
    ExampleStageBar& bar = world.CreateObject("Stages").AddComponent<ExampleStageBar>();
    StageController& controller = world.CreateObject("Controller").AddComponent<StageController>();
    Frames(1);
    Press("a");
    EXPECT_FLOAT_EQ(bar.CurrentValue(), -1);
    EXPECT_EQ(controller.currentStage, 0);
    // Nine steps from 0 reach stage 9, one short of the win, so the next press must be the one
    // that reports it.
    for (int i = 0; i < 9; ++i) Press("d");
    EXPECT_EQ(log->Count("<color=green> Win! </color>"), 0);
    Press("d");
    EXPECT_EQ(log->Count("<color=green> Win! </color>"), 1);
    EXPECT_EQ(controller.currentStage, 10);
    Press("d");
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 11) << "stageToWin + 1 reaches the bar";
    EXPECT_EQ(controller.currentStage, 10);
    // The restart comes half a second after the win. These 30 frames and those of the last presses
    // take the test just past it.
    Frames(30);
    EXPECT_EQ(log->Count("Random reinitialization stagebar"), 1);
    EXPECT_EQ(controller.currentStage, 0);
    // The new goal is random, so only its range is checked, and then that the bar has taken it
    // over as its maximum.
    EXPECT_GE(controller.stageToWin, 2);
    EXPECT_LE(controller.stageToWin, 9);
    EXPECT_FLOAT_EQ(bar.MaxValue(), static_cast<float>(controller.stageToWin));
    const std::vector<double> win = log->TimesOf("<color=green> Win! </color>");
    const std::vector<double> restart = log->TimesOf("Random reinitialization stagebar");
    EXPECT_NEAR(restart[0] - win[0], 0.5, kDt + 1e-6);
}

// The demo scenes as shipped, played with their scripted keys.
class DemoSceneTest : public DemoTest {
protected:
    // Loads a scene and plays it up to the given time. With an empty input name no script is
    // loaded and the scene runs without keys.
    void Play(const std::string& scene, const std::string& input, float seconds) {
        ASSERT_EQ(Assets::LoadScene(world, "scenes/" + scene + ".json"), "");
        InputScript script;
        if (!input.empty()) {
            Loaded<InputScript> loaded = InputScript::Load(Assets::FullPath(input), kDt);
            ASSERT_TRUE(loaded) << loaded.error;
            script = std::move(loaded.value);
        }
        const auto frames = static_cast<std::uint64_t>(seconds / kDt + 0.5f);
        // Compares with the world's total frame count, not with frames run here, so it expects a
        // world that has not yet run: 5.4 s end at frame 324.
        while (world.FrameCount() < frames) {
            script.Feed(world.Get<Input>(), world.FrameCount() + 1);
            world.Frame(kDt);
        }
    }
};

TEST_F(DemoSceneTest, TheLineBarDemoLogsEachBarsEndOnceInTheOrderOfTheKeys) {
    Play("LineBarDemo", "inputs/LineBarDemo.json", 10);
    EXPECT_EQ(log->Problems(), 0);
    ASSERT_EQ(log->Count(kGreen), 1);
    ASSERT_EQ(log->Count(kRed), 1);
    ASSERT_EQ(log->Count(kYellow), 1);
    // Reading the first time of each line relies on the assertions above, which stop the test
    // unless each was logged once.
    EXPECT_LT(log->TimesOf(kGreen)[0], log->TimesOf(kRed)[0]);
    EXPECT_LT(log->TimesOf(kRed)[0], log->TimesOf(kYellow)[0]);
}

TEST_F(DemoSceneTest, TheStageBarDemoWinsAndStartsOverTwice) {
    Play("StageBarDemo", "inputs/StageBarDemo.json", 9);
    EXPECT_EQ(log->Problems(), 0);
    EXPECT_EQ(log->Count("<color=green> Win! </color>"), 2);
    EXPECT_EQ(log->Count("Random reinitialization stagebar"), 2);
    EXPECT_EQ(log->Count("Finish was triggered in ExampleStageBar with CurrentProgress() >= 1"), 2);
}

TEST_F(DemoSceneTest, ThePoolDemoSpawnsInCyclesOfTwoAndAHalfSecondsAndKeepsItsObjectCountFlat) {
    // The third cycle would log its first spawn at 5.5 s, so stopping at 5.4 s leaves exactly two
    // times for each line.
    Play("PoolDemo", "", 5.4f);
    EXPECT_EQ(log->Problems(), 0);
    struct Expect {
        const char* line;
        std::vector<double> times;
    } expected[] = {
        {"Spawned concrete object 1!", {0.5, 3.0}},
        {"Spawned concrete object 2!", {1.0, 3.5}},
        {"Spawned concrete object 3!", {1.5, 4.0}},
        {"Spawned three random objects from group cubes!", {2.5, 5.0}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.line);
        std::vector<double> times = log->TimesOf(e.line);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(times.size(), e.times.size());
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], e.times[i], 2 * kDt);
    }
    // The scene's own objects, a holder per pool, and at most four copies per pool: a copy lives
    // 2 s, in which its pool hands out one single spawn and at most three group picks.
    Object* pooler = world.Find("Pool");
    ASSERT_TRUE(pooler);
    std::size_t copies = 0;
    for (const char* holder : {"1Pool", "2Pool", "3Pool"}) {
        ASSERT_TRUE(pooler->Find(holder)) << holder;
        copies += pooler->Find(holder)->ChildCount();
    }
    // Everything that is not a copy, plus three pools with four copies each. If a pool failed to
    // reuse its copies, the count would pass this bound within the ten minutes.
    const std::size_t bound = HeadlessReport::ObjectCount(world) - copies + 12;
    for (int minute = 0; minute < 10; ++minute) {
        Frames(60 * 60);
        EXPECT_LE(HeadlessReport::ObjectCount(world), bound) << "after " << minute + 1 << " min";
    }
}

TEST_F(DemoSceneTest, TheNextButtonsLeadRoundTheThreeDemos) {
    SceneManager& scenes = world.Get<SceneManager>();
    ASSERT_EQ(scenes.ReadBuildList("build.json"), "");
    ASSERT_EQ(scenes.OpenScene("scenes/PoolDemo.json"), "");
    // Starts on the pool demo, so the third click has to lead back to it and close the circle.
    for (const char* next : {"LineBarDemo", "StageBarDemo", "PoolDemo"}) {
        SCOPED_TRACE(next);
        Frames(1);
        // Looked up again in each round, as the canvas and its button belong to the scene that is
        // open at the time.
        Object* button = world.Find("Canvas") ? world.Find("Canvas")->Find("Next") : nullptr;
        ASSERT_TRUE(button);
        button->GetComponent<Button>()->Click();
        // The change of scene is checked only after a frame has run, so the click itself need not
        // have completed it.
        Frames(1);
        EXPECT_EQ(scenes.ActiveSceneName(), next);
    }
    EXPECT_EQ(log->Problems(), 0);
}

}  // namespace
}  // namespace cf
