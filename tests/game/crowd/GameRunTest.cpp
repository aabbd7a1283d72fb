// Whole runs of the game scene, headless: a scripted drag that wins the sandbox level, and a chain
// that loses every member.

#include <gtest/gtest.h>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/levels/LevelManagement.h"
#include "platform/audio/Audio.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/run/InputScript.h"
#include "platform/ui/Button.h"

namespace cf::test {
namespace {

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
