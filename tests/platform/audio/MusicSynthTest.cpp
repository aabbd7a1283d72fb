// The music loops: one per theme, each its own, quiet, and without a seam where it starts again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/EffectSynth.h"
#include "platform/audio/MusicSynth.h"

namespace cf::test {
namespace {

// One pass over the interleaved left and right samples gathers the peak, the energy of each side
// and the largest steps; the checks after it judge the whole loop by those figures.
TEST(MusicSynthMake, EveryThemeIsADistinctQuietStereoLoopWithoutASeam) {
    ASSERT_EQ(MusicSynth::Themes().size(), 4u);
    std::vector<std::size_t> lengths;
    for (std::string_view theme : MusicSynth::Themes()) {
        SCOPED_TRACE(std::string(theme));
        const std::vector<float> loop = MusicSynth::Make(theme);
        ASSERT_EQ(loop.size() % 2, 0u);
        const std::size_t frames = loop.size() / 2;
        const float seconds = static_cast<float>(frames) / EffectSynth::kSampleRate;
        EXPECT_GE(seconds, 8.0f);
        EXPECT_LE(seconds, 30.0f);
        float peak = 0;
        double energy[2] = {0, 0};
        // The largest step from one frame to the next, within the loop and across its end.
        float step = 0, seam = 0;
        for (std::size_t i = 0; i < frames; ++i)
            for (std::size_t side = 0; side < 2; ++side) {
                const float s = loop[2 * i + side];
                ASSERT_TRUE(std::isfinite(s));
                peak = std::max(peak, std::fabs(s));
                energy[side] += s * s;
                // The index wraps round, so the frame after the last is the first: with 100
                // frames, i = 99 and side 1 give (200 + 1) % 200 = 1, the right sample of frame 0.
                const float next = loop[(2 * (i + 1) + side) % loop.size()];
                // The reference picks which maximum this pair may raise, so the jump across the
                // end is kept out of the step it is compared with.
                float& largest = i + 1 == frames ? seam : step;
                largest = std::max(largest, std::fabs(next - s));
            }
        EXPECT_NEAR(peak, MusicSynth::kPeak, 1e-4f);
        EXPECT_LT(MusicSynth::kPeak, 0.3f) << "under the effects, which peak at 0.45 to 0.85";
        for (double e : energy) EXPECT_GT(std::sqrt(e / static_cast<double>(frames)), 0.01) << "not silence";
        // A mono mix would add up exactly the same numbers on both sides.
        EXPECT_NE(energy[0], energy[1]) << "the instruments are spread between the sides";
        EXPECT_LE(seam, step) << "the end runs on into the start like any two neighbouring frames";
        EXPECT_LT(seam, 0.02f);
        for (std::size_t other : lengths) EXPECT_NE(other, frames) << "each theme has its own tempo";
        lengths.push_back(frames);
    }
    // An unknown theme gives an empty loop.
    EXPECT_TRUE(MusicSynth::Make("polka").empty());
}

}  // namespace
}  // namespace cf::test
