/*
 * Runs the level progression against real scene loads. Opening a scene and running frames lets its
 * LevelManager compare the stored number with the active scene: on a mismatch it asks for the
 * stored scene, on a match it announces the level and the label shows it. Raising the hub's
 * next-level and restart lists then drives further loads. The number lives in Prefs and outlasts
 * every scene, while the hub and the manager are replaced with each load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/hub/DebugTools.h"
#include "kit/hub/GameConstants.h"
#include "kit/hub/LevelManager.h"
#include "kit/hub/Observer.h"
#include "kit/hub/RestartLevel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Text.h"

namespace cf {
namespace {

// Four level scenes, each with a hub, a progression and a level label.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::SetRoot(CHAINFALL_TEST_DIR "/kit/hub/fixtures");
        Prefs::Open("");
        ASSERT_EQ(scenes.ReadBuildList(), "");
    }
    void TearDown() override {
        Prefs::Close();
        Assets::UnloadAll();
    }

    // Opens a scene as the build would and runs frames until no load is pending.
    void Open(const char* path) {
        // A fatal assertion leaves only this helper, not the calling test, so the caller's own
        // expectations still run after a failed open.
        ASSERT_EQ(scenes.OpenScene(path), "");
        Settle();
    }
    // A fixed number of frames, with no check for pending loads. It has to cover a start that is
    // sent on to a second scene, whose components must then start too.
    void Settle() {
        for (int i = 0; i < 4; ++i) world.Frame(0.02f);
    }
    std::string Label() const {
        Object* label = world.Find("Level");
        return label ? label->GetComponent<Text>()->text : "";
    }
    // An empty result keeps a missing key apart from a stored 0, which is a valid level.
    std::optional<int> Stored() const {
        if (!Prefs::HasKey(GameConstants::PrefsCurrentLevel))
            return std::nullopt;
        return Prefs::GetInt(GameConstants::PrefsCurrentLevel);
    }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Log::SinkHandle logHandle = Log::AddSink(log);
    World world;
    SceneManager& scenes = world.Get<SceneManager>();
};

TEST_F(LevelManagerTest, StartSendsThePlayerToTheStoredLevelAndConfirmsItThere) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        const char* opened;
        int scene;
    };
    // With nothing stored the opened scene 0 is the right one. In the other two cases the stored
    // number wins over the scene opened, also when it is lower: stored 0 with Level3 opened ends
    // in scene 0.
    for (Case c : {Case{"fresh install", std::nullopt, "scenes/Level0.json", 0},
                   Case{"stored 2, build opens 0", 2, "scenes/Level0.json", 2},
                   Case{"stored 0, build opens 3", 0, "scenes/Level3.json", 0}}) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        if (c.stored)
            Prefs::SetInt("currentLevel", *c.stored);
        log->Clear();
        Open(c.opened);
        EXPECT_EQ(scenes.ActiveSceneIndex(), c.scene);
        EXPECT_EQ(Label(), "level " + std::to_string(c.scene));
        EXPECT_EQ(log->Count("OnLevelManagerLoaded trigerred"), 1) << "raised only in the right scene";
        EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), c.scene);
    }
}

TEST_F(LevelManagerTest, NextLevelAdvancesStoresAndWrapsAfterTheLastScene) {
    Open("scenes/Level0.json");
    // There are four scenes, so the number after 3 is 0; the fifth step shows that counting goes
    // on normally after the wrap.
    for (int expected : {1, 2, 3, 0, 1}) {
        SCOPED_TRACE(expected);
        log->Clear();
        // The hub is looked up again in each round because the load in the round before destroyed
        // the previous one.
        Observer::Instance()->OnLoadNextLevel.Raise();
        Settle();
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(scenes.ActiveSceneIndex(), expected);
        EXPECT_EQ(Label(), "level " + std::to_string(expected));
        std::vector<LogLine> lines = log->Lines();
        // Stops the test before the indexing below could read past the end of the list.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1].text, "UpdateActiveLevel");
        EXPECT_EQ(lines[2].text, "<color=red> Setted active level prefs to currentlevel = " +
                                     std::to_string(expected) + " </color>");
    }
}

TEST_F(LevelManagerTest, RestartReloadsTheOpenSceneAndKeepsTheNumber) {
    // Written with the literal key but read back by Stored() through GameConstants, so a changed
    // constant would fail here.
    Prefs::SetInt("currentLevel", 2);
    Open("scenes/Level0.json");
    Ref<Observer> before = Observer::Instance();
    Observer::Instance()->OnRestartGame.Raise();
    Settle();
    EXPECT_EQ(scenes.ActiveSceneIndex(), 2);
    EXPECT_EQ(Stored(), 2);
    EXPECT_FALSE(before) << "the reloaded scene brings a fresh hub";
    EXPECT_NE(Observer::Instance(), nullptr);

    world.Find("Hub")->AddComponent<RestartLevel>().Restart();  // by the open scene's name
    Settle();
    EXPECT_EQ(scenes.ActiveSceneName(), "Level2");
    EXPECT_EQ(Stored(), 2);
}

TEST_F(LevelManagerTest, ClearingAndSettingTheStoredNumber) {
    Prefs::SetInt("currentLevel", 3);
    Open("scenes/Level0.json");
    ASSERT_EQ(scenes.ActiveSceneIndex(), 3);
    DebugTools& tools = world.Find("Hub")->AddComponent<DebugTools>();
    tools.levelNumberToSet = 1;
    tools.SetLevelData();
    EXPECT_EQ(Stored(), 1);
    tools.ResetAll();
    EXPECT_EQ(Stored(), std::nullopt);
    // Stored again so that CleanPrefs has a key to remove, since ResetAll has just deleted it.
    Prefs::SetInt("currentLevel", 3);
    LevelManager::Instance()->CleanPrefs();
    EXPECT_EQ(Stored(), std::nullopt);
    Open("scenes/Level0.json");
    EXPECT_EQ(scenes.ActiveSceneIndex(), 0) << "after clearing, a start behaves as a fresh install";
}

TEST_F(LevelManagerTest, AStoredNumberOutsideTheListIsRefusedAndTheSceneStays) {
    // The list holds indexes 0 to 3. The load of 9 is refused, and since scene 1 never matches the
    // stored number, the level is not announced either.
    Prefs::SetInt("currentLevel", 9);
    Open("scenes/Level1.json");
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_TRUE(log->ContainsPart("no scene at build index 9"));
    EXPECT_EQ(log->Count("OnLevelManagerLoaded trigerred"), 0);
}

TEST_F(LevelManagerTest, ADestroyedManagerLeavesTheHub) {
    Open("scenes/Level0.json");
    Observer* hub = Observer::Instance();
    // Taken as a difference because the hub's list also holds subscribers other than the manager.
    std::size_t before = hub->OnLoadNextLevel.Count();
    world.DestroyImmediate(*LevelManager::Instance());
    EXPECT_EQ(hub->OnLoadNextLevel.Count(), before - 1);
    EXPECT_EQ(hub->OnRestartGame.Count(), 1u) << "only the default line is left";
    hub->OnLoadNextLevel.Raise();
    Settle();
    EXPECT_EQ(scenes.ActiveSceneIndex(), 0);
}

}  // namespace
}  // namespace cf
