// Whole runs of the game scene, headless: a scripted drag that wins the sandbox level, and a chain
// that loses every member.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/levels/LevelManagement.h"
#include "platform/audio/Audio.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/run/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace cf::test {
namespace {

// What the player sees of a level just shown: the camera's pose, the counters and the start panel.
struct Look {
    Vec3 camera;
    Quat rotation;
    bool score, coins, backings, startPanel;
    std::string coinsText;
};

Look LookOf(const World& world) {
    const Object& camera = Camera::Main(const_cast<World&>(world))->GetObject();
    const Object& canvas = *world.Find("Canvas");
    return {camera.Position(),
            camera.Rotation(),
            canvas.Find("Score")->ActiveSelf(),
            canvas.Find("Coins/Count")->ActiveSelf(),
            canvas.Find("ScoreBacking")->ActiveSelf() && canvas.Find("Coins")->ActiveSelf(),
            canvas.Find("StartPanel")->ActiveSelf(),
            canvas.Find("Coins/Count")->GetComponent<Text>()->text};
}

class GameRunTest : public ::testing::Test {
protected:
    GameRunTest() {
        Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
        Prefs::Open("");  // the level loader reads and writes its position here
        Random::Seed(0);
        Crowd::Get() = Crowd{};
        std::string error = Assets::LoadScene(world, "scenes/Game.json");
        EXPECT_EQ(error, "");
        // The sandbox first, then the catalogue's first level.
        LevelManagement* loader = world.FindComponent<LevelManagement>();
        EXPECT_NE(loader, nullptr);
        if (loader)
            loader->Levels = {{Assets::LoadTemplate("levels/Sandbox.json").value, nullptr},
                              {Assets::LoadTemplate("levels/Ledges.json").value, nullptr}};
        world.Frame(kDt);  // the level loader shows its level as it starts
        crowd = world.FindComponent<PeopleControlManager>();
    }
    ~GameRunTest() override { world.Clear(); }

    void Play(InputScript& script, int frames) {
        for (int i = 0; i < frames; ++i) {
            script.Feed(world.Get<Input>(), world.FrameCount() + 1);
            world.Frame(kDt);
        }
    }
    bool Shown(const char* panel) const { return world.Find("Canvas")->Find(panel)->ActiveSelf(); }
    // A tap: press and release on the centre of a user-interface element, in one frame.
    void Tap(const char* element) {
        Rect r = world.Find("Canvas")->Find(element)->GetComponent<RectTransform>()->ScreenRect();
        Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        world.Get<Input>().Feed({InputEvent::Kind::PointerDown, at, {}});
        world.Get<Input>().Feed({InputEvent::Kind::PointerUp, at, {}});
        world.Frame(kDt);
    }
    // The level just shown (one frame ago) waits for a press and looks as in a game that starts on it.
    void ExpectShownAsFresh(const std::string& level) {
        ASSERT_EQ(world.Find("Levels")->Child(0).Name(), level);
        crowd = world.FindComponent<PeopleControlManager>();
        world.Frame(kDt);
        EXPECT_FALSE(crowd->IsGame()) << "the tap on the button started no play";
        const Look shown = LookOf(world);
        EXPECT_EQ(Camera::Main(world)->GetObject().ChildCount(), 0u) << "the win effect went with its level";
        Tap("DragArea");
        EXPECT_TRUE(crowd->IsGame()) << "a press on the level starts play";

        Prefs::Open("");
        World fresh;
        ASSERT_EQ(Assets::LoadScene(fresh, "scenes/Game.json"), "");
        fresh.FindComponent<LevelManagement>()->Levels = {
            {Assets::LoadTemplate("levels/" + level + ".json").value, nullptr}};
        fresh.Frame(kDt);  // shows the level
        fresh.Frame(kDt);
        const Look started = LookOf(fresh);
        EXPECT_LT(Distance(shown.camera, started.camera), 1e-4f);
        EXPECT_LT(Angle(shown.rotation, started.rotation), 0.01f);
        EXPECT_EQ(shown.score, started.score);
        EXPECT_EQ(shown.coins, started.coins);
        EXPECT_EQ(shown.backings, started.backings);
        EXPECT_EQ(shown.startPanel, started.startPanel);
        EXPECT_EQ(shown.coinsText, started.coinsText);
        fresh.Clear();
    }
    void WinTheSandbox() {
        Loaded<InputScript> script =
            InputScript::Load(CHAINFALL_SOURCE_DIR "/assets/inputs/SandboxWin.json", kDt);
        ASSERT_TRUE(script) << script.error;
        Play(script.value, 15 * 60);
        world.Get<Input>().Feed({InputEvent::Kind::PointerUp, {270, 600}, {}});  // the drag ends
        world.Frame(kDt);
        ASSERT_TRUE(Shown("WinPanel"));
        ASSERT_TRUE(crowd->Released()) << "the camera closed in";
    }

