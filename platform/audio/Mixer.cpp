#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/EffectSynth.h"

namespace cf {
namespace {

// The share of the way back to full gain made in one sample.
const float kReleaseStep = 1 - std::exp(-1.0f / (Mixer::kRelease * EffectSynth::kSampleRate));

}  // namespace

void Mixer::Play(std::shared_ptr<const std::vector<float>> samples, float volume) {
    if (!samples || samples->empty() || !(volume > 0))
        return;
    std::lock_guard guard(lock_);
    Voice voice{std::move(samples), 0, volume};
    if (voices_.size() < kVoices) {
        voices_.push_back(std::move(voice));
        return;
    }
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
        for (std::size_t i = 0; i < count; ++i) out[2 * i] += samples[voice.at + i] * voice.volume;
        voice.at += count;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
    for (std::size_t i = 0; i < frames; ++i) {
        const float x = out[2 * i] * volume_;
        gain_ += (1 - gain_) * kReleaseStep;
        if (std::fabs(x) * gain_ > kPeak)
            gain_ = kPeak / std::fabs(x);
        out[2 * i] = out[2 * i + 1] = x * gain_;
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

}  // namespace cf
