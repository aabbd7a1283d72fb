#pragma once
// A moving platform. With `sinus` it swings along its own forward axis from the first frame on:
// position = startLoc + forward * distance / 2 * cos(2 pi t / T), which starts at its placed position,
// reaches `distance` behind it after half a period and comes back, with the period T = distance /
// speed; the first entry into the component's trigger, by anything, only removes the trigger.
// Otherwise it waits for a chain member to enter the trigger, which removes the trigger and starts
// PushBack: after 0.2 s (0.05 s with `push`) the platform slides at `speed` for distance / speed
// seconds, backwards against its forward direction (forwards with `push`), as kinematic moves of the
// rigid body the component adds to it. People outside the chain, and the dead, start nothing.
//
// The platform must not carry a rigid body of its own (when it does, the component warns and drives
// that one). `speed` and `distance` must be positive: a data file with either at 0 or below fails to
// load, and a platform left at 0 (the default) warns once at start and stays where it is.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/physics/RigidBody.h"

namespace cf {

class BreakableScr : public Component {
public:
    Ref<Object> platform;
    float speed = 0;     // units per second
    float distance = 0;  // units
    bool sinus = false;
    bool push = false;
    float t = 0;        // time within the current swing
    float T = 0;        // swing period and slide time, distance / speed
    Vec3 startLoc;      // the swing's centre
    bool move = false;  // a one-off slide is running
    Vec3 dir;           // the platform moves along -dir
    Ref<RigidBody> rb;

    // Called after a physics step for each collider that entered the component's trigger.
    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<BreakableScr>& type);

protected:
    // Adds the kinematic body to the platform and sets the swing's centre and period.
    void OnStart() override;
    void OnFrame() override;

private:
    bool usable = false;  // a platform with a finite, positive period

    void RemoveTrigger();
    Routine PushBack();
};

}  // namespace cf
