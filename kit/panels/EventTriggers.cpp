/*
 * Polls three debug keys each frame and raises the matching hub events.
 */
#include "kit/panels/EventTriggers.h"

#include "kit/hub/Observer.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void EventTriggers::OnFrame() {
    const Input& input = GetWorld().Get<Input>();
    bool win = input.GetKeyDown("a");
    bool lose = input.GetKeyDown("s");
    bool praise = input.GetKeyDown("w");
    if (!win && !lose && !praise)
        return;
    // Without a hub the key press is dropped and the praise counter stays where it was.
    Observer* hub = Observer::Instance();
    if (!hub)
        return;
    if (win)
        hub->OnWinLevel.Raise();
    if (lose)
        hub->OnLoseLevel.Raise();
    if (praise) {
        // Advanced before use: from 1 the first press sends 2, the next 3, then 4 wraps to 1, so 0
        // (None) is not sent.
        stimulationTypeCounter = stimulationTypeCounter + 1;
        if (stimulationTypeCounter > 3)
            stimulationTypeCounter = 1;
        hub->OnGetStimulationText.Raise(static_cast<StimulType>(stimulationTypeCounter));
    }
}

CF_REGISTER_COMPONENT(EventTriggers)

}  // namespace cf