    static constexpr float kDt = 1.0f / 60;
    World world;
    PeopleControlManager* crowd = nullptr;
};

TEST_F(GameRunTest, TheScriptedDragGathersPeopleCoinsAndWins) {
    Loaded<InputScript> script =
        InputScript::Load(CHAINFALL_SOURCE_DIR "/assets/inputs/SandboxWin.json", kDt);
    ASSERT_TRUE(script) << script.error;
    ASSERT_NE(crowd, nullptr);
    const int joins = Audio::Played("join"), coinSounds = Audio::Played("coin"), wins = Audio::Played("win");
    Play(script.value, 15 * 60);

    EXPECT_TRUE(Crowd::Get().Won());
    // Heard once for each join and coin, and once for the win (on the null device, in tests). The
    // sandbox kills no one, so every join is still a member; the score stops counting at the win,
    // and people may join after it.
    EXPECT_EQ(Audio::Played("join") - joins, static_cast<int>(crowd->MemberCount()) - 1);
    EXPECT_EQ(Audio::Played("coin") - coinSounds, Crowd::Get().Coins());
    EXPECT_EQ(Audio::Played("win") - wins, 1);
    EXPECT_TRUE(crowd->Released()) << "the chain was released at the camera stop";
    EXPECT_GE(crowd->Score(), 3);
    EXPECT_GE(Crowd::Get().Coins(), 3);
    EXPECT_TRUE(Shown("WinPanel"));
    EXPECT_FALSE(Shown("LoosePanel"));
    EXPECT_FALSE(Shown("ScoreBacking")) << "the HUD's counters and their backings make way for the panel";
    EXPECT_FALSE(Shown("Coins"));
    EXPECT_EQ(world.Find("Canvas")->Find("WinPanel/BigScore")->GetComponent<Text>()->text,
              std::to_string(crowd->Score()));
}

TEST_F(GameRunTest, ThePanelButtonsGoOnToTheNextLevelOrPlayTheSameOneAgain) {
    Loaded<InputScript> script =
        InputScript::Load(CHAINFALL_SOURCE_DIR "/assets/inputs/SandboxWin.json", kDt);
    ASSERT_TRUE(script) << script.error;
    Play(script.value, 15 * 60);
    ASSERT_TRUE(Shown("WinPanel"));

    world.Find("Canvas")->Find("WinPanel/Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 1) << "the won level counts as completed";
    EXPECT_FALSE(Shown("WinPanel"));
    EXPECT_TRUE(Shown("StartPanel"));
    ASSERT_EQ(world.Find("Levels")->ChildCount(), 1u);
    EXPECT_EQ(world.Find("Levels")->Child(0).Name(), "Ledges");
    crowd = world.FindComponent<PeopleControlManager>();
    ASSERT_NE(crowd, nullptr);
    EXPECT_FALSE(Crowd::Get().Won());
    EXPECT_EQ(crowd->MemberCount(), 1u) << "a fresh level: only the player's first person";

    world.Find("Canvas")->Find("LoosePanel/Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 1) << "a restart completes nothing";
    ASSERT_EQ(world.Find("Levels")->ChildCount(), 1u);
    EXPECT_EQ(world.Find("Levels")->Child(0).Name(), "Ledges");
}

// After a win past the camera stop, the level shown next by the win panel's button, or again by
// "Try again", looks as it does when the game starts on it, and waits for a press of its own.
TEST_F(GameRunTest, ALevelReachedByTheWinPanelsButtonLooksAsWhenTheGameStartsOnIt) {
    WinTheSandbox();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(world.Find("Canvas")->Find("Score")->ActiveSelf()) << "the win hid the counters";
    Tap("WinPanel/Button");  // press and release in one frame
    ExpectShownAsFresh("Ledges");
}

TEST_F(GameRunTest, ALevelPlayedAgainPastTheCameraStopLooksAsWhenTheGameStartsOnIt) {
    WinTheSandbox();
    ASSERT_FALSE(HasFatalFailure());
    world.FindComponent<LevelManagement>()->RestartLevel();
    world.Frame(kDt);
    ExpectShownAsFresh("Sandbox");
}

TEST(GameStartTest, APressBeforeTheLevelIsShownStartsNoPlay) {
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
    Prefs::Open("");
    World world;
    ASSERT_EQ(Assets::LoadScene(world, "scenes/Game.json"), "");
    // Pressed in the frame in which the loader shows its level, as it starts.
    world.Get<Input>().Feed({InputEvent::Kind::PointerDown, {270, 600}, {}});
    world.Frame(1.0f / 60);
    auto* crowd = world.FindComponent<PeopleControlManager>();
    ASSERT_NE(crowd, nullptr);
    EXPECT_FALSE(crowd->IsGame());
    world.Get<Input>().Feed({InputEvent::Kind::PointerUp, {270, 600}, {}});
    world.Frame(1.0f / 60);
    // On the start hint, which is no button: play starts.
    Rect hint = world.Find("Canvas")->Find("StartPanel/Hint")->GetComponent<RectTransform>()->ScreenRect();
    world.Get<Input>().Feed(
        {InputEvent::Kind::PointerDown, {hint.x + hint.width / 2, hint.y + hint.height / 2}, {}});
    world.Frame(1.0f / 60);
    EXPECT_TRUE(crowd->IsGame());
    world.Clear();
}

TEST_F(GameRunTest, LosingEveryMemberShowsTheLosePanelTwoSecondsLater) {
    InputScript press = InputScript::FromEntries({{30, {InputEvent::Kind::PointerDown, {270, 600}, {}}}});
    Play(press, 60);
    ASSERT_TRUE(crowd->IsGame());
    const int losses = Audio::Played("loss");
    while (!crowd->Members().empty()) PeopleControlManager::RemoveGuy(crowd->Members().back().Get());
    EXPECT_TRUE(crowd->Lost());
    EXPECT_EQ(Audio::Played("loss") - losses, 1);

    Play(press, 110);
    EXPECT_FALSE(Shown("LoosePanel"));
    Play(press, 15);
    EXPECT_TRUE(Shown("LoosePanel"));
    EXPECT_FALSE(Crowd::Get().Won());
}

}  // namespace
}  // namespace cf::test
