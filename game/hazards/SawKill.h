#pragma once
// A body part of a person that dies on saws. When the part's collider collides with an object
// tagged "Saw", the crowd's hit effect is left at the first contact point and the person is removed
// from the crowd (living or dead, in the chain or not); a part tagged neither "Neccessary" nor
// "HipsCollider" then logs "AAAAAAAAAA". On an object tagged "Splashable" it logs "SPLASH!!!",
// leaves a copy of the resource "Splash" at the contact point and clears the crowd's camChase, so
// that the mass spread runs from then on; nobody dies. Each part acts on its own: a person that
// hits a saw with three parts leaves three hit effects.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cf {

class SawKill : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(TypeBuilder<SawKill>&) {}

private:
    void Saw(Vec3 point);
    static void Splash(World& world, Vec3 point);
};

}  // namespace cf
