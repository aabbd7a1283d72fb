/*
 * Checks each request against the starts admitted within the last kSourceGap seconds and records
 * it only when it passes, so refused requests do not lengthen the wait.
 */
#include "platform/audio/SoundGate.h"

#include <algorithm>

namespace cf {

bool SoundGate::Admit(std::string_view sound, std::optional<Vec3> where, double now) {
    std::erase_if(recent_, [&](const Start& s) { return now - s.at >= kSourceGap; });
    const bool held = std::any_of(recent_.begin(), recent_.end(), [&](const Start& s) {
        if (s.sound != sound)
            return false;
        if (now - s.at < kSoundGap)
            return true;
        // From 0.05 to 0.5 seconds after a start, only distance blocks: 0.9 away is held, exactly
        // 1 is not.
        return where && s.where && Distance(*where, *s.where) < kSourceRadius;
    });
    if (held)
        return false;
    recent_.push_back({std::string(sound), where, now});
    return true;
}

}  // namespace cf
