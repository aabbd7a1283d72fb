// Every shipped level has a winning replay, and every replay still wins and ends as recorded; the bot
// finds a win on a level and writes a replay that plays back the same.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

// The order in which a directory iterator returns entries is unspecified, so the paths are sorted
// to visit the files in the same order on each run.
std::vector<fs::path> FilesIn(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kAssets + "/" + folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LevelReplayTest, EveryLevelHasAReplay) {
    for (const fs::path& level : FilesIn("levels")) {
        SCOPED_TRACE(level.string());
        // Level and replay are paired by stem: levels/Sandbox.json needs replays/Sandbox.replay.
        // Renaming one means renaming the other.
        EXPECT_TRUE(fs::exists(kAssets + "/replays/" + level.stem().string() + ".replay"));
    }
}

TEST(LevelReplayTest, EveryReplayStillWinsAndEndsAsRecorded) {
    std::vector<fs::path> replays = FilesIn("replays");
    // With no replays the loop below would check nothing and the test would pass.
    ASSERT_FALSE(replays.empty());
    for (const fs::path& replay : replays) {
        SCOPED_TRACE(replay.string());
        test::RunResult run = test::RunChainfall({"--headless", "--replay", replay.string()}, kAssets);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.Line("outcome: "), "outcome: won");
        // Winning is not enough: a replay that still wins but ends in a different state than the
        // recorded one fails here.
        EXPECT_THAT(run.out, HasSubstr("replay check: same end state as recorded"));
    }
}

TEST(LevelReplayTest, TheBotFindsAWinAndWritesAReplayThatPlaysBackTheSame) {
    test::TempFolder folder;
    // The recording goes to a temporary folder, which leaves the shipped replay of the same level
    // alone.
    const std::string replay = folder / "Sandbox.replay";
    test::RunResult run = test::RunChainfall(
        {"--bot", "--scene", "levels/Sandbox.json", "--seed", "3", "--budget", "40", "--record", replay},
        kAssets);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("generation 1: 32 tries, best: "));
    EXPECT_THAT(run.out, HasSubstr("(plays back the same)"));
    // The bot's run already reports that its replay plays back the same; a second run, given just
    // the written file, must reach the win as well.
    test::RunResult playback = test::RunChainfall({"--headless", "--replay", replay}, kAssets);
    EXPECT_EQ(playback.Line("outcome: "), "outcome: won");
}

}  // namespace
}  // namespace cf
