/*
 * Declares the pool settings that can be authored; the queue and the holder stay out because the
 * pooler fills them at run time.
 */
#include "kit/widgets/Pool.h"

#include "platform/core/Registry.h"

namespace cf {

void Pool::Describe(TypeBuilder<Pool>& t) {
    t.Field("objectTemplate", &Pool::objectTemplate).Field("nameAsTag", &Pool::nameAsTag);
    t.Field("poolTag", &Pool::poolTag).Field("autoReturn", &Pool::autoReturn);
    t.Field("autoReturnDelay", &Pool::autoReturnDelay, {0, 3600});
}

CF_REGISTER_ASSET(Pool)

}  // namespace cf
