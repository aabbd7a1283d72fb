/*
 * Publishes the crowd's tuning values under their field names, each with a number range, and
 * registers Options as an asset type.
 */
#include "game/crowd/Options.h"

#include "platform/core/Registry.h"

namespace cf {

void Options::Describe(TypeBuilder<Options>& t) {
    t.Field("sensitivity", &Options::sensitivity, {0, 100})
        .Field("maxHeroSpeed", &Options::maxHeroSpeed, {0, 1e3})
        .Field("drag", &Options::drag, {0, 1e3})
        .Field("force", &Options::force, {0, 5000})
        .Field("camSpeed", &Options::camSpeed, {0, 1e3})
        .Field("othersSense", &Options::othersSense, {0, 100});
}

CF_REGISTER_ASSET(Options)

}  // namespace cf
