#pragma once
// A pad that throws people straight up. Each collider of a person (any person: in the chain or not,
// alive or dead) that enters the pad's trigger starts its own Throw, with no guard against repeats:
// one frame later the pad's animator plays "TrampolineAnim" from its start, and every rigid body of
// the person (on its object and active descendants) gets the vertical speed `force`, keeping its
// horizontal speed. The vertical speed is replaced, not added to.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace cf {

class GuyScript;

class Trampoline : public Component {
public:
    float force = 0;  // vertical speed given, units per second
    Ref<Animator> anim;

    // Called after a physics step for each collider that entered the pad's trigger.
    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<Trampoline>& t);

private:
    Routine Throw(Ref<GuyScript> guy);
};

}  // namespace cf
