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
#include "platform/audio/Music.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SoundEffect.h"
#include "platform/audio/SoundGate.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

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

TEST(MixerGains, EqualPowerPanLaw) {
    const float r2 = std::sqrt(2.0f);
    struct Case {
        float pan, left, right;
    };
    for (Case c : {Case{-1, r2, 0}, Case{-0.5f, r2 * std::cos(kPi / 8), r2 * std::sin(kPi / 8)},
                   Case{0, 1, 1}, Case{0.5f, r2 * std::sin(kPi / 8), r2 * std::cos(kPi / 8)}, Case{1, 0, r2},
                   Case{-3, r2, 0}, Case{7, 0, r2}}) {
        SCOPED_TRACE("pan " + std::to_string(c.pan));
        const Mixer::StereoGains gains = Mixer::Gains(c.pan);
        EXPECT_NEAR(gains.left, c.left, 1e-6f);
        EXPECT_NEAR(gains.right, c.right, 1e-6f);
        EXPECT_NEAR(gains.left * gains.left + gains.right * gains.right, 2, 1e-5f)
            << "the same power everywhere";
    }
}

TEST(MixerMix, EachVoiceIsHeardOnItsSide) {
    Mixer mixer;
    mixer.SetVolume(1);
    mixer.Play(Constant(0.2f, 2), 1, -1);
    mixer.Play(Constant(0.1f, 2), 1, 1);
    mixer.Play(Constant(0.1f, 2), 1, 0.5f);
    float out[4];
    mixer.Mix(out, 2);
    const Mixer::StereoGains half = Mixer::Gains(0.5f);
    EXPECT_NEAR(out[0], 0.2f * std::sqrt(2.0f) + 0.1f * half.left, 1e-6f);
    EXPECT_NEAR(out[1], 0.1f * std::sqrt(2.0f) + 0.1f * half.right, 1e-6f);
}

// Sixteen of the loudest effects at the loudest a level may ask for, all at the edges, over music:
// no sample of either side reaches the limiter's peak, let alone full scale.
TEST(MixerMix, SixteenLoudVoicesOverMusicNeverClip) {
    Mixer mixer;
    mixer.SetVolume(1);
    mixer.SetMusic(std::make_shared<const std::vector<float>>(MusicSynth::Make("foundry")), 1);
    const auto boom = std::make_shared<const std::vector<float>>(EffectSynth::Make("explosion"));
    const auto bite = std::make_shared<const std::vector<float>>(EffectSynth::Make("saw"));
    for (std::size_t i = 0; i < Mixer::kVoices; ++i)
        mixer.Play(i % 2 ? boom : bite, 4, i % 4 < 2 ? -1.0f : 1.0f);
    std::vector<float> out(2 * 1024);
    float peak = 0;
    for (int block = 0; block < 80; ++block) {  // about 2 s
        mixer.Mix(out.data(), 1024);
        for (float s : out) peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, Mixer::kPeak + 1e-6f);
    EXPECT_GT(peak, 0.7f) << "turned down to the peak, not far below it";
}

TEST(MixerSetMusic, TheLoopRepeatsFadesInAndOutAndGoesOnWhenAskedForAgain) {
    Mixer mixer;
    mixer.SetVolume(1);
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i) ramp.insert(ramp.end(), {0.01f * static_cast<float>(i), -0.5f});
    const auto loop = std::make_shared<const std::vector<float>>(ramp);
    mixer.SetMusic(loop, 0.5f);
    const auto fadeFrames = static_cast<std::size_t>(Mixer::kMusicFade * kRate);
    std::vector<float> out(2 * (fadeFrames + 300));
    mixer.Mix(out.data(), fadeFrames + 300);
    EXPECT_LT(std::fabs(out[1]), 1e-3f) << "it fades in";
    for (std::size_t i = fadeFrames; i < fadeFrames + 300; ++i) {
        ASSERT_NEAR(out[2 * i], 0.5f * ramp[2 * (i % 100)], 1e-6f) << i;
        ASSERT_NEAR(out[2 * i + 1], -0.25f, 1e-6f) << i;
    }
    mixer.SetMusic(nullptr, 0);  // fades out, then stops
    mixer.Mix(out.data(), fadeFrames + 300);
    EXPECT_NEAR(out[1], -0.25f, 1e-3f);
    EXPECT_EQ(out[2 * (fadeFrames + 299) + 1], 0.0f);
    mixer.SetMusic(loop, 0.5f);
    mixer.Mix(out.data(), 10);
    mixer.SetMusic(loop, 0.5f);  // the same loop again: it goes on, not from its start
    mixer.Mix(out.data(), 10);
    EXPECT_NEAR(out[0], 0.5f * ramp[20] * 21 / static_cast<float>(fadeFrames), 1e-4f);
    // Another loop takes over: the one before fades out under it, without a jump.
    mixer.Mix(out.data(), fadeFrames);
    const float before = out[2 * fadeFrames - 1];
    mixer.SetMusic(Constant(0.8f, 2), 0.5f);
    mixer.Mix(out.data(), fadeFrames + 10);
    EXPECT_NEAR(out[1], before, 1e-3f);
    EXPECT_NEAR(out[2 * fadeFrames + 1], 0.4f, 1e-6f) << "the new loop alone";
}

