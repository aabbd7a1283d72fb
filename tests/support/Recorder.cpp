/*
 * Registers the journal-keeping test component with the component system.
 */
#include "support/Recorder.h"

namespace cf::test {
CF_REGISTER_COMPONENT(Recorder)
}
