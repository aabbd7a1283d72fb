/*
 * Describes label, both references and number as fields of Recorder and registers it; the shared
 * journal stays out.
 */
#include "support/Recorder.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf::test {

void Recorder::Describe(TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("link", &Recorder::link).Field("peer", &Recorder::peer);
    t.Field("number", &Recorder::number, {-1e6, 1e6});
}

CF_REGISTER_COMPONENT(Recorder)

}  // namespace cf::test
