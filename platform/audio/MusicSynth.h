#pragma once
// The game's music, made by code: no sound file is read. Each theme is a loop of a few bars in its
// own key, tempo and instruments, as interleaved stereo samples in -1..1 at EffectSynth::kSampleRate,
// the same on every call. A loop repeats without a seam: a note still sounding at the loop's end goes
// on at its start, so the loop played over and over is the tune played forever.
//
//   "meadow"   C major, 100 beats a minute: plucked arpeggios over a soft bass and pad, light drums
//   "harbour"  A minor, 84 a minute: an electric piano's chords, a long bass, a shaker
//   "foundry"  D minor, 120 a minute: a pulsing square bass, metallic plucks, a kick on every beat
//   "night"    C minor, 70 a minute: slow wavering pads and a sparse bell, a kick once a bar
//
// The loops peak at kPeak, well below the effects, so that the music sits under them.

#include <string_view>
#include <vector>

namespace cf {

class MusicSynth {
public:
    static constexpr float kPeak = 0.22f;

    // The themes' names, in the order above; the first is the game's default.
    static const std::vector<std::string_view>& Themes();
    // The theme's loop; empty for a name that is not one of them.
    static std::vector<float> Make(std::string_view theme);
};

}  // namespace cf
