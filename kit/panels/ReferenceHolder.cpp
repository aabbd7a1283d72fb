/*
 * Lists three object references as authored fields, so that scene data can fill them in for other
 * components to read.
 */
#include "kit/panels/ReferenceHolder.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void ReferenceHolder::Describe(TypeBuilder<ReferenceHolder>& t) {
    t.Field("confettiVFX", &ReferenceHolder::confettiVFX)
        .Field("fireworkVFX", &ReferenceHolder::fireworkVFX)
        .Field("stimulText", &ReferenceHolder::stimulText);
}

CF_REGISTER_COMPONENT(ReferenceHolder)

}  // namespace cf
