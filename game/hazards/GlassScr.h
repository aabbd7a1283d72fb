#pragma once
// A glass pane. When a chain member hits it with a relative speed greater than `force`, the member
// dies (RemoveGuy), the shattered pane `breaked` is activated and each of its rigid bodies (on it and
// its active descendants) is pushed by an explosion of `power`, radius 100, centred on the member's
// main body; with `end` set the crowd is then asked whether the chain is empty (Check), and the pane
// destroys itself. Softer hits, people outside the chain, the dead and anything else leave the pane
// intact with its collider, so a later, harder hit can still break it. A pane breaks once: hits
// reported in the step that broke it are ignored.
//
// `breaked` must not lie inside the pane, which is destroyed; its pieces usually fade out with
// GlassDisapear.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cf {

class GlassScr : public Component {
public:
    float force = 1;    // breaking threshold, units per second of relative speed
    float power = 100;  // explosion force on the pieces
    Ref<Object> breaked;
    bool end = true;  // ask the crowd whether the chain is empty after the break

    // Called after a physics step for each solid contact that starts on the pane.
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(TypeBuilder<GlassScr>& t);

private:
    bool broken = false;

    void Shatter(Vec3 center);
};

}  // namespace cf
