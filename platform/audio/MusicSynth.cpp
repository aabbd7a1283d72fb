#include "platform/audio/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/audio/EffectSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Math.h"
#include "platform/core/RandomStream.h"

namespace cf {
namespace {

constexpr float kRate = static_cast<float>(EffectSynth::kSampleRate);
constexpr float kTau = 2 * kPi;

float Hz(int midiNote) {
    return 440 * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12);
}

// A loop being written: notes are added into a stereo ring of a fixed length, a note running past
// the end going on at the start.
class Loop {
public:
    Loop(float bpm, int bars)
        : beat_(60 / bpm),
          frames_(static_cast<std::size_t>(std::lround(static_cast<float>(bars) * 4 * beat_ * kRate))),
          samples_(2 * frames_, 0.0f) {}

    float Beat() const { return beat_; }

    // Adds `voice(t)` (t in seconds from the note's start) for `beats` from `startBeat` on, placed at
    // `pan` (-1 left .. 1 right) at `level`.
    void Add(float startBeat, float beats, float pan, float level, const std::function<float(float)>& voice) {
        const auto first = static_cast<std::size_t>(std::lround(startBeat * beat_ * kRate));
        const auto count = std::min(static_cast<std::size_t>(beats * beat_ * kRate), frames_);
        const Mixer::StereoGains gains = Mixer::Gains(pan);
        const float left = level * gains.left, right = level * gains.right;
        for (std::size_t i = 0; i < count; ++i) {
            const float s = voice(static_cast<float>(i) / kRate);
            const std::size_t at = (first + i) % frames_;
            samples_[2 * at] += s * left;
            samples_[2 * at + 1] += s * right;
        }
    }

    // A ping-pong echo `beats` late, each repeat `feedback` as loud and on the other side; the ring
    // makes the echoes of the end sound at the start.
    void Echo(float beats, float feedback, int repeats) {
        const auto delay = static_cast<std::size_t>(std::lround(beats * beat_ * kRate)) % frames_;
        std::vector<float> wet = samples_;
        float gain = 1;
        for (int r = 1; r <= repeats; ++r) {
            gain *= feedback;
            const std::size_t shift = delay * static_cast<std::size_t>(r) % frames_;
            const bool swap = r % 2 == 1;
            for (std::size_t i = 0; i < frames_; ++i) {
                const std::size_t to = (i + shift) % frames_;
                wet[2 * to] += gain * samples_[2 * i + (swap ? 1 : 0)];
                wet[2 * to + 1] += gain * samples_[2 * i + (swap ? 0 : 1)];
            }
        }
        samples_ = std::move(wet);
    }

