// Hot reload in a window: a bad edit of the level being played is reported with the checker's
// problem and the level keeps playing; a clean edit restarts the level from the new files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

TEST(HotReloadTest, ABadEditKeepsTheLevelAndACleanOneRestartsIt) {
    test::TempFolder folder;
    fs::copy(CHAINFALL_SOURCE_DIR "/assets", folder / "assets", fs::copy_options::recursive);
    const fs::path level = folder / "assets/levels/Sandbox.json";
    const std::string original = test::ReadText(level);
    std::thread editor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        test::WriteText(level, Replaced(original, "\"speed\": 0.8", "\"speed\": \"fast\""));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        test::WriteText(level, Replaced(original, "\"speed\": 0.8", "\"speed\": 0.7"));
    });
    test::RunResult run = test::RunChainfall({"--scene", "levels/Sandbox.json", "--frames", "300"},
                                             folder / "assets", "SDL_VIDEODRIVER=offscreen");
    editor.join();
    std::string log = run.out;
    for (const std::string& line : run.errLines) log += line + "\n";
    EXPECT_EQ(run.status, 0) << log;
    EXPECT_THAT(log, HasSubstr("assets/levels/Sandbox.json changed, but the level keeps playing"));
    EXPECT_THAT(log, HasSubstr("levels/Sandbox.json: /children/0/components/0/speed: expected a number"));
    EXPECT_THAT(log, HasSubstr("assets/levels/Sandbox.json changed; the level restarts"));
    const std::size_t firstSetup = log.find("MIVO CORE SETUP!");
    EXPECT_NE(log.find("MIVO CORE SETUP!", firstSetup + 1), std::string::npos) << "the scene opened again";
}

}  // namespace
}  // namespace cf
