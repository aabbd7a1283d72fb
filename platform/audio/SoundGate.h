#pragma once
// Decides which requested sounds start, so that one sound asked for again and again does not pile
// up in the mix: a body lying in water touches it anew many times a second, and each touch asks for
// a splash. One sound starts at most once every kSoundGap seconds, and from one source at most once
// every kSourceGap seconds; a source is a place, and sounds of one name asked for within
// kSourceRadius of each other come from the same one. A sound without a place has no source but
// itself. Requests that do not start are dropped, not delayed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace cf {

class SoundGate {
public:
    static constexpr double kSoundGap = 0.05;
    static constexpr double kSourceGap = 0.5;
    static constexpr float kSourceRadius = 1;

    // Whether `sound`, asked for at `where` (none: no place) at `now` seconds, may start; a sound that
    // may is noted as started then. Times only go forward.
    bool Admit(std::string_view sound, std::optional<Vec3> where, double now);

private:
    struct Start {
        std::string sound;
        std::optional<Vec3> where;
        double at;
    };
    std::vector<Start> recent_;  // the starts of the last kSourceGap seconds
};

}  // namespace cf