TEST(AudioPanOf, TheScreenEdgesAreTheSpeakers) {
    // A camera at the origin looking along +Z with a square view: at 10 m the edges are 10 tan 30° away.
    Audio::SetView(Mat4::Perspective(60, 1, 0.3f, 100));
    const float edge = 10 * std::tan(kPi / 6);
    struct Case {
        Vec3 where;
        float pan;
    };
    for (Case c : {Case{{-edge, 0, 10}, -1}, Case{{edge, 3, 10}, 1}, Case{{0, -4, 10}, 0},
                   Case{{edge / 2, 0, 10}, 0.5f}, Case{{edge, 0, 20}, 0.5f}, Case{{-50, 0, 10}, -1},
                   Case{{5, 0, -10}, 0}}) {
        SCOPED_TRACE(std::to_string(c.where.x) + ", " + std::to_string(c.where.z));
        EXPECT_NEAR(Audio::PanOf(c.where), c.pan, 1e-5f);
    }
}

// Energy of one side of frames [from, to) of a recording.
double Energy(const WavFile& wav, int side, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s = wav.samples[2 * i + static_cast<std::size_t>(side)] / 32768.0;
        sum += s * s;
    }
    return sum;
}

// The recording is made on the sound clock: a coin on the left of the screen, half a second later
// one on the right, then the same with sound off; no music was asked for.
TEST(AudioRecordTo, EffectsAreHeardFromTheirSideOfTheScreenAtTheirMoment) {
    TempFolder folder;
    Audio::StopMusic();
    Audio::SetView(Mat4::Perspective(60, 1, 0.3f, 100));
    ASSERT_EQ(Audio::RecordTo(folder / "mix.wav"), "");
    EXPECT_TRUE(Audio::HasOutput());
    EXPECT_FALSE(Audio::HasDevice());
    Audio::PlayAt("coin", {-5, 0, 10});
    Audio::Advance(0.5);
    Audio::PlayAt("coin", {5, 0, 10});
    Audio::Advance(0.5);
    Audio::SetSoundOn(false);
    const int coins = Audio::Played("coin");
    Audio::PlayAt("coin", {0, 0, 10});
    Audio::Advance(0.25);
    Audio::SetSoundOn(true);
    EXPECT_EQ(Audio::Played("coin"), coins + 1) << "counted all the same";
    ASSERT_EQ(Audio::FinishRecording(), "");
    EXPECT_FALSE(Audio::HasOutput());

    const WavFile wav = WavFile::Read(folder / "mix.wav");
    ASSERT_EQ(wav.fault, "");
    ASSERT_EQ(wav.Frames(), static_cast<std::size_t>(1.25 * kRate));
    const std::size_t half = wav.Frames() * 2 / 5;
    EXPECT_GT(Energy(wav, 0, 0, half), 20 * Energy(wav, 1, 0, half));
    EXPECT_GT(Energy(wav, 1, half, 2 * half), 20 * Energy(wav, 0, half, 2 * half));
    EXPECT_GT(Energy(wav, 0, 0, 2000), 0) << "the sound starts at once";
    EXPECT_EQ(Energy(wav, 0, 2 * half, wav.Frames()) + Energy(wav, 1, 2 * half, wav.Frames()), 0)
        << "sound off: silence";
}

TEST(AudioPlayMusic, ThemesPlayUnderTheMusicSwitchAndAreNotMadeWithoutAnOutput) {
    auto log = std::make_shared<CaptureSink>();
    Log::SinkHandle sink = Log::AddSink(log);
    Audio::PlayMusic("night");
    EXPECT_EQ(Audio::MusicTheme(), "night") << "noted, though nothing is heard";
    Audio::PlayMusic("polka");
    EXPECT_EQ(Audio::MusicTheme(), "");
    EXPECT_EQ(log->Count("Audio: there is no music theme named \"polka\""), 1);

    TempFolder folder;
    Audio::PlayMusic("harbour");
    ASSERT_EQ(Audio::RecordTo(folder / "music.wav"), "");
    Audio::Advance(1.5);
    Audio::SetMusicOn(false);
    EXPECT_FALSE(Audio::MusicOn());
    Audio::Advance(1);
    Audio::SetMusicOn(true);
    Audio::Advance(1);
    ASSERT_EQ(Audio::FinishRecording(), "");
    Audio::StopMusic();

    const WavFile wav = WavFile::Read(folder / "music.wav");
    ASSERT_EQ(wav.fault, "");
    const auto second = static_cast<std::size_t>(kRate);
    const double playing = Energy(wav, 0, second / 2, 3 * second / 2);
    EXPECT_GT(playing, 0);
    EXPECT_LT(wav.Peak(0), MusicSynth::kPeak);
    EXPECT_EQ(Energy(wav, 0, 2 * second, 5 * second / 2), 0) << "faded out with music off";
    EXPECT_GT(Energy(wav, 0, 3 * second, 7 * second / 2), 0) << "back on";
}

TEST(MusicEnable, TheLastEnabledIsHeardAndTheOneUnderItComesBack) {
    World world;
    auto theme = [](const char* name) { return [name](Music& m) { m.theme = name; }; };
    Music& scene = world.CreateObject("Scene").AddComponentWith<Music>(theme("meadow"));
    EXPECT_EQ(Audio::MusicTheme(), "meadow");
    Music& level = world.CreateObject("Level").AddComponentWith<Music>(theme("night"));
    EXPECT_EQ(Audio::MusicTheme(), "night");
    level.SetEnabled(false);
    EXPECT_EQ(Audio::MusicTheme(), "meadow") << "the scene's music again";
    level.SetEnabled(true);
    scene.SetEnabled(false);
    EXPECT_EQ(Audio::MusicTheme(), "night") << "not the one heard: nothing changes";
    level.SetEnabled(false);
    EXPECT_EQ(Audio::MusicTheme(), "");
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
