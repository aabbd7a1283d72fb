/*
 * Covers the Observer hub: a set of notification lists that each component subscribes to and that
 * callers raise directly or through the two guarded end-of-level calls. The tests check the log
 * line a new hub writes for each list, the latch behind the guarded calls, and the GameStarter
 * flag that follows start, win and lose. The last test loads scenes from assets to show that
 * subscribing does not depend on the hub being listed first. The GameStarter flag belongs to the
 * process, not to a world, so it outlives the objects that set it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/hub/GameStarter.h"
#include "kit/hub/Observer.h"
#include "kit/panels/ScoreManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"

namespace cf {
namespace {

class ObserverTest : public ::testing::Test {
protected:
    // hub is bound while the members are initialised, in the order of their declaration, so it
    // must stay declared after world.
    ObserverTest() : hub(world.CreateObject("Hub").AddComponent<Observer>()) {}
    int Lines(const char* line) const { return log->Count(line); }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Log::SinkHandle logHandle = Log::AddSink(log);
    World world;
    Observer& hub;
};

TEST_F(ObserverTest, AFreshHubWritesExactlyTheDefaultLineOfTheListRaised) {
    struct Case {
        const char* list;
        // A function and not a reference to the list, because the lists differ in type: some carry
        // no argument, others an int or a StimulType.
        std::function<void(Observer&)> raise;
        const char* line;  // null: no line at all
    };
    // The texts are compared whole, so their exact spelling counts: OnRestartGame writes
    // "OnRestart trigerred", and the praise list alone writes "triggered". The arguments 7 and 5
    // do not appear in the lines. OnLeftMouseButtonDown has no default line, so its expected log
    // is empty.
    std::vector<Case> cases = {
        {"OnLoseLevel", [](Observer& h) { h.OnLoseLevel.Raise(); }, "OnLoseLevel trigerred"},
        {"OnWinLevel", [](Observer& h) { h.OnWinLevel.Raise(); }, "OnWinLevel trigerred"},
        {"OnStartGame", [](Observer& h) { h.OnStartGame.Raise(); }, "OnStartGame trigerred"},
        {"OnRestartGame", [](Observer& h) { h.OnRestartGame.Raise(); }, "OnRestart trigerred"},
        {"OnLoadMainMenu", [](Observer& h) { h.OnLoadMainMenu.Raise(); }, "OnLoadMainMenu trigerred"},
        {"OnLevelManagerLoaded", [](Observer& h) { h.OnLevelManagerLoaded.Raise(7); },
         "OnLevelManagerLoaded trigerred"},
        {"OnLoadNextLevel", [](Observer& h) { h.OnLoadNextLevel.Raise(); }, "OnLoadNextLevel trigerred"},
        {"OnAddingScore", [](Observer& h) { h.OnAddingScore.Raise(5); }, "OnAddingScore trigerred"},
        {"OnGetStimulationText", [](Observer& h) { h.OnGetStimulationText.Raise(StimulType::Insane); },
         "OnGetStimulationText triggered"},
        {"OnLeftMouseButtonDown", [](Observer& h) { h.OnLeftMouseButtonDown.Raise(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        log->Clear();
        c.raise(hub);
        std::vector<LogLine> expected;
        if (c.line)
            expected.push_back({LogLevel::Info, c.line});
        EXPECT_EQ(log->Lines(), expected);
    }
}

// One end of level per hub through the guarded calls; direct raises pass the latch by.
TEST(ObserverLatchTest, OnlyTheFirstGuardedEndOfLevelRaisesAnything) {
    enum Step { GuardedWin, GuardedLose, DirectWin, DirectLose };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int wins, losses;
    };
    // Win and lose share one latch, so a guarded lose after a guarded win counts nothing. In the
    // fourth case two direct wins count 2, the first guarded win makes 3 and sets the latch, and
    // the second is dropped. In the last, the guarded lose and the direct one give 2 losses.
    std::vector<Case> cases = {
        {"win twice", {GuardedWin, GuardedWin}, 1, 0},
        {"lose after win", {GuardedWin, GuardedLose}, 1, 0},
        {"win after lose", {GuardedLose, GuardedWin}, 0, 1},
        {"direct wins do not set the latch", {DirectWin, DirectWin, GuardedWin, GuardedWin}, 3, 0},
        {"direct raises pass a set latch", {GuardedLose, DirectWin, DirectLose}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new hub, since a latch set by one case would swallow the guarded calls
        // of the next.
        World world;
        Observer& hub = world.CreateObject("Hub").AddComponent<Observer>();
        int wins = 0, losses = 0;
        hub.OnWinLevel.Add([&] { ++wins; });
        hub.OnLoseLevel.Add([&] { ++losses; });
        for (Step step : c.steps) {
            switch (step) {
                case GuardedWin:
                    hub.CallOnWinLevel();
                    break;
                case GuardedLose:
                    hub.CallOnLoseLevel();
                    break;
                case DirectWin:
                    hub.OnWinLevel.Raise();
                    break;
                case DirectLose:
                    hub.OnLoseLevel.Raise();
                    break;
            }
        }
        EXPECT_EQ(wins, c.wins);
        EXPECT_EQ(losses, c.losses);
    }
}

TEST_F(ObserverTest, GameStarterFollowsStartWinAndLoseAndAnnouncesTheMenu) {
    int menus = 0;
    // Subscribed before the first frame, because the starter announces the menu in that frame and
    // a later subscriber would miss it.
    hub.OnLoadMainMenu.Add([&] { ++menus; });
    world.CreateObject("Starter").AddComponent<GameStarter>();
    world.Frame(0);
    EXPECT_EQ(menus, 1) << "the main menu is announced when the starter starts";
    EXPECT_FALSE(GameStarter::IsGameStarted());
    struct Step {
        const char* raise;
        Notification<>& list;
        bool started;
    };
    // The list ends with a start so that the flag is true when the world is cleared below;
    // otherwise its survival could not be seen.
    for (Step step : {Step{"start", hub.OnStartGame, true}, Step{"win", hub.OnWinLevel, false},
                      Step{"start", hub.OnStartGame, true}, Step{"lose", hub.OnLoseLevel, false},
                      Step{"start", hub.OnStartGame, true}}) {
        SCOPED_TRACE(step.raise);
        step.list.Raise();
        EXPECT_EQ(GameStarter::IsGameStarted(), step.started);
    }
    world.Clear();  // a scene load: the flag is process-wide
    EXPECT_TRUE(GameStarter::IsGameStarted());
    World next;
    // Clearing the world destroyed the old hub, so the member reference must not be used from here
    // on. The new starter hears this hub without a frame having run, which shows that it
    // subscribes when it is added, not when it starts.
    Observer& fresh = next.CreateObject("Hub").AddComponent<Observer>();
    next.CreateObject("Starter").AddComponent<GameStarter>();
    fresh.CallOnLoseLevel();
    EXPECT_FALSE(GameStarter::IsGameStarted());
}

// A scene may list its hub after the components that subscribe to it when they become active; a hub
// on an object authored inactive is not found.
TEST(ObserverSceneTest, SubscribersFindAHubListedAfterThemButNotAnInactiveOne) {
    struct Case {
        const char* scene;
        bool found;
    };
    for (Case c : {Case{"scenes/HubLast.json", true}, Case{"scenes/HubOff.json", false}}) {
        SCOPED_TRACE(c.scene);
        auto log = std::make_shared<CaptureSink>();
        Log::SinkHandle handle = Log::AddSink(log);
        Assets::SetRoot(CHAINFALL_TEST_DIR "/kit/hub/fixtures");
        World world;
        ASSERT_EQ(Assets::LoadScene(world, c.scene), "");
        // A frame of zero length is enough for the components to start, which is when the menu is
        // announced.
        world.Frame(0);
        const std::string missing = "В сцене не найдено синглтонаObserver";
        if (!c.found) {
            EXPECT_GT(log->Count(missing), 0);
            EXPECT_EQ(Observer::Instance(), nullptr);
            continue;
        }
        EXPECT_EQ(log->Count(missing), 0);
        EXPECT_EQ(log->Count("OnLoadMainMenu trigerred"), 1) << "the starter announced the menu";
        Observer* hub = Observer::Instance();
        ASSERT_NE(hub, nullptr);
        // The score and the flag change only if both components subscribed to this very hub,
        // although they became active before it in scene order.
        hub->OnAddingScore.Raise(5);
        EXPECT_EQ(world.Find("Score")->GetComponent<ScoreManager>()->Score(), 5);
        hub->OnStartGame.Raise();
        EXPECT_TRUE(GameStarter::IsGameStarted());
        hub->OnWinLevel.Raise();
        EXPECT_FALSE(GameStarter::IsGameStarted());
        Assets::UnloadAll();
    }
}

}  // namespace
}  // namespace cf
