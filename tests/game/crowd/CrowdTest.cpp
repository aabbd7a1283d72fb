// The crowd's process-wide state: what survives a level replacement and a scene, and what each
// controller's setup starts again.

#include <gtest/gtest.h>

#include "game/crowd/Crowd.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/levels/LevelManagement.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"

namespace cf::test {
namespace {

constexpr float kDt = 1.0f / 60;

TEST(CrowdTest, TwoLevelsInOneProcessKeepTheStateThatOutlivesThemAndResetTheRest) {
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
    Prefs::Open("");
    Random::Seed(0);
    Crowd& crowd = Crowd::Get();
    // Assigning a fresh value clears what earlier tests in the process left behind, while the
    // reference stays valid because the object itself remains the same.
    crowd = Crowd{};
    EXPECT_EQ(crowd.Controller(), nullptr);
    EXPECT_FALSE(crowd.HitEffect());
    EXPECT_EQ(crowd.Coins(), 0);
    EXPECT_FALSE(crowd.Won());
    EXPECT_TRUE(crowd.CamChase());

    World world;
    ASSERT_EQ(Assets::LoadScene(world, "scenes/Game.json"), "");
    auto* loader = world.FindComponent<LevelManagement>();
    ASSERT_NE(loader, nullptr);
    // A level with a hit effect, then one without.
    loader->Levels = {{Assets::LoadTemplate("levels/Ledges.json").value, nullptr},
                      {Assets::LoadTemplate("levels/Sandbox.json").value, nullptr}};
    // The loader shows its first level during this frame, so the controller can be looked up only
    // afterwards.
    world.Frame(kDt);
    auto* first = world.FindComponent<PeopleControlManager>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(crowd.Controller(), first);
    ASSERT_TRUE(crowd.HitEffect()) << "Ledges publishes its hit effect";
    // Kept as a bare address for comparing identity later, after the level that published the
    // effect has been replaced.
    const Object* ledgesHit = crowd.HitEffect().Get();

    // The chain reaches the camera stop: the release clears camChase.
    const Object* stop = world.Find("CameraStop");
    ASSERT_NE(stop, nullptr);
    // Puts the first person's hips one unit below the stop, so the next frame releases the chain
    // without having to play the level.
    first->Hips().front()->SetPosition({0, stop->Position().y - 1, 0});
    world.Frame(kDt);
    EXPECT_TRUE(first->Released());
    EXPECT_FALSE(crowd.CamChase());
    // Coins and the win flag are set to non-default values first, so that the checks after the
    // level change can tell a reset from a value never touched.
    crowd.AddCoin();
    crowd.AddCoin();
    crowd.RaiseWinFlag();
    EXPECT_EQ(crowd.Coins(), 2);

    // The Ref turns empty once its target is destroyed, which can be tested; the raw pointer in
    // first can't show this and must not be used after the change.
    Ref<PeopleControlManager> old = first;
    loader->NextLevel();
    world.Frame(kDt);
    EXPECT_FALSE(old) << "the first level's controller went with its level";
    auto* second = world.FindComponent<PeopleControlManager>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(crowd.Controller(), second);
    EXPECT_EQ(crowd.Coins(), 0) << "each setup starts the coins again";
    EXPECT_FALSE(crowd.Won()) << "and the win flag";
    EXPECT_FALSE(crowd.CamChase()) << "once cleared, cleared for every later level";
    EXPECT_EQ(crowd.HitEffect().Get(), ledgesHit) << "a level without a hit effect keeps the last one";

    // The scene goes; the state stays for the next one.
    world.Clear();
    // Clearing the world drops the controller, while the camera flag and the hit effect, which the
    // crowd state holds itself, stay.
    EXPECT_EQ(crowd.Controller(), nullptr);
    EXPECT_FALSE(crowd.CamChase());
    EXPECT_EQ(crowd.HitEffect().Get(), ledgesHit);
    crowd.Check();
    EXPECT_FALSE(crowd.Won()) << "without a controller there is no chain to find empty";
}

}  // namespace
}  // namespace cf::test
