/*
 * The speed is read once, at creation, so a later change to `camSpeed` has no effect here; at
 * speed 3 a 0.02 s frame lowers the object by 0.06.
 */
#include "game/hazards/ConstMove.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void ConstMove::Describe(TypeBuilder<ConstMove>& t) {
    t.Field("gameOptions", &ConstMove::gameOptions);
}

void ConstMove::OnCreate() {
    if (gameOptions)
        speed = gameOptions->camSpeed;
}

void ConstMove::OnFrame() {
    Object& self = GetObject();
    self.SetPosition(self.Position() + Vec3{0, -1, 0} * speed * GetWorld().FrameTime());
}

CF_REGISTER_COMPONENT(ConstMove)

}  // namespace cf
