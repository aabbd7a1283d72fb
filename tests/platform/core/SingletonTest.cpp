/*
 * Checks which component Instance() returns and that a line is logged when it finds none. The
 * tests build worlds with a Lonely component, then deactivate objects, clear or destroy worlds or
 * run frames, and compare the returned pointer with the component they made. The search covers the
 * current world only, which is shared state: the newest world at first, then the one that last ran
 * a frame or a hook.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/core/World.h"

namespace cf {
namespace {

class Lonely : public Singleton<Lonely> {};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { sink = Log::AddSink(capture); }
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Log::SinkHandle sink;
};

// The class name follows the message without a space. Count compares whole lines, so this text
// must match the log exactly.
constexpr const char* kMissing = "В сцене не найдено синглтонаLonely";

TEST_F(SingletonTest, FindsTheActiveInstanceAndReportsWhenThereIsNone) {
    struct Case {
        const char* name;
        bool present;
        bool activeObject;
        bool activeParent;
        bool found;
    };
    for (Case c :
         {Case{"active", true, true, true, true}, Case{"none in the scene", false, true, true, false},
          Case{"on an inactive object", true, false, true, false},
          Case{"under an inactive parent", true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        capture->Clear();
        World world;
        Object& parent = world.CreateObject("parent");
        Object& object = world.CreateObject("object", &parent);
        Lonely* made = c.present ? &object.AddComponent<Lonely>() : nullptr;
        // The flags are set after the component was added, so it starts out active and must drop
        // out of the search afterwards.
        object.SetActive(c.activeObject);
        parent.SetActive(c.activeParent);
        Lonely* got = Lonely::Instance();
        EXPECT_EQ(got, c.found ? made : nullptr);
        EXPECT_EQ(capture->Count(kMissing), c.found ? 0 : 1);
        // A second call shows that a failure is not remembered: the count goes from 1 to 2.
        Lonely::Instance();
        EXPECT_EQ(capture->Count(kMissing), c.found ? 0 : 2) << "every failed call searches and reports";
    }
}

TEST_F(SingletonTest, ADestroyedInstanceIsNotReturnedAndTheNextSceneIsSearched) {
    World world;
    Lonely& first = world.CreateObject("first").AddComponent<Lonely>();
    EXPECT_EQ(Lonely::Instance(), &first);
    world.Clear();  // a scene load
    EXPECT_EQ(Lonely::Instance(), nullptr);
    // The failed search above must not stick either; a component added later is found.
    Lonely& second = world.CreateObject("second").AddComponent<Lonely>();
    EXPECT_EQ(Lonely::Instance(), &second);
}

TEST_F(SingletonTest, FollowsTheWorldThatRunsFrames) {
    World a;
    Lonely& inA = a.CreateObject("a").AddComponent<Lonely>();
    auto b = std::make_unique<World>();
    Lonely& inB = b->CreateObject("b").AddComponent<Lonely>();
    EXPECT_EQ(Lonely::Instance(), &inB) << "the newest world is current before any frame";
    // A frame of zero length is enough to make its world the current one.
    a.Frame(0);
    EXPECT_EQ(Lonely::Instance(), &inA);
    b->Frame(0);
    EXPECT_EQ(Lonely::Instance(), &inB);
    // Destroys the world that is current at this moment, so the search has to fall back to the one
    // still alive.
    b.reset();
    EXPECT_EQ(Lonely::Instance(), &inA) << "a destroyed world is never current";
}

// Notes what Instance() gives while its own object becomes active.
class Asker : public Component {
public:
    Lonely* seen = nullptr;

protected:
    void OnEnable() override { seen = Lonely::Instance(); }
};

TEST_F(SingletonTest, HooksThatBecomeActiveSearchTheirOwnScene) {
    World a;
    Lonely& inA = a.CreateObject("a").AddComponent<Lonely>();
    World b;  // created last: current until a hook of the first world runs
    b.CreateObject("b").AddComponent<Lonely>();
    // The object is already active, so OnEnable runs inside AddComponent and seen is set when it
    // returns. Without the switch to the hook's own world it would hold the component of b.
    Asker& asker = a.CreateObject("asker").AddComponent<Asker>();
    EXPECT_EQ(asker.seen, &inA);
}

}  // namespace
}  // namespace cf
