// A theme changes only how a level looks and sounds: a replay of a level played with each shipped
// theme added (the one line a level names its theme with) ends as recorded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

// Writes a copy of the level `name` with the theme `theme` into `folder`, and a copy of the level's
// replay that plays the copy; returns the replay's path.
std::string ThemedReplay(const TempFolder& folder, const std::string& name, const std::string& theme) {
    std::ifstream levelIn(kAssets + "/levels/" + name + ".json");
    nlohmann::json level = nlohmann::json::parse(levelIn, nullptr, true, true);
    level["components"].push_back({{"type", "Theme"}, {"look", "themes/" + theme}});
    const std::string levelPath = folder / (name + ".json");
    std::ofstream(levelPath) << level.dump(1);

    std::ifstream replayIn(kAssets + "/replays/" + name + ".replay");
    std::string header;
    std::getline(replayIn, header);
    std::ostringstream events;
    events << replayIn.rdbuf();
    nlohmann::json head = nlohmann::json::parse(header);
    head["scene"] = levelPath;
    const std::string replayPath = folder / (name + ".replay");
    std::ofstream(replayPath) << head.dump() << "\n" << events.str();
    return replayPath;
}

TEST(ThemeReplayTest, EveryThemeLeavesAReplayEndingAsRecorded) {
    // Levels with things that break, crumble, cut and blow up, one for each theme in turn.
    const std::vector<std::string> levels = {"Glass", "Crumble", "Demolition", "Saws", "Ledges"};
    std::vector<std::string> themes;
    for (const auto& entry : fs::directory_iterator(kAssets + "/themes"))
        themes.push_back(entry.path().filename().string());
    std::sort(themes.begin(), themes.end());
    ASSERT_FALSE(themes.empty());
    TempFolder folder;
    for (std::size_t k = 0; k < themes.size(); ++k) {
        const std::string& level = levels[k % levels.size()];
        SCOPED_TRACE(level + " in " + themes[k]);
        RunResult run =
            RunChainfall({"--headless", "--replay", ThemedReplay(folder, level, themes[k])}, kAssets);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_THAT(run.out, HasSubstr("replay check: same end state as recorded"));
    }
}

}  // namespace
}  // namespace cf::test
