// The chainfall executable run headless as a child process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/temp_folder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kFixtures = CHAINFALL_TEST_DIR "/app/fixtures";

struct RunResult {
    int status = -1;
    std::string out;
    std::vector<std::string> errLines;

    // The line of the summary that starts with `key`, or "" when there is none.
    std::string Line(const std::string& key) const {
        std::size_t at = out.find("\n" + key);
        if (out.rfind(key, 0) == 0)
            at = 0;
        else if (at == std::string::npos)
            return "";
        else
            ++at;
        return out.substr(at, out.find('\n', at) - at);
    }
};

std::string Quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the binary with the fixtures as its asset root.
RunResult Chainfall(const std::vector<std::string>& args) {
    test::TempFolder folder;
    std::string command = Quoted(CHAINFALL_BINARY) + " --assets " + Quoted(kFixtures);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " 2>" + Quoted(folder / "stderr");
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string err = test::ReadText(folder.Path() / "stderr");
    for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
        end = err.find('\n', start);
        if (end == std::string::npos)
            end = err.size();
        run.errLines.push_back(err.substr(start, end - start));
    }
    return run;
}

const std::string kInput = kFixtures + "/inputs/Drag.json";

TEST(HeadlessRunTest, SameSeedAndInputGiveTheSameRun) {
    std::vector<std::string> args{
        "--headless", "--scene", "scenes/Walkers.json", "--frames", "120", "--seed", "7", "--input", kInput};
    RunResult first = Chainfall(args);
    RunResult second = Chainfall(args);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_THAT(first.Line("state hash: "), StartsWith("state hash: "));

    std::vector<std::string> otherSeed = args;
    otherSeed[6] = "8";
    EXPECT_NE(Chainfall(otherSeed).Line("state hash: "), first.Line("state hash: ")) << "the seed is used";
    std::vector<std::string> noInput(args.begin(), args.end() - 2);
    EXPECT_NE(Chainfall(noInput).Line("state hash: "), first.Line("state hash: ")) << "the input is fed";
}

TEST(HeadlessRunTest, SummaryNamesTheSceneAndCountsFramesTimeAndObjects) {
    RunResult run = Chainfall({"--headless", "--seconds", "1", "--dt", "0.05"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.Line("scene: "), "scene: Walkers (scenes/Walkers.json)") << "the build list's first scene";
    EXPECT_EQ(run.Line("seed: "), "seed: 0");
    EXPECT_EQ(run.Line("frames: "), "frames: 20");
    EXPECT_EQ(run.Line("game time: "), "game time: 1.000 s");
    EXPECT_EQ(run.Line("objects: "), "objects: 4");
    EXPECT_THAT(run.Line("sandbox walkers: "), StartsWith("sandbox walkers: 2, mean position ("))
        << "a reporter's line";
}

TEST(HeadlessRunTest, SceneIsFoundByNameByAssetPathOrByFile) {
    for (const std::string& scene :
         std::vector<std::string>{"Walkers", "scenes/Walkers.json", kFixtures + "/scenes/Walkers.json"}) {
        RunResult run = Chainfall({"--headless", "--frames", "2", "--scene", scene});
        EXPECT_EQ(run.status, 0) << scene;
        EXPECT_EQ(run.Line("scene: "), "scene: Walkers (scenes/Walkers.json)") << scene;
    }
}

TEST(HeadlessRunTest, BadArgumentsAndFilesGiveOneErrorLineAndAFailingStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"--headless", "--scene", "scenes/Bad.json"},
         1,
         "scenes/Bad.json: /objects/0/components/0/speed: expected a number, got string"},
        {{"--headless", "--scene", "Bad"},
         1,
         "scenes/Bad.json: /objects/0/components/0/speed: expected a number"},
        {{"--headless", "--scene", "scenes/Missing.json"}, 1, "cannot open "},
        {{"--headless", "--scene", "Missing"}, 1, "no scene named 'Missing' in the build list"},
        {{"--headless", "--input", kFixtures + "/inputs/Bad.json"},
         1,
         "inputs/Bad.json: /1/press: expected a list of 2 numbers"},
        {{"--headless", "--input", kFixtures + "/inputs/Missing.json"},
         1,
         "inputs/Missing.json: No such file"},
        {{"--headless", "--frames", "0"}, 2, "--frames: expected a whole number of 1 or more, got '0'"},
        {{"--headless", "--frames", "2", "--seconds", "1"}, 2, "give --frames or --seconds, not both"},
        {{"--headless", "--dt", "-1"}, 2, "--dt: expected seconds in (0, 1], got '-1'"},
        {{"--headless", "--seed"}, 2, "--seed needs a value"},
        {{"--record", "x"}, 2, "unknown option '--record'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RunResult run = Chainfall(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(run.errLines.size(), 1u);
        EXPECT_THAT(run.errLines[0], StartsWith("chainfall: "));
        EXPECT_THAT(run.errLines[0], HasSubstr(c.error));
    }
}

TEST(HeadlessRunTest, HelpDescribesTheOptions) {
    RunResult run = Chainfall({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, StartsWith("usage: chainfall"));
    for (const char* option :
         {"--headless", "--scene", "--frames", "--seconds", "--input", "--seed", "--prefs", "--dt"})
        EXPECT_THAT(run.out, HasSubstr(option));
}

}  // namespace
}  // namespace cf
