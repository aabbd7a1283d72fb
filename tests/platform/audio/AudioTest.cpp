// Sound: the synthesised effects, the mixer, and the null device that runs without a sound card use.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/EffectSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundEffect.h"
#include "platform/audio/SoundGate.h"
#include "platform/core/Log.h"

namespace cf::test {
namespace {

constexpr float kRate = EffectSynth::kSampleRate;

TEST(EffectSynthMake, EveryEffectIsShortLoudEnoughCleanAndAlwaysTheSame) {
    ASSERT_EQ(EffectSynth::Names().size(), 10u);
    std::vector<std::vector<float>> all;
    for (std::string_view name : EffectSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        const std::vector<float> samples = EffectSynth::Make(name);
        const float seconds = static_cast<float>(samples.size()) / kRate;
        EXPECT_GE(seconds, 0.1f);
        EXPECT_LE(seconds, 2.5f);
        float peak = 0, energy = 0;
        for (float s : samples) {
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
        EXPECT_EQ(EffectSynth::Make(name), samples);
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
    float out[8];
    mixer.Mix(out, 4);
    const float expected[4] = {0.45f, 0.45f, 0.45f, 0.2f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[2 * i], expected[i], 1e-6f) << i;
        EXPECT_EQ(out[2 * i + 1], out[2 * i]) << i;
    }
    EXPECT_EQ(mixer.Playing(), 1u);
    mixer.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(mixer.Playing(), 0u);
}

TEST(MixerMix, ManyLoudSoundsAreTurnedDownBelowFullScaleAndTheShortestMakesRoom) {
    Mixer mixer;
    mixer.SetVolume(1);
    for (std::size_t i = 0; i < Mixer::kVoices; ++i) mixer.Play(Constant(0.9f, 4000 + i), 1);
    mixer.Play(Constant(-0.9f, 50), 1);  // replaces the voice nearest its end
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices);
    std::vector<float> out(2 * 4000);
    mixer.Mix(out.data(), 4000);
    // The sum (13.5 at first, then 12.6) is turned down to the limiter's peak, without a sample above
    // it, and held there smoothly: neighbouring samples differ by little.
    float peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_LE(peak, Mixer::kPeak + 1e-6f);
    EXPECT_NEAR(out[2 * 3000], Mixer::kPeak, 1e-3f);
    for (std::size_t i = 100; i < 4000; ++i) EXPECT_LT(std::fabs(out[2 * i] - out[2 * i - 2]), 0.01f) << i;
    // The gain comes back once the loud sounds are over: a quiet sound later passes as it is.
    mixer.Mix(out.data(), 1000);
    for (int i = 0; i < 11; ++i) mixer.Mix(out.data(), 4000);  // a second of silence
    mixer.Play(Constant(0.5f, 1), 1);
    mixer.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    // Quiet sums pass untouched.
    Mixer quiet;
    quiet.SetVolume(0.5f);
    quiet.Play(Constant(0.6f, 1), 1);
    quiet.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.3f, 1e-6f);
}

// A splash asked for 48 times a second from a body lying in water starts twice a second; other
// places and other sounds go on starting.
TEST(SoundGateAdmit, OneSoundStartsRarelyFromOneSourceAndNeverTwiceAtOnce) {
    SoundGate gate;
    const Vec3 water{1, 0, 0};
    int started = 0;
    for (int i = 0; i < 48; ++i)
        started += gate.Admit("splash", water + Vec3{0.01f * static_cast<float>(i % 3), 0, 0}, i / 48.0);
    EXPECT_EQ(started, 2) << "at 0 and 0.5 s";

    struct Ask {
        const char* sound;
        std::optional<Vec3> where;
        double at;
        bool starts;
    };
    SoundGate fresh;
    for (Ask ask : {Ask{"splash", water, 0.0, true},
                    Ask{"splash", Vec3{9, 0, 0}, 0.01, false},  // elsewhere, but too soon after the last
                    Ask{"coin", std::nullopt, 0.01, true},      // another sound
                    Ask{"splash", Vec3{9, 0, 0}, 0.06, true},   // elsewhere, later
                    Ask{"splash", water, 0.3, false},           // the same source, too soon
                    Ask{"coin", std::nullopt, 0.05, false},     // a sound without a place is its own source
                    Ask{"coin", std::nullopt, 0.07, true}, Ask{"splash", water, 0.5, true}}) {
        SCOPED_TRACE(std::string(ask.sound) + " at " + std::to_string(ask.at));
        EXPECT_EQ(fresh.Admit(ask.sound, ask.where, ask.at), ask.starts);
    }
}

TEST(AudioPlay, WithoutADeviceSoundsAreCountedAndUnknownNamesWarnedOnce) {
    auto log = std::make_shared<CaptureSink>();
    Log::SinkHandle sink = Log::AddSink(log);
    ASSERT_FALSE(Audio::HasDevice());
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
    world.CreateObject("Splash").AddComponentWith<SoundEffect>([](SoundEffect& s) { s.sound = "splash"; });
    EXPECT_EQ(Audio::Played("splash"), splashes + 1);
}

}  // namespace
}  // namespace cf::test
