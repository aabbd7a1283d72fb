// `chainfall --check`: the shipped assets are clean, and a level with planted faults has each one
// reported with its file and JSON path.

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

// Runs the program with --check through RunChainfall and judges it by its exit status and printed
// text. Status 0 stands for no problems, 1 for a checked file with problems or a missing one, and
// 2 for a command line that gives no file. The shipped assets are gathered by walking their
// folder, while the fault tests use the fixtures folder or a temporary folder as the asset root.
TEST(LevelCheckTest, EveryShippedAssetIsClean) {
    std::vector<std::string> args{"--check"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CHAINFALL_SOURCE_DIR "/assets"))
        if (entry.is_regular_file())
            args.push_back(entry.path().string());
    // The size counts "--check" itself, so this asks for at least 20 files. A walk that finds next
    // to nothing must not pass as clean.
    ASSERT_GT(args.size(), 20u);
    test::RunResult run = test::RunChainfall(args, CHAINFALL_SOURCE_DIR "/assets");
    EXPECT_EQ(run.status, 0) << run.out;
    // The leading space matters: "10 problems" contains "0 problems" but not " 0 problems".
    EXPECT_THAT(run.out, HasSubstr(" 0 problems"));
}

TEST(LevelCheckTest, EveryPlantedFaultIsReportedWithItsPath) {
    const std::string fixtures = CHAINFALL_TEST_DIR "/app/fixtures";
    test::RunResult run = test::RunChainfall({"--check", fixtures + "/levels/Faulty.json"}, fixtures);
    EXPECT_EQ(run.status, 1);
    // Joined directly to each expected text, so a fault counts only when its JSON path follows the
    // file name. The entries at "/" belong to the level as a whole, not to one field.
    const std::string file = "levels/Faulty.json: ";
    for (const char* expected : {
             "/children/0/components/0/speed: expected a number, got string",
             "/children/0/components/0/spin: unknown field 'spin' of PeopleControlManager",
             "/children/0/components/0/playerGuy: no object at 'Nobody'",
             "/children/1/components/0/type: unknown component type 'Whirligig'",
             "/children/2/template: cannot open",
             "/children/3/position: expected",
             "/: no object named \"StartPanel\"",
             "/: no object named \"CameraStop\"",
             "/: the crowd controller's playerGuy names no player person",
             "/: no finish zone",
         }) {
        SCOPED_TRACE(expected);
        EXPECT_THAT(run.out, HasSubstr(file + expected));
    }
    // Matches the ten entries above, so an extra or doubled report fails too.
    EXPECT_THAT(run.out, HasSubstr("1 file checked, 10 problems"));
}

TEST(LevelCheckTest, MissingFilesAndBadArgumentsFail) {
    const std::string fixtures = CHAINFALL_TEST_DIR "/app/fixtures";
    test::RunResult missing = test::RunChainfall({"--check", fixtures + "/levels/None.json"}, fixtures);
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out, HasSubstr("levels/None.json: no such file"));
    test::RunResult none = test::RunChainfall({"--check"}, fixtures);
    EXPECT_EQ(none.status, 2);
}

// Names the file system refuses are reported as problems, whether the command line or a build list
// gives them.
TEST(LevelCheckTest, NamesNoFileCanHaveAreProblems) {
    test::TempFolder folder;
    // 305 characters with the extension, past the 255 that common file systems allow for one name.
    const std::string tooLong = std::string(300, 'x') + ".json";
    test::WriteText(folder / "build.json", "[\"scenes/" + tooLong + "\"]");
    // The last case reaches the long name through the first entry of the build list, hence the
    // path "/0".
    const struct {
        std::string file;
        const char* problem;
    } cases[] = {
        {"", "an empty file name names no file"},
        {folder / tooLong, ": no such file (File name too long)"},
        {folder / "build.json", "build.json: /0: no scene file at 'scenes/xxx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::RunResult run = test::RunChainfall({"--check", c.file}, folder.Path().string());
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_THAT(run.out, HasSubstr(c.problem));
    }
}

}  // namespace
}  // namespace cf
