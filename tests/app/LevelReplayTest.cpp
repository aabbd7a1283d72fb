// Every shipped level has a winning replay, and every replay still wins and ends as recorded; the bot
// finds a win on a level and writes a replay that plays back the same.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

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

// The physics step gives the same result on any number of threads, so every replay ends as
// recorded on one thread and on four.
void ExpectEveryReplayWinsAsRecorded(const std::string& threads) {
    std::vector<fs::path> replays = FilesIn("replays");
    ASSERT_FALSE(replays.empty());
    for (const fs::path& replay : replays) {
        SCOPED_TRACE(replay.string());
        test::RunResult run =
            test::RunChainfall({"--headless", "--threads", threads, "--replay", replay.string()}, kAssets);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.Line("outcome: "), "outcome: won");
        EXPECT_NE(run.Line("stars: "), "stars: 0") << "a win with members in the chain";
        EXPECT_THAT(run.out, HasSubstr("replay check: same end state as recorded"));
    }
}

TEST(LevelReplayTest, EveryReplayStillWinsAndEndsAsRecorded) {
    ExpectEveryReplayWinsAsRecorded("1");
}

TEST(LevelReplayTest, EveryReplayEndsAsRecordedOnFourThreads) {
    ExpectEveryReplayWinsAsRecorded("4");
}

// People left on Gauntlet's spikes hang from a pinned limb; their bones used to gain energy until
// the physics guard put them back (in a win the bot found, at frame 1953). The replay keeps that
// win's input, which on the narrowed layout still leaves a shin pinned on the spikes from frame 811
// to the end of the run; it need not end as recorded after later changes. The run with no input
// holds the chain on its hook with every free person standing.
TEST(LevelReplayTest, PinnedPeopleOnGauntletKeepEveryBoneFinite) {
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--scene", "levels/Gauntlet.json", "--seconds", "25"},
        {"--headless", "--replay", CHAINFALL_TEST_DIR "/app/fixtures/replays/GauntletSpikes.replay"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        test::RunResult run = test::RunChainfall(args, kAssets);
        EXPECT_THAT(run.out, HasSubstr("frames: "));
        EXPECT_THAT(run.out, Not(HasSubstr("not finite")));
        for (const std::string& line : run.errLines) EXPECT_THAT(line, Not(HasSubstr("not finite")));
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

// The player's steering setting changes play, so a run records it in its replay's header with the
// other preferences, and the playback steers as the run did.
TEST(LevelReplayTest, TheSteeringSettingTravelsInTheReplayHeader) {
    test::TempFolder folder;
    const std::string prefs = folder / "prefs.json";
    std::ofstream(prefs) << R"({"SettingSteeringPercent": 150})";
    const std::string replay = folder / "steered.replay";
    const std::vector<std::string> play = {"--headless", "--scene", "levels/Sandbox.json", "--seconds", "6",
                                           "--input", kAssets + "/inputs/SandboxWin.json"};
    std::vector<std::string> recorded = play;
    recorded.insert(recorded.end(), {"--prefs", prefs, "--record", replay});
    test::RunResult run = test::RunChainfall(recorded, kAssets);
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string text = test::ReadText(replay);
    const nlohmann::json header = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(header["prefs"].value("SettingSteeringPercent", 0), 150) << header.dump();
    test::RunResult playback = test::RunChainfall({"--headless", "--replay", replay}, kAssets);
    EXPECT_THAT(playback.out, HasSubstr("replay check: same end state as recorded"));
    test::RunResult unset = test::RunChainfall(play, kAssets);
    EXPECT_NE(unset.Line("body hash: "), run.Line("body hash: ")) << "the setting steers differently";
}

}  // namespace
}  // namespace cf
