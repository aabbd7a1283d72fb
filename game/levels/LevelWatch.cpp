/*
 * Runs each frame end through gates in a fixed order: no controller stops it, a changed controller
 * clears the records, the press and win times are latched once, and only a frame still in play
 * passes its lowest height to the stall detector.
 */
#include "game/levels/LevelWatch.h"

#include <algorithm>

#include "game/crowd/Crowd.h"
#include "game/crowd/PeopleControlManager.h"

namespace cf {
std::optional<float> LevelWatch::LowestMember(const PeopleControlManager& crowd) {
    std::optional<float> lowest;
    // Empty references are skipped; the first live one seeds the minimum.
    for (const Ref<Object>& hips : crowd.Hips())
        if (hips)
            lowest = std::min(lowest.value_or(hips->Position().y), hips->Position().y);
    return lowest;
}

void LevelWatch::EndFrame() {
    const Crowd& crowd = Crowd::Get();
    PeopleControlManager* controller = crowd.Controller();
    if (!controller)
        return;
    if (watched_.Get() != controller) {
        watched_ = controller;
        pressedAt_.reset();
        wonAt_.reset();
        stalls_ = StallDetector();
    }
    const double now = world_.GameTime();
    if (controller->IsGame() && !pressedAt_)
        pressedAt_ = now;
    // Taken before the return below, which a win triggers, so the win's time is still recorded.
    if (crowd.Won() && !wonAt_)
        wonAt_ = now;
    if (!pressedAt_ || crowd.Won() || controller->Lost() || controller->Released())
        return;
    if (std::optional<float> lowest = LowestMember(*controller))
        stalls_.Sample(now, *lowest);
}

}  // namespace cf
