#pragma once
// Mixes the sounds that are playing into the sound device's buffers. Sounds are mono samples at
// EffectSynth::kSampleRate; the output is interleaved stereo at that rate, the same on both sides.
//
// Play is called on the main thread, Mix on the device's thread: a lock keeps them apart, held only
// to add a voice or to mix one buffer. At most kVoices sounds play at once; a sound started beyond
// that takes the place of the one nearest its end. The sum is scaled by the master volume and kept
// at or below kPeak by a limiter: a sample that would go above it turns the gain down at once, just
// enough, and the gain comes back up over about kRelease seconds. Many loud sounds at once are thus
// turned down together, never squashed against full scale.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace cf {

class Mixer {
public:
    static constexpr std::size_t kVoices = 16;
    static constexpr float kPeak = 0.8f;
    static constexpr float kRelease = 0.15f;

    // Starts `samples` at `volume` (1 as made).
    void Play(std::shared_ptr<const std::vector<float>> samples, float volume);
    // Writes `frames` stereo frames into `out` (2 * frames floats) and moves the voices on; sounds that
    // end are dropped.
    void Mix(float* out, std::size_t frames);

    std::size_t Playing() const;
    void SetVolume(float volume);

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        std::size_t at = 0;
        float volume = 1;
    };

    mutable std::mutex lock_;
    std::vector<Voice> voices_;
    float volume_ = 0.8f;
    float gain_ = 1;  // the limiter's, carried from one buffer to the next
};

}  // namespace cf
