/*
 * Binds six tuning values to the field names they are read by, and registers their holder as an
 * asset type.
 */
#include "crowd/Options.h"

namespace cf {

void Options::Describe(TypeBuilder<Options>& t) {
    t.Field("sensitivity", &Options::sensitivity)
        .Field("maxHeroSpeed", &Options::maxHeroSpeed)
        .Field("drag", &Options::drag)
        .Field("force", &Options::force)
        .Field("camSpeed", &Options::camSpeed)
        .Field("othersSense", &Options::othersSense);
}

CF_REGISTER_ASSET(Options)

}  // namespace cf
