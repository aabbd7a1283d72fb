/*
 * Sums mono voices and up to two stereo loops into one buffer, then scales and limits the result.
 * Play and SetMusic change the shared state under a lock, and Mix holds the same lock while it
 * adds samples and moves positions on. AddVoices, AddMusic and Limit take no lock themselves and
 * rely on Mix holding it. Limit runs after all the adding, so it sees the full sum, and the tap
 * copies what it leaves.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/EffectSynth.h"
#include "platform/core/Math.h"

namespace cf {
namespace {

constexpr float kRate = static_cast<float>(EffectSynth::kSampleRate);

// The share of the way back to full gain made in one sample.
const float kReleaseStep = 1 - std::exp(-1.0f / (Mixer::kRelease * kRate));
// How far the music's fade moves in one frame.
constexpr float kFadeStep = 1 / (Mixer::kMusicFade * kRate);

}  // namespace

Mixer::StereoGains Mixer::Gains(float pan) {
    // Maps -1..1 to 0..pi/2. Pan 0 gives pi/4 and so a gain of 1 on both sides; pan 1 gives pi/2,
    // about 0 left and 1.41 right.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4;
    return {std::sqrt(2.0f) * std::cos(angle), std::sqrt(2.0f) * std::sin(angle)};
}

void Mixer::Play(std::shared_ptr<const std::vector<float>> samples, float volume, float pan) {
    // Written as a negation so that a NaN volume is refused too.
    if (!samples || samples->empty() || !(volume > 0))
        return;
    const StereoGains gains = Gains(pan);
    std::lock_guard guard(lock_);
    Voice voice{std::move(samples), 0, {gains.left * volume, gains.right * volume}};
    if (voices_.size() < kVoices) {
        voices_.push_back(std::move(voice));
        return;
    }
    auto left = [](const Voice& v) { return v.samples->size() - v.at; };
    auto nearestEnd = std::min_element(voices_.begin(), voices_.end(),
                                       [&](const Voice& a, const Voice& b) { return left(a) < left(b); });
    *nearestEnd = std::move(voice);
}

void Mixer::SetMusic(std::shared_ptr<const std::vector<float>> stereo, float volume) {
    std::lock_guard guard(lock_);
    if (!stereo || stereo->size() < 2) {
        music_.target = 0;
        return;
    }
    // Compares pointers, not contents: an equal loop in another vector starts afresh.
    if (stereo == music_.stereo) {  // the same loop goes on, fading back in if it was to stop
        music_.volume = volume;
        music_.target = 1;
        return;
    }
    // The old loop keeps its position and current fade, so it falls from the level it had reached.
    fading_ = std::exchange(music_, Music{std::move(stereo), 0, volume, 0, 1});
    fading_.target = 0;
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard guard(lock_);
    AddVoices(out, frames);
    AddMusic(music_, out, frames);
    AddMusic(fading_, out, frames);
    Limit(out, frames);
    if (tap_)
        tapped_.insert(tapped_.end(), out, out + 2 * frames);
}

void Mixer::AddVoices(float* out, std::size_t frames) {
    for (Voice& voice : voices_) {
        const std::vector<float>& samples = *voice.samples;
        // Cannot wrap below zero: finished voices are erased after each pass, so `at` stays under
        // the size here.
        const std::size_t count = std::min(frames, samples.size() - voice.at);
        for (std::size_t i = 0; i < count; ++i) {
            const float s = samples[voice.at + i];
            out[2 * i] += s * voice.gains.left;
            out[2 * i + 1] += s * voice.gains.right;
        }
        voice.at += count;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
}

void Mixer::AddMusic(Music& music, float* out, std::size_t frames) {
    if (!music.stereo)
        return;
    const std::vector<float>& loop = *music.stereo;
    const std::size_t length = loop.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        // The min and max make the fade land exactly on its target, which the comparison with 0
        // below depends on.
        music.fade = music.target > music.fade ? std::min(music.fade + kFadeStep, music.target)
                                               : std::max(music.fade - kFadeStep, music.target);
        const float gain = music.volume * music.fade;
        out[2 * i] += loop[2 * music.at] * gain;
        out[2 * i + 1] += loop[2 * music.at + 1] * gain;
        music.at = (music.at + 1) % length;
    }
    if (music.fade == 0 && music.target == 0)
        music = Music{};
}

void Mixer::Limit(float* out, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = out[2 * i] * volume_, right = out[2 * i + 1] * volume_;
        const float loudest = std::max(std::fabs(left), std::fabs(right));
        // Recovery comes before the check, so a recovered gain cannot push this frame over the
        // peak. From gain 1, a frame at 1.6 sets it to 0.8 / 1.6 = 0.5.
        gain_ += (1 - gain_) * kReleaseStep;
        if (loudest * gain_ > kPeak)
            gain_ = kPeak / loudest;
        out[2 * i] = left * gain_;
        out[2 * i + 1] = right * gain_;
    }
}

std::size_t Mixer::Playing() const {
    std::lock_guard guard(lock_);
    return voices_.size();
}

void Mixer::SetVolume(float volume) {
    std::lock_guard guard(lock_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetTap(bool on) {
    std::lock_guard guard(lock_);
    tap_ = on;
    if (!on)
        tapped_.clear();
}

std::vector<float> Mixer::TakeTapped() {
    std::lock_guard guard(lock_);
    // Leaves an empty buffer behind; the tap itself stays as it was.
    return std::exchange(tapped_, {});
}

}  // namespace cf
