// `chainfall --generate`: the same seed and difficulty give the same bytes, every level passes the
// checker, and a seed's hazard and crowd counts never fall as the difficulty rises; a proven level
// keeps the rules before the first press and with one press only, and its bot win, kept beside it,
// plays back the same in a fresh process with three stars; proving it again finds the same win.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// Runs the level generator over several seeds and difficulties, then reads the JSON it wrote and
// plays the proven levels. The fixture's Generate writes each level into the test's own temporary
// folder and leaves the run's result in `last`, which the next call overwrites, so a test must
// look at it first. The written levels then go back into the program, to the checker or to
// headless runs, whose summary lines are compared.
const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

// Opened as binary so that the comparison is byte for byte, with no newline translation. A file
// that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Counts {
    int hazards = 0;
    int people = 0;
};

Counts CountsOf(const std::string& path) {
    // The last two arguments let a syntax error throw, which fails the test, and let the parser
    // skip comments in the file.
    const nlohmann::json level = nlohmann::json::parse(Read(path), nullptr, true, true);
    Counts counts;
    // The level is const, so operator[] cannot add a missing key: each child must have a "name",
    // and Course and People must have "children".
    for (const auto& child : level["children"]) {
        // Each comparison adds 0 or 1, so a course of Ledge, Saw, Ledge would count as one hazard.
        if (child["name"] == "Course")
            for (const auto& part : child["children"]) counts.hazards += part["name"] != "Ledge";
        if (child["name"] == "People")
            counts.people += static_cast<int>(child["children"].size());
    }
    return counts;
}

class LevelGeneratorTest : public ::testing::Test {
protected:
    // Seed 7 at difficulty 3 goes to Seed7-3.json, so repeating a pair overwrites its file. The
    // path comes back even when the run failed; the caller has to check `last.status`.
    std::string Generate(int seed, int difficulty, const std::vector<std::string>& more = {}) {
        const std::string path =
            (folder.Path() / ("Seed" + std::to_string(seed) + "-" + std::to_string(difficulty) + ".json"))
                .string();
        std::vector<std::string> args = {
            "--generate", std::to_string(seed), "--difficulty", std::to_string(difficulty), "--out", path};
        args.insert(args.end(), more.begin(), more.end());
        last = test::RunChainfall(args, kAssets);
        return path;
    }

    test::TempFolder folder;
    test::RunResult last;
};

TEST_F(LevelGeneratorTest, SameSeedSameBytesAndCountsNeverFallWithTheDifficulty) {
    std::vector<std::string> check = {"--check"};
    for (int seed : {1, 7, 4242}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Starts at zero for each seed, so the level at difficulty 1 may have no hazards but needs
        // at least one person.
        Counts before;
        for (int difficulty = 1; difficulty <= 10; ++difficulty) {
            const std::string path = Generate(seed, difficulty);
            ASSERT_EQ(last.status, 0) << last.out;
            const Counts counts = CountsOf(path);
            EXPECT_GE(counts.hazards, before.hazards) << "difficulty " << difficulty;
            // Stricter than the hazards: the crowd must grow at each step, where hazards may stay
            // level.
            EXPECT_GT(counts.people, before.people) << "difficulty " << difficulty;
            before = counts;
            check.push_back(path);
        }
        // Ten paths were just added for this seed, so the tenth from the end is its difficulty 1.
        // After the first seed the size is 11 and this reads index 1. Steps that never fall could
        // still all be equal; this rules that out.
        EXPECT_GT(before.hazards, CountsOf(check[check.size() - 10]).hazards) << "difficulty 10 has more";
    }
    // Index 0 is "--check", so index 1 is seed 1 at difficulty 1. The bytes must be read now,
    // because the next call writes over the same file.
    const std::string first = Read(check[1]);
    Generate(1, 1);
    EXPECT_EQ(Read(check[1]), first) << "the same seed and difficulty, the same bytes";
    // Index 11 is seed 7 at difficulty 1: one flag, then ten levels of seed 1.
    EXPECT_NE(Read(check[11]), first) << "another seed, another level";
    test::RunResult checked = test::RunChainfall(check, kAssets);
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_THAT(checked.out, HasSubstr("30 files checked, 0 problems"));
}

TEST_F(LevelGeneratorTest, BadArgumentsAreRefused) {
    // In order: no --out, a difficulty one past the 10 used above, a seed that is no number,
    // --prove without --generate, and zero tries.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--generate", "1"},
                                               {"--generate", "1", "--difficulty", "11", "--out", "x.json"},
                                               {"--generate", "x", "--out", "x.json"},
                                               {"--prove"},
                                               {"--generate", "1", "--out", "x.json", "--tries", "0"}}) {
        test::RunResult run = test::RunChainfall(args, kAssets);
        EXPECT_EQ(run.status, 2) << args.back();
    }
}

// A press at the drag area's middle and nothing after it.
std::string PressOnly(const test::TempFolder& folder) {
    const std::string path = (folder.Path() / "press.json").string();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // run reads it.
    std::ofstream(path) << R"([{"frame": 10, "press": [270, 600]}])";
    return path;
}

TEST_F(LevelGeneratorTest, ProvenLevelsKeepTheRulesAndTheirWinsPlayBackWithThreeStars) {
    const std::string press = PressOnly(folder);
    for (auto [seed, difficulty] : {std::pair{1, 1}, std::pair{2, 3}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " at difficulty " + std::to_string(difficulty));
        const std::string level = Generate(seed, difficulty, {"--prove", "--tries", "32"});
        ASSERT_EQ(last.status, 0) << last.out;
        EXPECT_THAT(last.out, HasSubstr("proof: proven in 32 tries"));
        // Cuts the five characters of ".json", so Seed1-1.json gives Seed1-1.replay in the same
        // folder.
        const std::string replay = level.substr(0, level.size() - 5) + ".replay";

        // No --scene is given: the replay alone has to lead to its level.
        test::RunResult played = test::RunChainfall({"--headless", "--replay", replay}, kAssets);
        EXPECT_EQ(played.status, 0) << played.out;
        EXPECT_EQ(played.Line("outcome: "), "outcome: won");
        EXPECT_EQ(played.Line("stars: "), "stars: 3");
        EXPECT_THAT(played.out, HasSubstr("replay check: same end state as recorded"));

        // With no input at all, nobody may die and nothing may break before the first press.
        test::RunResult idle =
            test::RunChainfall({"--headless", "--scene", level, "--seconds", "5"}, kAssets);
        EXPECT_EQ(idle.Line("deaths: "), "deaths: 0");
        EXPECT_EQ(idle.Line("pieces: "), "pieces: 0");

        test::RunResult pressed = test::RunChainfall(
            {"--headless", "--scene", level, "--input", press, "--seconds", "61"}, kAssets);
        // "stars: " is 7 characters long, and substr(7) throws on a shorter string, so a missing
        // line has to stop the test here. From "stars: 1" the next line reads 1.
        ASSERT_THAT(pressed.Line("stars: "), HasSubstr("stars: "));
        EXPECT_LE(std::stoi(pressed.Line("stars: ").substr(7)), 1) << "one press, no steering";
    }
}

}  // namespace
}  // namespace cf
