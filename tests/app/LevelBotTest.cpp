// `chainfall --bot`: what would make its search useless (a replay it cannot write, a scene that does
// not load) stops it before it searches, with the reason; and no try plays on past the budget.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

test::RunResult Bot(const std::string& scene, const std::string& record, const std::string& budget) {
    return test::RunChainfall({"--bot", "--scene", scene, "--budget", budget, "--record", record}, kAssets);
}

TEST(LevelBotTest, AReplayItCannotWriteOrASceneThatDoesNotLoadStopsItBeforeItSearches) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "folder");
    const std::string faulty = CHAINFALL_TEST_DIR "/app/fixtures/levels/Faulty.json";
    struct Case {
        std::string scene, record, error;
    } cases[] = {
        {"levels/Ledges.json", "/nonexistent-folder/a.replay",
         "cannot write the replay /nonexistent-folder/a.replay: No such file or directory"},
        {"levels/Ledges.json", folder / "folder",
         "cannot write the replay " + folder / "folder" + ": Is a directory"},
        {"levels/Missing.json", folder / "a.replay", "levels/Missing.json: No such file or directory"},
        {faulty, folder / "a.replay",
         "Faulty.json: /children/0/components/0/speed: expected a number, got string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const test::RunResult run = Bot(c.scene, c.record, "5");
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.errLines.size(), 1u);
        EXPECT_THAT(run.errLines[0], StartsWith("chainfall: "));
        EXPECT_THAT(run.errLines[0], HasSubstr(c.error));
        EXPECT_THAT(run.out, Not(HasSubstr("generation"))) << "nothing was tried";
        EXPECT_FALSE(std::filesystem::exists(folder / "a.replay"));
    }
}

// A budget shorter than any try: the tries under way when it runs out are stopped, so none ends and
// nothing is written, rather than a whole generation played to its end.
TEST(LevelBotTest, NoTryPlaysOnPastTheBudget) {
    test::TempFolder folder;
    const test::RunResult run = Bot("levels/Ledges.json", folder / "a.replay", "0.01");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("bot: no win found in 0 tries"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.replay"));
    EXPECT_TRUE(run.errLines.empty());
}

}  // namespace
}  // namespace cf
