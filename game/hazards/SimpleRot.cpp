/*
 * Computes the yaw afresh from the game clock, so no angle is stored and no frame-rate error
 * builds up.
 */
#include "game/hazards/SimpleRot.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void SimpleRot::OnFrame() {
    const float g = static_cast<float>(GetWorld().GameTime());
    GetObject().SetRotation(Quat::AngleAxis(25 * std::sin(g), Vec3::Up()));
}

CF_REGISTER_COMPONENT(SimpleRot)

}  // namespace cf
