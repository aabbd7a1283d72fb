/*
 * Turns its object by a fixed angle per physics step.
 */
#include "game/hazards/RotateScript.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void RotateScript::Describe(TypeBuilder<RotateScript>& t) {
    t.Field("rotationFactor", &RotateScript::rotationFactor, {-360, 360});
}

void RotateScript::OnPhysicsStep() {
    Object& self = GetObject();
    // Multiplying on the right applies the turn in the object's own frame, so a tilted object
    // spins about its tilted axis.
    self.SetRotation(self.Rotation() * Quat::AngleAxis(-rotationFactor, Vec3::Up()));
}

CF_REGISTER_COMPONENT(RotateScript)

}  // namespace cf
