// --audio-out: the mix of a run written to a WAV file; and runs that open no sound device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

namespace cf {
namespace {

using test::RunResult;
using ::testing::HasSubstr;

const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

// The game's Saws level with its scripted input for `frames` frames, and `more` arguments.
RunResult PlaySaws(const std::string& frames, std::vector<std::string> more, const std::string& environment) {
    // Frames are given as text because they go straight onto the command line; the scene and its
    // input stay the same for all tests here, so runs differ just by `more` and the environment.
    std::vector<std::string> args{
        "--scene", "levels/Saws.json", "--input", kAssets + "/inputs/Saws.json", "--frames", frames};
    args.insert(args.end(), more.begin(), more.end());
    return test::RunChainfall(args, kAssets, environment);
}

// SDL's disk audio driver writes whatever a device plays to a file: the file is there if, and only
// if, the run opened a sound device.
std::string DiskDevice(const test::TempFolder& folder) {
    // A delay of 0 lets the driver write without pausing between buffers. The slash joins the path
    // before the plus signs apply.
    return "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=" + folder / "device.raw";
}

TEST(AudioOutTest, AHeadlessRunWritesItsWholeMixInStereoWithoutClippingOrADevice) {
    test::TempFolder folder;
    const std::string wav = folder / "saws.wav";
    // A working device is offered through the environment, so a run that opened one would leave
    // device.raw behind.
    RunResult heard = PlaySaws("600", {"--headless", "--audio-out", wav}, DiskDevice(folder));
    ASSERT_EQ(heard.status, 0) << heard.out;
    EXPECT_FALSE(std::filesystem::exists(folder / "device.raw"));
    const test::WavFile mix = test::WavFile::Read(wav);
    ASSERT_EQ(mix.fault, "");
    EXPECT_EQ(mix.channels, 2);
    // 600 / 60 = 10 seconds at 44100 frames a second, 441000 in all; the exact count shows that
    // neither the start nor the tail of the mix is lost.
    EXPECT_EQ(mix.Frames(), 10u * 44100) << "600 frames of 1/60 s";
    for (int side = 0; side < 2; ++side) {
        EXPECT_GT(mix.Peak(side), 0.3f) << "the saws are heard";
        EXPECT_LE(mix.Peak(side), 0.81f) << "held below full scale";
    }
    EXPECT_NE(mix.Peak(0), mix.Peak(1)) << "not the same on both sides";
    // Counts the folder's entries: saws.wav has to be the single one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no part file left";

    // The same run without --audio-out has to print the same text, so the summary may not mention
    // the recording.
    RunResult silent = PlaySaws("600", {"--headless"}, DiskDevice(folder));
    ASSERT_EQ(silent.status, 0);
    EXPECT_EQ(silent.out, heard.out) << "sound changes nothing in the run";
    EXPECT_FALSE(std::filesystem::exists(folder / "device.raw"));
}

TEST(AudioOutTest, OnlyAWindowedRunWithSoundOpensTheDeviceAndItsMixIsRecordedToo) {
    test::TempFolder folder;
    const std::string offscreen = "SDL_VIDEODRIVER=offscreen " + DiskDevice(folder);
    // Each case has one reason to be quiet. The off-screen driver lets those that need a window
    // open one without a display, and the shared folder means a device file left by one case fails
    // the later ones too.
    for (const std::vector<std::string>& quiet :
         {std::vector<std::string>{"--headless"}, {"--mute"}, {"--screenshot", folder / "shot.png"}}) {
        SCOPED_TRACE(quiet[0]);
        ASSERT_EQ(PlaySaws("20", quiet, offscreen).status, 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "device.raw"));
    }
    RunResult played = PlaySaws("60", {"--audio-out", folder / "window.wav"}, offscreen);
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_TRUE(std::filesystem::exists(folder / "device.raw")) << "the check above would see a device";
    const test::WavFile mix = test::WavFile::Read(folder / "window.wav");
    EXPECT_EQ(mix.fault, "");
    // No exact length is expected here, unlike in the headless run, since the device sets how much
    // is mixed.
    EXPECT_GT(mix.Frames(), 0u) << "what the device played";
}

TEST(AudioOutTest, AFileThatCannotBeWrittenIsNamedBeforeTheRunStarts) {
    test::TempFolder folder;
    // The folder "missing" does not exist, so the file cannot be created.
    RunResult run = PlaySaws("20", {"--headless", "--audio-out", folder / "missing/saws.wav"}, "");
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.errLines.empty());
    EXPECT_THAT(run.errLines[0], HasSubstr("cannot write the audio to " + folder / "missing/saws.wav"));
    EXPECT_EQ(run.Line("frames: "), "") << "nothing was played";
}

}  // namespace
}  // namespace cf
