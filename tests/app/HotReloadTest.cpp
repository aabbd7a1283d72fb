// Hot reload in a window: a bad edit of the level being played is reported with the checker's
// problem and the level keeps playing; a clean edit restarts the level from the new files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The edits follow what the game says rather than a clock, so that a slow start (a sanitizer build on
// a busy machine) cannot make an edit land before the game first looks at the files.
TEST(HotReloadTest, ABadEditKeepsTheLevelAndACleanOneRestartsIt) {
    test::TempFolder folder;
    fs::copy(CHAINFALL_SOURCE_DIR "/assets", folder / "assets", fs::copy_options::recursive);
    const fs::path level = folder / "assets/levels/Sandbox.json";
    const std::string original = test::ReadText(level);
    int edits = 0;
    auto edit = [&](const std::string& line) {
        if (edits == 0 && line.find("hot reload: watching") != std::string::npos) {
            test::WriteText(level, Replaced(original, "\"speed\": 0.8", "\"speed\": \"fast\""));
            ++edits;
        } else if (edits == 1 && line.find("the level keeps playing") != std::string::npos) {
            test::WriteText(level, Replaced(original, "\"speed\": 0.8", "\"speed\": 0.7"));
            ++edits;
        }
    };
    test::RunResult run = test::RunChainfallWatching({"--scene", "levels/Sandbox.json", "--frames", "300"},
                                                     folder / "assets", "SDL_VIDEODRIVER=offscreen", edit);
    const std::string& log = run.out;
    EXPECT_EQ(run.status, 0) << log;
    EXPECT_EQ(edits, 2) << log;
    EXPECT_THAT(log, HasSubstr("assets/levels/Sandbox.json changed, but the level keeps playing"));
    EXPECT_THAT(log, HasSubstr("levels/Sandbox.json: /children/0/components/0/speed: expected a number"));
    EXPECT_THAT(log, HasSubstr("assets/levels/Sandbox.json changed; the level restarts"));
    const std::size_t firstSetup = log.find("MIVO CORE SETUP!");
    EXPECT_NE(log.find("MIVO CORE SETUP!", firstSetup + 1), std::string::npos) << "the scene opened again";
}

// Hot reload follows every string that ends in ".json"; one that no file can have (a name over 255
// bytes) is not a file to watch, and the level plays as it does headless.
TEST(HotReloadTest, AStringNoFileCanHaveIsNotWatched) {
    test::TempFolder folder;
    fs::copy(CHAINFALL_SOURCE_DIR "/assets", folder / "assets", fs::copy_options::recursive);
    const fs::path level = folder / "assets/levels/Sandbox.json";
    test::WriteText(level, Replaced(test::ReadText(level), "\"name\": \"Sandbox\"",
                                    "\"name\": \"" + std::string(300, 'x') + ".json\""));
    test::RunResult run = test::RunChainfallWatching({"--scene", "levels/Sandbox.json", "--frames", "60"},
                                                     folder / "assets", "SDL_VIDEODRIVER=offscreen",
                                                     [](const std::string&) {});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("hot reload: watching"));
}

}  // namespace
}  // namespace cf
