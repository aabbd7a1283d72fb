#pragma once
// Debug keys for trying the template screens without playing: A raises OnWinLevel, S raises
// OnLoseLevel (both directly, past the hub's end-of-level latch), W raises OnGetStimulationText with
// the next praise level (Perfect, Insane, Good, Perfect, ...). Keys that go down in the same frame all
// act, in that order.

#include "platform/core/Component.h"

namespace cf {

class EventTriggers : public Component {
public:
    static void Describe(TypeBuilder<EventTriggers>&) {}

protected:
    void OnFrame() override;

private:
    int stimulationTypeCounter = 1;
};

}  // namespace cf
