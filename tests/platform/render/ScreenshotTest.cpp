// The chainfall executable's --screenshot run, as a child process: a known scene rendered off screen
// and read back from the PNG it writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

const std::string kData = CHAINFALL_TEST_DIR "/platform/render/fixtures";

// Runs the binary off screen with the test data as its asset root; returns its exit status and
// fills `err` with what it wrote to stderr.
int Chainfall(const std::vector<std::string>& args, std::string& err) {
    RunResult run = RunChainfall(args, kData, "SDL_VIDEODRIVER=offscreen");
    err.clear();
    for (const std::string& line : run.errLines) err.append(line).append("\n");
    return run.status;
}

int CountNear(const Image& image, Color colour, int top, int bottom, float tolerance) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) n += ColorNear(image.At(x, y), colour, tolerance);
    return n;
}

TEST(ScreenshotTest, RedBoxAtTheCentreAndWhiteTextOnTheSky) {
    TempFolder folder;
    std::string path = folder / "shot.png", err;
    ASSERT_EQ(Chainfall({"--scene", "scenes/RedBox.json", "--frames", "3", "--screenshot", path}, err), 0)
        << err;
    Image shot = Image::Load(path);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    // The unit box's front face is 4.5 units away: about 185 pixels across in a 960-pixel,
    // 60-degree view.
    const Color white{1, 1, 1, 1};
    for (auto [x, y] : {std::pair{270, 480}, {190, 400}, {350, 560}})
        EXPECT_TRUE(ColorNear(shot.At(x, y), kRed, 0.1f)) << x << ", " << y;
    EXPECT_FALSE(ColorNear(shot.At(390, 480), kRed, 0.3f)) << "beside the box";
    // The sky set by the scene: green at the bottom, towards blue at the top.
    EXPECT_TRUE(ColorNear(shot.At(2, 958), {0, 1, 0, 1}, 0.05f));
    EXPECT_TRUE(
        ColorNear(shot.At(2, 300), Lerp(Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, 1 - 300.5f / 960), 0.05f));
    // The text fills part of the top 200 rows (400 canvas units) in white, and nothing below them.
    EXPECT_GT(CountNear(shot, white, 0, 200, 0.1f), 2000);
    EXPECT_EQ(CountNear(shot, white, 200, 960, 0.1f), 0);
}

TEST(ScreenshotTest, AFileThatCannotBeWrittenFailsTheRun) {
    std::string err;
    EXPECT_EQ(Chainfall({"--scene", "scenes/RedBox.json", "--screenshot", "/nonexistent/dir/shot.png"}, err),
              1);
    EXPECT_NE(err.find("cannot write image '/nonexistent/dir/shot.png'"), std::string::npos) << err;
}

}  // namespace
}  // namespace cf::test