    std::vector<float> Take(float peak) {
        EffectSynth::ScaleToPeak(samples_, peak);
        return std::move(samples_);
    }

private:
    float beat_;  // seconds
    std::size_t frames_;
    std::vector<float> samples_;
};

// Ends a note of `seconds` with a short fade, so that it stops without a click.
float Tail(float t, float seconds) {
    return std::clamp((seconds - t) / 0.02f, 0.0f, 1.0f);
}

float Attack(float t, float seconds) {
    return std::min(t / seconds, 1.0f);
}

// `harmonics` partials of `hz`, the k-th at 1/k^tilt, each decaying `decay` times faster than the
// one below: bright at the strike, mellow after. The k-th partial's sine comes from the two below it
// (sin kx = 2 cos x sin (k-1)x - sin (k-2)x), its decay from the one below: one sine, one cosine and
// one exponential a sample.
class Partials {
public:
    Partials(float hz, int harmonics, float tilt, float decay) : hz_(hz), decay_(decay) {
        for (int k = 1; k <= harmonics; ++k) weights_.push_back(std::pow(static_cast<float>(k), -tilt));
    }
    float operator()(float t) const {
        const float x = kTau * hz_ * t, twoCos = 2 * std::cos(x), fall = std::exp(-t * decay_);
        float below = 0, current = std::sin(x), envelope = fall, sum = 0;
        for (float weight : weights_) {
            sum += weight * current * envelope;
            const float next = twoCos * current - below;
            below = current;
            current = next;
            envelope *= fall;
        }
        return sum;
    }

private:
    float hz_, decay_;
    std::vector<float> weights_;
};

using Instrument = std::function<float(float)> (*)(float hz, float seconds);

std::function<float(float)> Pluck(float hz, float seconds) {
    return [=, partials = Partials(hz, 6, 1.2f, 2.5f)](float t) {
        return partials(t) * Attack(t, 0.003f) * Tail(t, seconds);
    };
}

std::function<float(float)> MetalPluck(float hz, float seconds) {
    return [=](float t) {
        const float bend = 1.6f * std::exp(-t / 0.08f);
        return std::sin(kTau * hz * t + bend * std::sin(kTau * hz * 2.01f * t)) * std::exp(-t / 0.18f) *
               Attack(t, 0.002f) * Tail(t, seconds);
    };
}

std::function<float(float)> ElectricPiano(float hz, float seconds) {
    return [=](float t) {
        const float tine = 1.5f * std::exp(-t / 0.35f);
        return std::sin(kTau * hz * t + tine * std::sin(kTau * hz * t)) * std::exp(-t / 1.2f) *
               Attack(t, 0.004f) * Tail(t, seconds);
    };
}

std::function<float(float)> Bell(float hz, float seconds) {
    return [=](float t) {
        const float strike = 2.2f * std::exp(-t / 0.4f);
        return std::sin(kTau * hz * t + strike * std::sin(kTau * hz * 3.5f * t)) * std::exp(-t / 1.1f) *
               Attack(t, 0.002f) * Tail(t, seconds);
    };
}

// Two slightly detuned soft saws (a few partials each) with a slow swell and a wavering pitch.
std::function<float(float)> Pad(float hz, float seconds) {
    return [=, low = Partials(hz, 5, 1.0f, 0), high = Partials(hz * 1.004f, 5, 1.0f, 0)](float t) {
        // The lower saw wavers a little, in time (its phase), against the steady upper one.
        const float body = low(t + 0.003f / (kTau * 0.7f) * std::sin(kTau * 0.7f * t)) + high(t);
        return body * Attack(t, seconds * 0.3f) * std::clamp((seconds - t) / (seconds * 0.3f), 0.0f, 1.0f);
    };
}

std::function<float(float)> SoftBass(float hz, float seconds) {
    return [=](float t) {
        return (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2 * hz * t)) * std::exp(-t / 0.6f) *
               Attack(t, 0.01f) * Tail(t, seconds);
    };
}

std::function<float(float)> SquareBass(float hz, float seconds) {
    return [=, partials = Partials(hz, 7, 1.0f, 1.5f)](float t) {
        return partials(t) * Attack(t, 0.004f) * Tail(t, seconds);
    };
}

std::function<float(float)> Kick(float, float seconds) {
    return [=](float t) {
        const float tau = 0.04f;  // the pitch falls from 130 to 45 Hz
        const float phase = kTau * (45 * t + 85 * tau * (1 - std::exp(-t / tau)));
        return std::sin(phase) * std::exp(-t / 0.15f) * Tail(t, seconds);
    };
}

// Noise made bright by taking each sample's difference from the last: a hat or a shaker.
std::function<float(float)> Hat(RandomStream& noise, float decay) {
    return [&noise, decay, last = 0.0f](float t) mutable {
        const float n = noise.Range(-1.0f, 1.0f), out = n - last;
        last = n;
        return out * std::exp(-t / decay) * Attack(t, 0.001f);
    };
}

// The chords of a theme, one a bar, as MIDI notes (root, third, fifth).
using Chords = std::vector<std::array<int, 3>>;

void Arpeggio(Loop& loop, const Chords& chords, Instrument instrument, float steps, float pan, float level) {
    const int perBar = static_cast<int>(4 * steps);
    static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (int i = 0; i < perBar; ++i) {
            const int note = chords[bar][static_cast<std::size_t>(pattern[i % 8])] + 12 * (i % 8 >= 4);
            loop.Add(static_cast<float>(bar) * 4 + static_cast<float>(i) / steps, 1.5f / steps, pan, level,
                     instrument(Hz(note), 1.5f / steps * loop.Beat()));
        }
}

void Bass(Loop& loop, const Chords& chords, Instrument instrument, const std::vector<float>& beats,
          float length, float level) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (float beat : beats)
            loop.Add(static_cast<float>(bar) * 4 + beat, length, 0, level,
                     instrument(Hz(chords[bar][0] - 24), length * loop.Beat()));
}

void Sustain(Loop& loop, const Chords& chords, Instrument instrument, const std::vector<float>& beats,
             float length, float level) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (float beat : beats)
            for (std::size_t voice = 0; voice < 3; ++voice)
                loop.Add(static_cast<float>(bar) * 4 + beat, length, 0.6f * (static_cast<float>(voice) - 1),
                         level, instrument(Hz(chords[bar][voice]), length * loop.Beat()));
}

