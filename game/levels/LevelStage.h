#pragma once
// What the levels of the game scene are shown on: the main camera and the score and coin counters.
// The level loader keeps one. The first reset notes them as the scene left them; every reset puts
// them back that way, so that a level reached by "Next level" or "Try again" starts as the first one
// did: the camera in its pose of the scene's load and without the effects a level attached to it
// (the crowd controller's setup then sets its height), the counters and their backings shown, with
// their own texts (the win sequence hides them, and the coin counter is written only when a coin is
// taken).

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace cf {

class LevelStage {
public:
    // Before a level is shown: notes the stage on the first call, puts it back on every call.
    void Reset(World& world);

private:
    struct Counter {
        Ref<Text> text;
        std::string authored;
    };

    void Note(World& world);

    bool noted_ = false;
    Ref<Object> camera_;
    Vec3 cameraPosition_;
    Quat cameraRotation_;
    std::vector<Ref<Object>> cameraChildren_;  // what the camera carries at the scene's load
    std::vector<Counter> counters_;
    std::vector<Ref<Object>> backings_;  // the counters' backings, shown again with them
};

}  // namespace cf
