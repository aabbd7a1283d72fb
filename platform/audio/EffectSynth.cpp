#include "platform/audio/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/RandomStream.h"

namespace cf {
namespace {

constexpr float kRate = static_cast<float>(EffectSynth::kSampleRate);
constexpr float kTau = 2 * kPi;

// A sound being written: layers are added into one buffer that grows as needed.
class Track {
public:
    // Adds `voice(t)` (t in seconds from the layer's start) for `seconds`, starting at `start`.
    void Add(float start, float seconds, const std::function<float(float)>& voice) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(seconds * kRate);
        if (samples_.size() < first + count)
            samples_.resize(first + count, 0.0f);
        for (std::size_t i = 0; i < count; ++i) samples_[first + i] += voice(static_cast<float>(i) / kRate);
    }

    // Scales the whole sound so that its loudest sample is `peak`.
    std::vector<float> Take(float peak) {
        EffectSynth::ScaleToPeak(samples_, peak);
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
};

// An attack of `attack` seconds, then an exponential fall with time constant `decay`.
float Envelope(float t, float attack, float decay) {
    const float rise = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    return rise * std::exp(-std::max(t - attack, 0.0f) / decay);
}

// A quick fade at the end of a layer of `seconds`, so that it stops without a click.
float Tail(float t, float seconds) {
    return std::clamp((seconds - t) / 0.01f, 0.0f, 1.0f);
}

float Square(float phase) {
    // A few odd harmonics: square-ish but not harsh.
    return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
}

float Triangle(float phase) {
    const float x = std::fmod(phase / kTau, 1.0f);
    return 4 * std::fabs(x - 0.5f) - 1;
}

float Saw(float phase) {
    return 2 * std::fmod(phase / kTau, 1.0f) - 1;
}

// A state-variable filter, for noise shaped into swishes, rumbles and water.
class Filter {
public:
    // Feeds one sample with cutoff `hz` and resonance damping `q` (lower rings more).
    void Feed(float in, float hz, float q = 1) {
        const float f = 2 * std::sin(kPi * std::min(hz, kRate / 6) / kRate);
        low_ += f * band_;
        high_ = in - low_ - q * band_;
        band_ += f * high_;
    }
    float Low() const { return low_; }
    float Band() const { return band_; }
    float High() const { return high_; }

private:
    float low_ = 0, band_ = 0, high_ = 0;
};

// A note whose pitch goes from `from` to `to` hertz over the layer, with a phase kept sample to sample.
struct Glide {
    float from, to, seconds;
    float phase = 0;
    float Next(float t) {
        const float hz = from + (to - from) * std::min(t / seconds, 1.0f);
        phase += kTau * hz / kRate;
        return phase;
    }
};

// Noise through a filter whose cutoff slides from `from` to `to` hertz over `seconds`, under an
// envelope: swishes and washes.
struct Sweep {
    float seconds, from, to, q;
    bool band;  // the filter's band output, else its low one
    float attack, decay;
};
std::function<float(float)> SweptNoise(RandomStream& noise, Sweep sweep) {
    return [&noise, sweep, filter = Filter{}](float t) mutable {
        filter.Feed(noise.Range(-1.0f, 1.0f), sweep.from + (sweep.to - sweep.from) * t / sweep.seconds,
                    sweep.q);
        const float out = sweep.band ? filter.Band() : filter.Low();
        return out * Envelope(t, sweep.attack, sweep.decay) * Tail(t, sweep.seconds);
    };
}

std::vector<float> Join() {
    Track track;
    const float notes[2] = {660, 990};
    for (int i = 0; i < 2; ++i) {
        Glide glide{notes[i] * 0.97f, notes[i], 0.03f};
        const float length = i == 0 ? 0.07f : 0.12f;
        track.Add(0.07f * static_cast<float>(i), length, [=](float t) mutable {
            const float phase = glide.Next(t);
            return (std::sin(phase) + 0.3f * Triangle(2 * phase)) * Envelope(t, 0.004f, 0.05f) *
                   Tail(t, length);
        });
    }
    return track.Take(0.6f);
}

std::vector<float> Coin() {
    Track track;
    track.Add(0, 0.08f,
              [](float t) { return Square(kTau * 988 * t) * Envelope(t, 0.002f, 0.2f) * Tail(t, 0.08f); });
    track.Add(0.075f, 0.32f,
              [](float t) { return Square(kTau * 1319 * t) * Envelope(t, 0.002f, 0.11f) * Tail(t, 0.32f); });
    return track.Take(0.5f);
}

std::vector<float> Cut() {
    Track track;
    RandomStream noise(11);
    track.Add(0, 0.2f, SweptNoise(noise, {0.2f, 3500, 700, 0.5f, true, 0.03f, 0.06f}));
    const float rings[3] = {2150, 3470, 5310};
    track.Add(0.04f, 0.35f, [&](float t) {
        float ring = 0;
        for (int i = 0; i < 3; ++i) ring += std::sin(kTau * rings[i] * t) / static_cast<float>(i + 1);
        return 0.25f * ring * Envelope(t, 0.001f, 0.09f) * Tail(t, 0.35f);
    });
    return track.Take(0.7f);
}

std::vector<float> SawBite() {
    Track track;
    RandomStream noise(23);
    Filter grind;
    Glide buzz{140, 95, 0.45f};
    track.Add(0, 0.45f, [&](float t) {
        const float teeth = 0.6f + 0.4f * std::sin(kTau * 38 * t);  // the blade's teeth biting
        grind.Feed(Saw(buzz.Next(t)) + 0.5f * noise.Range(-1.0f, 1.0f), 1800, 0.7f);
        return (grind.Low() + 0.4f * grind.Band()) * teeth * Envelope(t, 0.003f, 0.16f) * Tail(t, 0.45f);
    });
    track.Add(0, 0.02f, [&](float t) { return noise.Range(-1.0f, 1.0f) * (1 - t / 0.02f); });
    return track.Take(0.7f);
}

std::vector<float> Splash() {
    Track track;
    RandomStream noise(37);
    track.Add(0, 0.6f, SweptNoise(noise, {0.6f, 2400, 600, 0.9f, false, 0.01f, 0.15f}));
    for (int i = 0; i < 6; ++i) {
        const float start = noise.Range(0.02f, 0.3f), pitch = noise.Range(350.0f, 800.0f);
        Glide bubble{pitch, pitch * 1.8f, 0.05f};
        track.Add(start, 0.06f, [=](float t) mutable {
            return 0.35f * std::sin(bubble.Next(t)) * Envelope(t, 0.003f, 0.02f) * Tail(t, 0.06f);
        });
    }
    return track.Take(0.6f);
}

std::vector<float> Fuse() {
    Track track;
    RandomStream noise(41);
    Filter hiss;
    const float length = 2.0f;
    track.Add(0, length, [&](float t) {
        hiss.Feed(noise.Range(-1.0f, 1.0f), 5000, 1.2f);
        return 0.25f * hiss.High() * (0.6f + 0.4f * t / length) * Tail(t, length);
    });
    // Crackles, more of them as it burns down.
    for (float at = 0.01f; at < length - 0.03f;
         at += noise.Range(0.015f, 0.09f) * (1.3f - 0.5f * at / length)) {
        const float loud = noise.Range(0.3f, 1.0f);
        track.Add(at, 0.012f,
                  [&, loud](float t) { return loud * noise.Range(-1.0f, 1.0f) * (1 - t / 0.012f); });
    }
    return track.Take(0.45f);
}

std::vector<float> Explosion() {
    Track track;
    RandomStream noise(53);
    Filter rumble;
    const float length = 1.4f;
    track.Add(0, length, [&](float t) {
        rumble.Feed(noise.Range(-1.0f, 1.0f), 150 + 1900 * std::exp(-t / 0.12f), 1.0f);
        return 2.5f * rumble.Low() * Envelope(t, 0.005f, 0.35f) * Tail(t, length);
    });
    Glide thump{70, 32, 0.5f};
    track.Add(0, 0.9f, [&](float t) {
        return 0.9f * std::sin(thump.Next(t)) * Envelope(t, 0.004f, 0.25f) * Tail(t, 0.9f);
    });
    track.Add(0, 0.03f, [&](float t) { return noise.Range(-1.0f, 1.0f) * (1 - t / 0.03f); });
    // Loud, with its peaks rounded off rather than cut.
    std::vector<float> samples = track.Take(1.6f);
    for (float& s : samples) s = std::tanh(s) * 0.85f;
    return samples;
}

// A tuned note with a little vibrato, a blend of triangle and square.
std::function<float(float)> Note(float hz, float length, float vibrato) {
    return [=](float t) {
        const float wobble = 1 + vibrato * std::sin(kTau * 5.5f * t) * std::min(t / 0.15f, 1.0f);
        const float phase = kTau * hz * t * wobble;
        return (0.7f * Triangle(phase) + 0.3f * Square(phase)) * Envelope(t, 0.006f, length * 0.8f) *
               Tail(t, length);
    };
}

std::vector<float> Win() {
    Track track;
    const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const float length = i == 3 ? 0.6f : 0.14f;
        track.Add(0.11f * static_cast<float>(i), length, Note(notes[i], length, i == 3 ? 0.006f : 0));
    }
    // The closing chord under the top note.
    for (float hz : {523.25f, 659.25f, 783.99f}) {
        const auto note = Note(hz, 0.6f, 0.004f);
        track.Add(0.33f, 0.6f, [=](float t) { return 0.3f * note(t); });
    }
    return track.Take(0.6f);
}

std::vector<float> Loss() {
    Track track;
    const float notes[4] = {392.0f, 369.99f, 349.23f, 329.63f};  // G4 F#4 F4 E4
    for (int i = 0; i < 4; ++i) {
        const float length = i == 3 ? 0.8f : 0.28f;
        const auto note = Note(notes[i], length, i == 3 ? 0.02f : 0.004f);
        Filter muted;
        track.Add(0.3f * static_cast<float>(i), length, [=](float t) mutable {
            muted.Feed(note(t) + 0.4f * Saw(kTau * notes[i] * t) * Tail(t, length), 900, 1.0f);
            return muted.Low() * Tail(t, length);
        });
    }
    return track.Take(0.55f);
}

std::vector<float> Star() {
    Track track;
    track.Add(0, 0.35f, Note(1318.5f, 0.35f, 0.003f));  // E6
    track.Add(0.06f, 0.45f, Note(1975.5f, 0.45f, 0.003f));  // B6
    // A glint on top: a high sine that fades fast.
    track.Add(0.06f, 0.2f, [](float t) {
        return 0.25f * std::sin(kTau * 3951 * t) * Envelope(t, 0.002f, 0.05f) * Tail(t, 0.2f);
    });
    return track.Take(0.5f);
}

}  // namespace

void EffectSynth::ScaleToPeak(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0)
        for (float& s : samples) s *= peak / loudest;
}

const std::vector<std::string_view>& EffectSynth::Names() {
    static const std::vector<std::string_view> names{"join", "coin",      "cut", "saw", "splash",
                                                     "fuse", "explosion", "win", "loss", "star"};
    return names;
}

std::vector<float> EffectSynth::Make(std::string_view name) {
    using Maker = std::vector<float> (*)();
    static const Maker makers[] = {Join, Coin, Cut, SawBite, Splash, Fuse, Explosion, Win, Loss, Star};
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return makers[i]();
    return {};
}

}  // namespace cf
