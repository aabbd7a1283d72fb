// The level's lines of the headless summary (level, stars, stalls) and random plays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChainfallRun.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// Runs single levels headless and compares lines of the printed summary. Each expectation takes
// the line that starts with a given prefix and compares it whole, prefix included. The runs differ
// in where their input comes from: a script, nothing, or a seeded random play. The random plays
// are told apart by their state hashes, so level and length must stay equal between the runs
// compared.
const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

test::RunResult Chainfall(const std::vector<std::string>& args) {
    return test::RunChainfall(args, kAssets);
}

TEST(LevelSummaryTest, AWonLevelNamesItselfAndItsStars) {
    // Sandbox's scripted win ends with a chain of 5; its sizes are 3 and 4.
    test::RunResult run = Chainfall({"--headless", "--scene", "levels/Sandbox.json", "--seconds", "15",
                                     "--input", kAssets + "/inputs/SandboxWin.json"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.Line("outcome: "), "outcome: won");
    EXPECT_EQ(run.Line("score: "), "score: 5");
    EXPECT_EQ(run.Line("level: "), "level: Sandbox");
    EXPECT_EQ(run.Line("stars: "), "stars: 3");
    EXPECT_EQ(run.Line("stall: "), "stall: no");
    EXPECT_THAT(run.Line("longest stall: "), HasSubstr(" s"));
    EXPECT_THAT(run.Line("won after: "), HasSubstr(" s")) << "the time from the press to the win";
}

TEST(LevelSummaryTest, ALevelNotPlayedHasNoStarsAndNoStall) {
    test::RunResult run = Chainfall({"--headless", "--scene", "levels/Spikes.json", "--seconds", "20"});
    // Running out of time without a win is still status 0, so the outcome must be read from the
    // summary, not from the status.
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.Line("level: "), "level: Spikes");
    EXPECT_EQ(run.Line("stars: "), "stars: 0");
    EXPECT_EQ(run.Line("stall: "), "stall: no") << "nothing stalls before the first press";
    // A line that is found comes back with its prefix, so an empty string means that no such line
    // was printed.
    EXPECT_EQ(run.Line("won after: "), "");
}

TEST(LevelSummaryTest, ARandomPlayIsTheSameForTheSameSeed) {
    // Only the seed varies, so a differing hash can come from nothing else.
    auto play = [](const char* seed) {
        return Chainfall(
            {"--headless", "--scene", "levels/Spikes.json", "--seconds", "8", "--random-play", seed});
    };
    test::RunResult first = play("4");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(play("4").Line("state hash: "), first.Line("state hash: "));
    EXPECT_NE(play("5").Line("state hash: "), first.Line("state hash: ")) << "the seed chooses the steering";
    // Same level and same length, but with a press script. An equal hash would mean that the
    // random play does no more than press.
    test::RunResult pressOnly =
        Chainfall({"--headless", "--scene", "levels/Spikes.json", "--seconds", "8", "--input",
                   CHAINFALL_TEST_DIR "/app/fixtures/inputs/PressOnly.json"});
    EXPECT_NE(pressOnly.Line("state hash: "), first.Line("state hash: ")) << "it steers";
}

TEST(LevelSummaryTest, ARandomPlayTakesThePlaceOfAnInputScript) {
    // The clash is a command line error, status 2, and it has to be the first error line even
    // though x.json names no real script.
    test::RunResult run = Chainfall({"--headless", "--random-play", "1", "--input", "x.json"});
    EXPECT_EQ(run.status, 2);
    ASSERT_FALSE(run.errLines.empty());
    EXPECT_THAT(run.errLines[0], HasSubstr("give --input or --random-play, not both"));
}

}  // namespace
}  // namespace cf
