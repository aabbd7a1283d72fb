// The star rule, and the chain it judges as the crowd records it when the win is declared.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/levels/LevelStars.h"
#include "platform/run/HeadlessReport.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// Each case goes through the rule without a world: a win with at least one member starts at one
// star, and either size adds a star when the members reach it, whatever the other size is. With 4
// members against sizes 6 and 4 that makes 1 + 0 + 1 = 2.
TEST(LevelStarsTest, OneStarForAWinWithMembersAndOneMoreForEachSizeReached) {
    struct Case {
        const char* what;
        LevelEnd end;
        int two, three, stars;
    } cases[] = {
        {"not won", {false, 0, 12}, 3, 5, 0},
        {"not won although the chain is long", {false, 12, 12}, 3, 5, 0},
        {"a win on an empty chain (glass broken by the last member)", {true, 0, 9}, 3, 5, 0},
        {"a win with one member", {true, 1, 1}, 3, 5, 1},
        {"just below the two-star size", {true, 2, 2}, 3, 5, 1},
        {"at the two-star size", {true, 3, 3}, 3, 5, 2},
        {"between the sizes", {true, 4, 4}, 3, 5, 2},
        {"at the three-star size", {true, 5, 5}, 3, 5, 3},
        {"well past it", {true, 40, 40}, 3, 5, 3},
        {"sizes out of order: each reached adds one", {true, 4, 4}, 6, 4, 2},
        {"both sizes 1: every win with members", {true, 1, 1}, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LevelStars::Stars(c.end, c.two, c.three), c.stars);
    }
}

// A chain of two, held as references into the scene's world. The scene must stay the first member,
// because the initialisers after it call into it.
class LevelStarsCrowdTest : public ::testing::Test {
protected:
    CrowdScene scene;
    GuyScript& player = scene.Person("Player", {0, 10, 0});
    GuyScript& second = scene.Person("Second", {1, 8, 0});
    PeopleControlManager& controller = scene.Controller(player);
    LevelStars& goals = scene.world.CreateObject("Level").AddComponent<LevelStars>();

    // With two members and sizes 2 and 3 a win is worth exactly two stars, which tells it apart
    // from both a bare win and a full three.
    void SetUp() override {
        goals.twoStarChain = 2;
        goals.threeStarChain = 3;
        scene.Join(second, player);
        scene.Frames(1);  // the score follows the chain: 2
    }
};

TEST_F(LevelStarsCrowdTest, AWinWithMembersIsJudgedOnItsScore) {
    EXPECT_EQ(LevelStars::Current(scene.world), 0) << "not won yet";
    PeopleControlManager::Win();
    EXPECT_EQ(LevelEnd::Now().membersAtWin, 2);
    // Both members go after the win, so a count taken from the live chain would now give 0 stars
    // instead of 2.
    PeopleControlManager::RemoveGuy(&second);
    PeopleControlManager::RemoveGuy(&player);
    EXPECT_EQ(LevelStars::Current(scene.world), 2) << "members lost after the win keep its stars";
}

TEST_F(LevelStarsCrowdTest, AWinDeclaredOnAnEmptyChainEarnsNone) {
    PeopleControlManager::RemoveGuy(&second);
    PeopleControlManager::RemoveGuy(&player);
    PeopleControlManager::Check();  // as glass does after the last member broke it
    ASSERT_TRUE(Crowd::Get().Won()) << "the game still declares the win";
    EXPECT_EQ(LevelEnd::Now().membersAtWin, 0);
    EXPECT_EQ(LevelStars::Current(scene.world), 0);
    const std::vector<std::string> summary = HeadlessReport::Summary(scene.world);
    EXPECT_NE(std::find(summary.begin(), summary.end(), "outcome: empty win"), summary.end())
        << "the headless summary does not call it a win";
}

TEST_F(LevelStarsCrowdTest, AZoneThatOnlyRaisesTheFlagRecordsTheChainToo) {
    // The chain has to be recorded as the flag goes up: the Win that follows finds the flag set
    // and would leave the members unrecorded.
    Crowd::Get().RaiseWinFlag();
    PeopleControlManager::Win();  // does nothing more: the flag is set
    EXPECT_EQ(LevelEnd::Now().membersAtWin, 2);
    EXPECT_EQ(LevelStars::Current(scene.world), 2);
}

TEST_F(LevelStarsCrowdTest, ALevelWithoutStarsGivesOneForAWin) {
    // From here on goals refers to a destroyed component and must not be used. By its sizes the
    // two members would have earned two stars.
    scene.world.DestroyImmediate(goals.GetObject());
    scene.Frames(1);
    PeopleControlManager::Win();
    EXPECT_EQ(LevelStars::Current(scene.world), 1);
}

}  // namespace
}  // namespace cf::test
