/*
 * Checks the user interface driven by the hub: UIManager switching panels and passing control
 * actions on as events, the level label, and the score counter. Events are raised by hand and the
 * result is read straight after, since these components react inside the raise. The one step that
 * needs a frame is UIManager's start, which fills the list of panels that a switch hides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/panels/EndPanelLevelText.h"
#include "kit/panels/ScoreManager.h"
#include "platform/core/Component.h"
#include "tests/kit/panels/TemplateScene.h"

namespace cf {
namespace {

using test::TemplateScene;

TEST(PanelsTest, EachSwitchLeavesExactlyOnePanelShown) {
    TemplateScene scene;
    EXPECT_EQ(scene.ShownPanels(), "MainMenu Lose Win Gameplay") << "as authored until the first switch";
    struct Step {
        const char* event;
        Notification<>& list;
        const char* shown;
    };
    Observer& hub = scene.Hub();
    // Each panel is reached twice, from a different situation each time, so a panel that is left
    // shown by one particular switch would be found.
    for (Step step :
         {Step{"main menu", hub.OnLoadMainMenu, "MainMenu"}, Step{"start", hub.OnStartGame, "Gameplay"},
          Step{"win", hub.OnWinLevel, "Win"}, Step{"lose", hub.OnLoseLevel, "Lose"},
          Step{"start", hub.OnStartGame, "Gameplay"}, Step{"lose", hub.OnLoseLevel, "Lose"},
          Step{"win", hub.OnWinLevel, "Win"}, Step{"main menu", hub.OnLoadMainMenu, "MainMenu"}}) {
        SCOPED_TRACE(step.event);
        step.list.Raise();
        EXPECT_EQ(scene.ShownPanels(), step.shown);
    }
}

TEST(PanelsTest, ASwitchBeforeTheManagerStartsOnlyShowsThePanel) {
    World world;
    Observer& hub = world.CreateObject("Hub").AddComponent<Observer>();
    Object& menu = world.CreateObject("Menu");
    Object& win = world.CreateObject("Win");
    win.SetActive(false);
    // The panels are assigned in the callback, so the manager is subscribed and has them before
    // its first frame.
    world.CreateObject("UI").AddComponentWith<UIManager>([&](UIManager& m) {
        m.mainMenuPanel = &menu;
        m.winPanel = &win;
    });
    hub.OnWinLevel.Raise();  // no frame yet: the list of panels is still empty
    EXPECT_TRUE(win.ActiveSelf());
    EXPECT_TRUE(menu.ActiveSelf()) << "the other panels keep their authored state";
    // Starts the manager, which collects its panels; from now on a switch also hides the others.
    world.Frame(0);
    hub.OnWinLevel.Raise();
    EXPECT_FALSE(menu.ActiveSelf());
}

TEST(PanelsTest, ControlActionsRaiseTheirEvents) {
    TemplateScene scene;
    std::vector<std::string> heard;
    scene.Hub().OnStartGame.Add([&] { heard.push_back("start"); });
    scene.Hub().OnLoadNextLevel.Add([&] { heard.push_back("next"); });
    scene.Hub().OnRestartGame.Add([&] { heard.push_back("restart"); });
    scene.ui->StartGame();
    scene.ui->LoadNextLevel();
    scene.ui->RestartGame();
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "next", "restart"}));
}

TEST(PanelsTest, LevelLabelShowsTheNumberAsReceived) {
    World world;
    Observer& hub = world.CreateObject("Hub").AddComponent<Observer>();
    Object& label = world.CreateObject("Label");
    Text& text = label.AddComponent<Text>();
    label.AddComponentWith<EndPanelLevelText>([&](EndPanelLevelText& l) { l.levelText = &text; });
    // The number is printed without adding one or limiting it, so 0 stays 0 and a negative level
    // keeps its sign.
    for (auto [level, shown] :
         std::vector<std::pair<int, std::string>>{{0, "level 0"}, {12, "level 12"}, {-3, "level -3"}}) {
        hub.OnLevelManagerLoaded.Raise(level);
        EXPECT_EQ(text.text, shown);
    }
}

TEST(PanelsTest, ScoreAddsAnnouncedPointsOncePerSubscription) {
    World world;
    Observer& hub = world.CreateObject("Hub").AddComponent<Observer>();
    Object& counter = world.CreateObject("Score");
    Text& text = counter.AddComponent<Text>();
    text.text = "authored";
    ScoreManager& score =
        counter.AddComponentWith<ScoreManager>([&](ScoreManager& s) { s.scoreText = &text; });
    EXPECT_EQ(text.text, "authored") << "nothing is written before the first addition";
    hub.OnAddingScore.Raise(5);
    hub.OnAddingScore.Raise(-2);
    EXPECT_EQ(text.text, "3");
    counter.SetActive(false);
    counter.SetActive(true);  // subscribed a second time
    hub.OnAddingScore.Raise(4);
    // Switching the object off did not remove the first subscription and switching it on added
    // another, so the 4 is counted twice: 3 + 4 + 4 = 11.
    EXPECT_EQ(score.Score(), 11);
    EXPECT_EQ(text.text, "11");
    world.DestroyImmediate(counter);
    hub.OnAddingScore.Raise(1);  // reaches no destroyed counter
    // Destroying the counter must remove both of its subscriptions; one left behind would make
    // this 2 and call into a destroyed component.
    EXPECT_EQ(hub.OnAddingScore.Count(), 1u) << "only the default line is left";
}

}  // namespace
}  // namespace cf
