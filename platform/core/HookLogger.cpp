/*
 * Each hook passes a fixed phrase to Note, which logs it at information level behind the object's
 * label; the physics step alone can be silenced, through the described field physicsSteps.
 */
#include "platform/core/HookLogger.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace cf {

void HookLogger::Describe(TypeBuilder<HookLogger>& t) {
    t.Field("label", &HookLogger::label).Field("physicsSteps", &HookLogger::physicsSteps);
}

CF_REGISTER_COMPONENT(HookLogger)

void HookLogger::Note(const char* hook) const {
    Log::Info(label, ": ", hook);
}

void HookLogger::OnPhysicsStep() {
    if (physicsSteps)
        Note("physics step");
}

void HookLogger::OnTriggerEnter(Collider&) {
    Note("trigger enter");
}

void HookLogger::OnCollisionEnter(const Collision&) {
    Note("collision enter");
}

}  // namespace cf
