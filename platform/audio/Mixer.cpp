/*
 * Adds up the live voices into one mono sum, scales it by the master volume, limits it and copies
 * it to both stereo sides. Play, Mix, Playing and SetVolume take the same lock, since voices_ and
 * volume_ are shared between threads.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

// Passes quiet samples as they are and bends the loud ones smoothly towards 1.
float Limit(float x) {
    // Above the knee the curve starts with slope 1, so there is no jump at 0.8: an input of 1.0
    // gives 0.8 + 0.2 * tanh(1), about 0.95.
    constexpr float kKnee = 0.8f;
    const float size = std::fabs(x);
    if (size <= kKnee)
        return x;
    const float bent = kKnee + (1 - kKnee) * std::tanh((size - kKnee) / (1 - kKnee));
    return std::copysign(bent, x);
}

}  // namespace

void Mixer::Play(std::shared_ptr<const std::vector<float>> samples, float volume) {
    // Written as a negation so that a NaN volume is turned away too.
    if (!samples || samples->empty() || !(volume > 0))
        return;
    std::lock_guard guard(lock_);
    Voice voice{std::move(samples), 0, volume};
    if (voices_.size() < kVoices) {
        voices_.push_back(std::move(voice));
        return;
    }
    // Cannot wrap below zero: Mix never moves a voice past its end.
    auto left = [](const Voice& v) { return v.samples->size() - v.at; };
    auto nearestEnd = std::min_element(voices_.begin(), voices_.end(),
                                       [&](const Voice& a, const Voice& b) { return left(a) < left(b); });
    *nearestEnd = std::move(voice);
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard guard(lock_);
    for (Voice& voice : voices_) {
        const std::vector<float>& samples = *voice.samples;
        const std::size_t count = std::min(frames, samples.size() - voice.at);
        // Only the left slots gather the sum; the last loop limits it and fills the right ones.
        for (std::size_t i = 0; i < count; ++i) out[2 * i] += samples[voice.at + i] * voice.volume;
        voice.at += count;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
    for (std::size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = Limit(out[2 * i] * volume_);
}

std::size_t Mixer::Playing() const {
    std::lock_guard guard(lock_);
    return voices_.size();
}

void Mixer::SetVolume(float volume) {
    std::lock_guard guard(lock_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace cf
