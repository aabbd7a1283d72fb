// The WAV file of the mix: its header, a known tone read back, and a file that takes its name only
// once it is whole.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/EffectSynth.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Math.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

namespace cf::test {
namespace {

namespace fs = std::filesystem;

// The files in `folder` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

TEST(WavWriterWrite, AToneReadsBackAsWrittenUnderAValidHeader) {
    TempFolder folder;
    const std::string path = folder / "tone.wav";
    std::string error;
    auto wav = WavWriter::Open(path, error);
    ASSERT_TRUE(wav) << error;
    // 1.5 s of 440 Hz: half scale on the left, a quarter and inverted on the right, written in uneven
    // pieces; the last frames go beyond full scale and are held there.
    const std::size_t frames = EffectSynth::kSampleRate * 3 / 2;
    std::vector<float> tone(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float s = std::sin(2 * kPi * 440 * static_cast<float>(i) / EffectSynth::kSampleRate);
        tone[2 * i] = 0.5f * s;
        tone[2 * i + 1] = -0.25f * s;
    }
    tone[2 * frames - 2] = 1.5f;
    tone[2 * frames - 1] = -7;
    for (std::size_t at = 0; at < frames;) {
        const std::size_t piece = std::min<std::size_t>(frames - at, 1000 + at % 777);
        wav->Write(tone.data() + 2 * at, piece);
        at += piece;
    }
    EXPECT_FALSE(fs::exists(path)) << "the file gets its name when it is whole";
    EXPECT_EQ(wav->Frames(), frames);
    ASSERT_EQ(wav->Finish(), "");
    EXPECT_EQ(wav->Finish(), "") << "once only";
    EXPECT_TRUE(FilesStartingWith(folder.Path(), "tone.wav.part").empty());

    const WavFile read = WavFile::Read(path);
    ASSERT_EQ(read.fault, "");
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.rate, EffectSynth::kSampleRate);
    ASSERT_EQ(read.Frames(), frames);
    for (std::size_t i = 0; i + 1 < frames; ++i)
        for (std::size_t side = 0; side < 2; ++side)
            ASSERT_NEAR(read.samples[2 * i + side] / 32767.0f, tone[2 * i + side], 0.6f / 32767) << i;
    EXPECT_EQ(read.samples[2 * frames - 2], 32767);
    EXPECT_EQ(read.samples[2 * frames - 1], -32767);
}

TEST(WavWriterWrite, ARunCutShortLeavesOnlyAPlayablePartFileAndAnEmptyRunAnEmptyWav) {
    TempFolder folder;
    const std::string path = folder / "cut.wav";
    std::string error;
    auto wav = WavWriter::Open(path, error);
    ASSERT_TRUE(wav) << error;
    const std::vector<float> silence(2 * EffectSynth::kSampleRate * 2, 0.0f);
    wav->Write(silence.data(), silence.size() / 2);
    // Killed here: the part file beside the target says how much it holds, up to the last second.
    const std::vector<fs::path> parts = FilesStartingWith(folder.Path(), "cut.wav.part-");
    ASSERT_EQ(parts.size(), 1u);
    const WavFile part = WavFile::Read(parts[0].string());
    EXPECT_EQ(part.fault, "");
    EXPECT_EQ(part.Frames(), silence.size() / 2);
    EXPECT_FALSE(fs::exists(path));
    wav.reset();  // ended without Finish: the destructor completes the file
    EXPECT_EQ(WavFile::Read(path).fault, "");
    EXPECT_TRUE(FilesStartingWith(folder.Path(), "cut.wav.part").empty());

    auto empty = WavWriter::Open(folder / "empty.wav", error);
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->Finish(), "");
    const WavFile read = WavFile::Read(folder / "empty.wav");
    EXPECT_EQ(read.fault, "");
    EXPECT_EQ(read.Frames(), 0u);
}

TEST(WavWriterOpen, AFolderThatIsNotThereIsNamed) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(WavWriter::Open(folder / "missing/mix.wav", error));
    EXPECT_NE(error.find(folder / "missing/mix.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace cf::test
