#pragma once
// Mixes the sounds that are playing, and a music loop under them, into interleaved stereo buffers at
// EffectSynth::kSampleRate. Effects are mono samples at that rate, each placed between the speakers
// by a pan (-1 full left, 0 centre, 1 full right) under an equal-power law (Gains); the music is a
// stereo loop played over and over, faded in when it starts and out when it stops.
//
// Play and the music calls are made on the main thread, Mix on the device's thread: a lock keeps
// them apart, held only to change a voice or to mix one buffer. At most kVoices sounds play at once;
// a sound started beyond that takes the place of the one nearest its end. The sum is scaled by the
// master volume and kept at or below kPeak on both sides by a limiter: a frame that would go above it
// turns the gain of both sides down at once, just enough, and the gain comes back up over about
// kRelease seconds. Many loud sounds at once are thus turned down together, never squashed against
// full scale, and the stereo picture stays where it was.
//
// A tap (SetTap) keeps a copy of everything mixed, for a recording of the output made on another
// thread than the mixing.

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
    static constexpr float kMusicFade = 0.5f;  // seconds to fade the music in or out

    // A sound's gain on each side. Left² + right² is 2 for every pan: a sound in the centre plays
    // as made on both sides, one at an edge 3 dB louder on its side and silent on the other.
    struct StereoGains {
        float left, right;
    };
    static StereoGains Gains(float pan);

    // Starts `samples` at `volume` (1 as made), placed at `pan` (clamped to -1..1).
    void Play(std::shared_ptr<const std::vector<float>> samples, float volume, float pan = 0);
    // Loops `stereo` (interleaved left, right) at `volume` under the effects, from its start, fading
    // in while the loop playing before fades out; the same loop again goes on where it is. Null, or
    // an empty loop, fades the music out.
    void SetMusic(std::shared_ptr<const std::vector<float>> stereo, float volume);
    // Writes `frames` stereo frames into `out` (2 * frames floats) and moves the voices on; sounds that
    // end are dropped.
    void Mix(float* out, std::size_t frames);

    std::size_t Playing() const;
    void SetVolume(float volume);

    // With `on`, every frame mixed from now on is also kept until TakeTapped takes it.
    void SetTap(bool on);
    std::vector<float> TakeTapped();

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        std::size_t at = 0;
        StereoGains gains{1, 1};
    };
    struct Music {
        std::shared_ptr<const std::vector<float>> stereo;
        std::size_t at = 0;  // the next frame
        float volume = 0;
        float fade = 0;    // 0..1, moving towards `target`
        float target = 0;  // 1 while it plays, 0 once it is to stop
    };

    void AddVoices(float* out, std::size_t frames);
    void AddMusic(Music& music, float* out, std::size_t frames);
    void Limit(float* out, std::size_t frames);

    mutable std::mutex lock_;
    std::vector<Voice> voices_;
    Music music_;
    Music fading_;  // the loop played before music_, fading out
    float volume_ = 0.8f;
    float gain_ = 1;  // the limiter's, carried from one buffer to the next
    bool tap_ = false;
    std::vector<float> tapped_;
};

}  // namespace cf
