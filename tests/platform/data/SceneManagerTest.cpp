/*
 * Checks how SceneManager moves from one scene to another inside a World. A load is only a
 * request: LoadScene says whether it was accepted, and the change happens when world.Frame ends.
 * Recorder components in the fixture scenes append each hook call to one static journal, so a test
 * can compare the exact order of events. Requests or files that are refused must leave the open
 * scene running and an error in the log or the returned text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneManager.h"
#include "support/Recorder.h"

namespace cf {
namespace {

using test::Recorder;
using ::testing::HasSubstr;
using Journal = std::vector<std::string>;

// Starts each test with scene One open and one frame already run. The journal is static and
// outlives a test, so it has to be emptied here.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::SetRoot(CHAINFALL_TEST_DIR "/platform/data/fixtures");
        // An empty string means success. A failed ASSERT in SetUp keeps the test body from running
        // against a half-made world.
        ASSERT_EQ(scenes.ReadBuildList(), "");
        ASSERT_EQ(scenes.OpenScene("scenes/One.json"), "");
        // Lets the opened scene get through its start hooks, so that later frames journal only
        // "one:physics" and "one:frame".
        world.Frame(0.02f);
        Recorder::journal.clear();
    }
    void TearDown() override { Assets::UnloadAll(); }

    World world;
    // Refers to the manager inside world, so world must be declared first.
    SceneManager& scenes = world.Get<SceneManager>();
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Log::SinkHandle logHandle = Log::AddSink(log);
};

TEST_F(SceneManagerTest, BuildListGivesIndexAndName) {
    EXPECT_EQ(scenes.BuildList(), (std::vector<std::string>{"scenes/One.json", "scenes/Two.json"}));
    EXPECT_EQ(scenes.ActiveSceneIndex(), 0);
    EXPECT_EQ(scenes.ActiveSceneName(), "One");
    // A scene can be looked up by file name without folder and extension or by its listed path; an
    // unknown one gives -1.
    EXPECT_EQ(scenes.IndexOf("Two"), 1);
    EXPECT_EQ(scenes.IndexOf("scenes/Two.json"), 1);
    EXPECT_EQ(scenes.IndexOf("Three"), -1);
}

TEST_F(SceneManagerTest, LoadTakesEffectAtTheEndOfTheFrameWithHooks) {
    struct Case {
        const char* how;
        bool (*request)(SceneManager&);
    } cases[] = {
        {"by index", [](SceneManager& s) { return s.LoadScene(1); }},
        {"by name", [](SceneManager& s) { return s.LoadScene("Two"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case ended in scene Two, so scene One is opened again before the next way
        // of asking is tried.
        ASSERT_EQ(scenes.OpenScene("scenes/One.json"), "");
        world.Frame(0.02f);
        Recorder::journal.clear();

        EXPECT_TRUE(c.request(scenes));
        EXPECT_EQ(Recorder::journal, Journal{}) << "nothing happens before the frame ends";
        EXPECT_EQ(scenes.ActiveSceneName(), "One");
        world.Frame(0.02f);
        // The old scene gets its full frame before it is disabled and destroyed, and only then is
        // the new one created. Its start hook waits for the next frame.
        EXPECT_EQ(Recorder::journal, (Journal{"one:physics", "one:frame", "one:disable", "one:destroy",
                                              "two:create", "two:enable"}));
        EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
        EXPECT_EQ(scenes.ActiveSceneName(), "Two");
        ASSERT_EQ(world.RootCount(), 1u);
        EXPECT_EQ(world.RootAt(0).Name(), "Second");
        EXPECT_EQ(world.FixedStep(), 0.05f) << "the scene's settings apply";

        Recorder::journal.clear();
        // A frame exactly as long as the new fixed step of 0.05 gives one physics call, between
        // start and frame.
        world.Frame(0.05f);
        EXPECT_EQ(Recorder::journal, (Journal{"two:start", "two:physics", "two:frame"}));
    }
}

TEST_F(SceneManagerTest, ReloadingTheOpenSceneMakesFreshObjects) {
    // The reference follows the object and not its name: it turns false when the object is
    // destroyed, although a new "First" then exists.
    Ref<Object> first = world.Find("First");
    EXPECT_TRUE(scenes.LoadScene(scenes.ActiveSceneIndex()));
    world.Frame(0.02f);
    EXPECT_FALSE(first) << "the old objects are destroyed";
    EXPECT_NE(world.Find("First"), nullptr);
    EXPECT_EQ(scenes.ActiveSceneName(), "One");
}

TEST_F(SceneManagerTest, RequestsForScenesOutsideTheListAreRefusedAndTheSceneStays) {
    struct Case {
        bool (*request)(SceneManager&);
        const char* logged;
    } cases[] = {
        {[](SceneManager& s) { return s.LoadScene(2); },
         "SceneManager: no scene at build index 2 (the build list has 2 scenes); the open scene stays"},
        {[](SceneManager& s) { return s.LoadScene(-1); },
         "SceneManager: no scene at build index -1 (the build list has 2 scenes); the open scene stays"},
        {[](SceneManager& s) { return s.LoadScene("Three"); },
         "SceneManager: no scene named 'Three' in the build list; the open scene stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        log->Clear();
        EXPECT_FALSE(c.request(scenes));
        world.Frame(0.02f);
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.logged)) << c.logged;
        EXPECT_EQ(scenes.ActiveSceneName(), "One");
        EXPECT_NE(world.Find("First"), nullptr);
    }
    // The journal is not cleared between cases, so three refused requests show as three ordinary
    // frames of scene One.
    EXPECT_EQ(Recorder::journal,
              (Journal{"one:physics", "one:frame", "one:physics", "one:frame", "one:physics", "one:frame"}));
}

TEST_F(SceneManagerTest, ASceneWithBadDataIsRefusedAndTheOpenSceneStays) {
    scenes.SetBuildList({"scenes/One.json", "bad/WrongType.json"});
    // True only means that the name is in the build list; the bad data is reported by the time the
    // frame has ended.
    EXPECT_TRUE(scenes.LoadScene("WrongType"));
    world.Frame(0.02f);
    std::vector<LogLine> lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The path in the message leads to the fault: third object, first component, field "number".
    EXPECT_THAT(lines[0].text,
                HasSubstr("bad/WrongType.json: /objects/2/components/0/number: expected a number"));
    // No disable or destroy appears, so the new scene is rejected before the open one is touched.
    EXPECT_EQ(Recorder::journal, (Journal{"one:physics", "one:frame"}));
    EXPECT_EQ(scenes.ActiveSceneName(), "One");
}

TEST_F(SceneManagerTest, ABadBuildListIsRejectedAndTheOldListKept) {
    std::string error = scenes.ReadBuildList("lists/BadList.json");
    // "/1" is the second entry of the list, counted from 0.
    EXPECT_THAT(error, HasSubstr("lists/BadList.json: /1: expected a string, got number"));
    EXPECT_EQ(scenes.SceneCount(), 2);
}

}  // namespace
}  // namespace cf
