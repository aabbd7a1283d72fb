#pragma once
// Watches the chain of the level being played, once per frame at its end: when play started (the
// first press), when the win was declared, and the stalls of the chain between the first press and
// the win, the loss or the release (StallDetector.h). A level's LevelStars creates the watch, so
// every level that awards stars is watched; the headless summary and the level report read it.
// A new crowd controller (a level shown again or replaced) starts the watch over.

#include <optional>

#include "game/levels/StallDetector.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace cf {

class PeopleControlManager;

class LevelWatch : public System {
public:
    explicit LevelWatch(World& world) : world_(world) {}
    // At the end of the frame, after every engine system (scene loads included) and the crowd census.
    SystemPlace Order() const override { return SystemPlace::AtEnd(2); }
    void EndFrame() override;

    // Game time of the first press and of the win, when they happened.
    // The lowest hips height of the chain, or none when it is empty.
    static std::optional<float> LowestMember(const PeopleControlManager& crowd);

    std::optional<double> PressedAt() const { return pressedAt_; }
    std::optional<double> WonAt() const { return wonAt_; }
    const StallDetector& Stalls() const { return stalls_; }

private:
    World& world_;
    Ref<PeopleControlManager> watched_;
    std::optional<double> pressedAt_;
    std::optional<double> wonAt_;
    StallDetector stalls_;
};

}  // namespace cf