struct Drums {
    std::vector<float> kicks;  // beats of a bar
    std::vector<float> hats;
    float kickLevel, hatLevel, hatDecay;
};
void Drum(Loop& loop, std::size_t bars, const Drums& drums, RandomStream& noise) {
    for (std::size_t bar = 0; bar < bars; ++bar) {
        const float start = static_cast<float>(bar) * 4;
        for (float beat : drums.kicks) loop.Add(start + beat, 1, 0, drums.kickLevel, Kick(0, loop.Beat()));
        for (std::size_t i = 0; i < drums.hats.size(); ++i)
            loop.Add(start + drums.hats[i], 0.5f, i % 2 ? 0.35f : -0.35f, drums.hatLevel,
                     Hat(noise, drums.hatDecay));
    }
}

std::vector<float> Meadow() {
    const Chords chords{{60, 64, 67}, {60, 64, 67}, {57, 60, 64}, {57, 60, 64},
                        {53, 57, 60}, {53, 57, 60}, {55, 59, 62}, {55, 59, 62}};  // C C Am Am F F G G
    Loop loop(100, 8);
    RandomStream noise(3);
    Arpeggio(loop, chords, Pluck, 2, -0.4f, 0.35f);
    Bass(loop, chords, SoftBass, {0, 2.5f}, 1.5f, 0.6f);
    Sustain(loop, chords, Pad, {0}, 4, 0.05f);
    Drum(loop, chords.size(), {{0, 2}, {1, 3}, 0.5f, 0.06f, 0.03f}, noise);
    loop.Echo(0.75f, 0.35f, 3);
    return loop.Take(MusicSynth::kPeak);
}

std::vector<float> Harbour() {
    const Chords chords{{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {52, 56, 59},
                        {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};  // Am F C E Am F Dm E
    Loop loop(84, 8);
    RandomStream noise(5);
    Sustain(loop, chords, ElectricPiano, {0, 2.5f}, 1.5f, 0.3f);
    Bass(loop, chords, SoftBass, {0}, 3.5f, 0.7f);
    std::vector<float> shaker;
    for (int i = 0; i < 16; ++i) shaker.push_back(static_cast<float>(i) / 4);
    Drum(loop, chords.size(), {{}, shaker, 0, 0.03f, 0.02f}, noise);
    loop.Echo(1.5f, 0.3f, 2);
    return loop.Take(MusicSynth::kPeak);
}

std::vector<float> Foundry() {
    const Chords chords{{62, 65, 69}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67},
                        {62, 65, 69}, {62, 65, 69}, {58, 62, 65}, {57, 61, 64}};  // Dm Dm Bb C Dm Dm Bb A
    Loop loop(120, 8);
    RandomStream noise(7);
    Arpeggio(loop, chords, MetalPluck, 4, 0.4f, 0.3f);
    Bass(loop, chords, SquareBass, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}, 0.45f, 0.35f);
    Drum(loop, chords.size(), {{0, 1, 2, 3}, {0.5f, 1.5f, 2.5f, 3.5f}, 0.8f, 0.08f, 0.04f}, noise);
    return loop.Take(MusicSynth::kPeak);
}

std::vector<float> Night() {
    const Chords chords{{60, 63, 67}, {56, 60, 63}, {63, 67, 70}, {58, 62, 65}};  // Cm Ab Eb Bb
    Loop loop(70, 4);
    RandomStream noise(9);
    Sustain(loop, chords, Pad, {0}, 4.5f, 0.12f);
    const int melody[8] = {79, 75, 72, 75, 77, 74, 70, 74};  // two notes a bar, falling and lifting
    for (int i = 0; i < 8; ++i)
        loop.Add(static_cast<float>(i) * 2 + (i % 2 ? 0.5f : 0), 3, 0.3f, 0.25f,
                 Bell(Hz(melody[i]), 3 * loop.Beat()));
    Bass(loop, chords, SoftBass, {0}, 4, 0.5f);
    Drum(loop, chords.size(), {{0}, {}, 0.5f, 0, 0}, noise);
    loop.Echo(1, 0.4f, 4);
    return loop.Take(MusicSynth::kPeak);
}

}  // namespace

const std::vector<std::string_view>& MusicSynth::Themes() {
    static const std::vector<std::string_view> themes{"meadow", "harbour", "foundry", "night"};
    return themes;
}

std::vector<float> MusicSynth::Make(std::string_view theme) {
    using Maker = std::vector<float> (*)();
    static const Maker makers[] = {Meadow, Harbour, Foundry, Night};
    const auto& themes = Themes();
    for (std::size_t i = 0; i < themes.size(); ++i)
        if (themes[i] == theme)
            return makers[i]();
    return {};
}

}  // namespace cf
