// The hazards' lines of the headless summary of a crowd game: "deaths: N", the people of the scene that are
// dead, and "pieces: N", the objects torn off or cut off a level since the scene opened (platform/core/
// Debris.h counts them as they are made, so pieces already cleared away still count).

#include <string>

#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "platform/core/Component.h"
#include "platform/core/Debris.h"
#include "platform/core/World.h"
#include "platform/run/HeadlessReport.h"

namespace cf {

CF_HEADLESS_REPORTER(Hazards, [](World& world, std::vector<std::string>& lines) {
    if (!world.FindComponent<PeopleControlManager>())
        return;
    int deaths = 0;
    for (GuyScript* guy : world.FindComponents<GuyScript>()) deaths += guy->isDead ? 1 : 0;
    const Debris* debris = world.TryGet<Debris>();
    lines.push_back("deaths: " + std::to_string(deaths));
    lines.push_back("pieces: " + std::to_string(debris ? debris->Made() : 0));
})

}  // namespace cf
