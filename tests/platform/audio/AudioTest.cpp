// Sound: the synthesised effects, the mixer, and the null device that runs without a sound card use.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/audio/EffectSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundEffect.h"
#include "platform/core/Log.h"

namespace cf::test {
namespace {

constexpr float kRate = EffectSynth::kSampleRate;

TEST(EffectSynthMake, EveryEffectIsShortLoudEnoughCleanAndAlwaysTheSame) {
    ASSERT_EQ(EffectSynth::Names().size(), 9u);
    std::vector<std::vector<float>> all;
    // The buffer of each name is checked on its own first and then against those of the names
    // before it.
    for (std::string_view name : EffectSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        const std::vector<float> samples = EffectSynth::Make(name);
        const float seconds = static_cast<float>(samples.size()) / kRate;
        EXPECT_GE(seconds, 0.1f);
        EXPECT_LE(seconds, 2.5f);
        float peak = 0, energy = 0;
        for (float s : samples) {
            // Checked before the peak is taken, since std::max keeps the old peak when s is NaN
            // and would hide it.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += s * s;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(peak, 0.3f);
        EXPECT_GT(std::sqrt(energy / static_cast<float>(samples.size())), 0.02f);  // not a click in silence
        // It stops without a click: the last 2 ms are near silence.
        for (std::size_t i = samples.size() - static_cast<std::size_t>(0.002f * kRate); i < samples.size();
             ++i)
            EXPECT_LT(std::fabs(samples[i]), 0.05f) << "at sample " << i;
        // A second call must give the same samples bit for bit, so an effect cannot depend on
        // state left by earlier calls.
        EXPECT_EQ(EffectSynth::Make(name), samples);
        // Comparing with the earlier effects only is enough to cover each pair once.
        for (const std::vector<float>& other : all) EXPECT_NE(other, samples);
        all.push_back(samples);
    }
    EXPECT_TRUE(EffectSynth::Make("applause").empty());
}

std::shared_ptr<const std::vector<float>> Constant(float value, std::size_t count) {
    return std::make_shared<const std::vector<float>>(count, value);
}

TEST(MixerMix, VoicesAddUpOnBothSidesAndEnd) {
    Mixer mixer;
    mixer.SetVolume(1);
    mixer.Play(Constant(0.25f, 3), 1);
    mixer.Play(Constant(0.1f, 5), 2);
    // Mix counts frames of two interleaved samples, left then right, so 4 frames fill 8 floats.
    float out[8];
    mixer.Mix(out, 4);
    // The second voice is scaled by its own volume, 0.1 * 2 = 0.2. The first adds 0.25 for its 3
    // samples, giving 0.45 until it ends and 0.2 after that.
    const float expected[4] = {0.45f, 0.45f, 0.45f, 0.2f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[2 * i], expected[i], 1e-6f) << i;
        EXPECT_EQ(out[2 * i + 1], out[2 * i]) << i;
    }
    EXPECT_EQ(mixer.Playing(), 1u);
    // One of the 5 samples is left, so it fills the first frame and the rest of the buffer must be
    // written as silence.
    mixer.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(mixer.Playing(), 0u);
}

TEST(MixerMix, ManyLoudSoundsAreRoundedOffAndTheShortestMakesRoom) {
    Mixer mixer;
    mixer.SetVolume(1);
    // The lengths rise from 100, which makes the first voice the one with the least left to play.
    for (std::size_t i = 0; i < Mixer::kVoices; ++i) mixer.Play(Constant(0.9f, 100 + i), 1);
    mixer.Play(Constant(-0.9f, 50), 1);  // replaces the voice nearest its end
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices);
    float out[2];
    mixer.Mix(out, 1);
    // The plain sum is far above 1, yet the output has to stay within 1 and still be close to it.
    EXPECT_LE(out[0], 1.0f);
    EXPECT_GT(out[0], 0.95f);
    // Quiet sums pass untouched.
    Mixer quiet;
    quiet.SetVolume(0.5f);
    quiet.Play(Constant(0.6f, 1), 1);
    quiet.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.3f, 1e-6f);
}

TEST(AudioPlay, WithoutADeviceSoundsAreCountedAndUnknownNamesWarnedOnce) {
    auto log = std::make_shared<CaptureSink>();
    Log::SinkHandle sink = Log::AddSink(log);
    ASSERT_FALSE(Audio::HasDevice());
    // Counts are reached through static calls and carry over between tests, so the test compares
    // with the count before it.
    const int before = Audio::Played("coin");
    Audio::Play("coin");
    Audio::Play("coin", 0.5f);
    EXPECT_EQ(Audio::Played("coin"), before + 2);
    Audio::Play("trumpet");
    Audio::Play("trumpet");
    EXPECT_EQ(Audio::Played("trumpet"), 0);
    EXPECT_EQ(log->Count("Audio: there is no sound named \"trumpet\""), 1);

    World world;
    const int splashes = Audio::Played("splash");
    // The sound is counted with no call to Frame, so the lambda has to set the name before the
    // component plays it on being added.
    world.CreateObject("Splash").AddComponentWith<SoundEffect>([](SoundEffect& s) { s.sound = "splash"; });
    EXPECT_EQ(Audio::Played("splash"), splashes + 1);
}

}  // namespace
}  // namespace cf::test
