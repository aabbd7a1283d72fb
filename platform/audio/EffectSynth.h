#pragma once
// The game's short sound effects, made by code: no sound file is read. Each effect is mono samples
// in -1..1 at kSampleRate, the same on every call (noise comes from a fixed-seed RandomStream).
//
//   "join"       two quick rising notes, a person linking to the chain
//   "coin"       a bright two-note chime
//   "cut"        a blade's swish with a short metal ring
//   "saw"        a grinding, buzzing bite
//   "splash"     a wash of water with bubbles
//   "fuse"       two seconds of hissing, crackling fuse
//   "explosion"  a crack and a long low boom
//   "win"        a rising major fanfare
//   "loss"       four falling notes, the last one wavering
//   "star"       a short bright chime with a sparkle, a star of the win panel filling in

#include <string_view>
#include <vector>

namespace cf {

class EffectSynth {
public:
    static constexpr int kSampleRate = 44100;

    // The effects' names, in the order above.
    static const std::vector<std::string_view>& Names();
    // The effect's samples; empty for a name that is not one of them.
    static std::vector<float> Make(std::string_view name);
    // Scales `samples` so that the loudest is `peak`; silence stays silent.
    static void ScaleToPeak(std::vector<float>& samples, float peak);
};

}  // namespace cf
