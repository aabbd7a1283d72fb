#pragma once
// A crumbling object: a trigger collider, an intact shell (`envelope`) and, as direct children, the
// pieces, each with a kinematic rigid body. The first person to enter (any person: in the chain or
// not, alive or dead) removes the trigger and starts BreakMe: 0.3 s later the shell is destroyed and
// every child with a rigid body turns dynamic, gets a small random velocity (a, -b, c), each of a, b,
// c drawn from [0, 0.5] in that order, and leaves the object to become a root of the scene (kept as
// debris of the level). Children without a body stay as they are. Colliders of anything else, and
// entries after the first, are ignored.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace cf {

class BreakScr : public Component {
public:
    Ref<Object> envelope;  // the intact shell

    // Called after a physics step for each collider that entered the object's trigger.
    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<BreakScr>& t);

private:
    bool triggered = false;

    Routine BreakMe();
};

}  // namespace cf
