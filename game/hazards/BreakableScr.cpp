/*
 * OnStart prepares the platform's kinematic body and the swing's centre and period, and `usable`
 * tells OnFrame whether they hold. A swing is computed in OnFrame from `t` alone and writes the
 * position directly. A slide is split in two: PushBack sets `dir` and switches `move` on and off
 * by time, while OnFrame does the moving.
 */
#include "game/hazards/BreakableScr.h"

#include <cmath>

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace cf {

void BreakableScr::Describe(TypeBuilder<BreakableScr>& type) {
    type.Field("platform", &BreakableScr::platform)
        .Field("speed", &BreakableScr::speed, {0.001, 1000})
        .Field("distance", &BreakableScr::distance, {0.001, 1e4})
        .Field("sinus", &BreakableScr::sinus)
        .Field("push", &BreakableScr::push);
}

void BreakableScr::OnStart() {
    if (!platform) {
        Log::Warning("BreakableScr on \"", GetObject().Name(), "\" has no platform to move");
        return;
    }
    rb = platform->GetComponent<RigidBody>();
    if (rb)
        Log::Warning("BreakableScr on \"", GetObject().Name(), "\": the platform \"", platform->Name(),
                     "\" has a rigid body of its own; the component drives that one");
    else
        rb = &platform->AddComponent<RigidBody>();
    rb->SetKinematic(true);
    // The centre lies half of `distance` behind the placed position, so the swing's first offset,
    // cos(0) = 1 times half, lands where the platform was placed.
    startLoc = platform->Position() - platform->Forward() * distance / 2;
    T = distance / speed;
    // A zero speed makes T infinite or not a number, so the result is tested as well as the
    // inputs.
    usable = speed > 0 && distance > 0 && std::isfinite(T);
    if (!usable)
        Log::Warning("BreakableScr on \"", GetObject().Name(), "\" has speed ", speed, " and distance ",
                     distance, "; both must be positive, so the platform stays where it is");
}

void BreakableScr::RemoveTrigger() {
    if (auto* own = GetObject().GetComponent<Collider>())
        Destroy(*own);
}

void BreakableScr::OnTriggerEnter(Collider& other) {
    if (sinus) {
        RemoveTrigger();
        return;
    }
    auto* guy = other.GetObject().GetComponentInParent<GuyScript>();
    auto* own = GetObject().GetComponent<Collider>();
    if (!guy || !Crowd::Get().IsInGroup(*guy) || !own || own->DestroyRequested())
        return;  // a spent trigger starts no second slide in the step that spent it
    RemoveTrigger();
    StartRoutine(PushBack());
}

Routine BreakableScr::PushBack() {
    co_await WaitSeconds(push ? 0.05 : 0.2);
    // The platform is a Ref checked again here because it may have been destroyed during the wait.
    if (!platform)
        co_return;
    dir = push ? -platform->Forward() : platform->Forward();
    const float d = distance / speed;
    Log::Info("dt is ", d);
    move = true;
    co_await WaitSeconds(d);
    move = false;
}

void BreakableScr::OnFrame() {
    if (!usable || !platform || !rb)
        return;
    const float dt = GetWorld().FrameTime();
    if (sinus) {
        // Starting over at 0 is smooth because the cosine is 1 at both ends of the period. With
        // distance 4 and speed 2, T is 2 s and t = 1 puts the platform 4 units behind its start.
        if (t + dt > T)
            t = 0;
        else
            t += dt;
        platform->SetPosition(startLoc + platform->Forward() * (distance / 2) * std::cos(2 * kPi * t / T));
    }
    if (move)
        rb->MovePosition(rb->MoveTarget() - speed * dir * dt);
}

CF_REGISTER_COMPONENT(BreakableScr)

}  // namespace cf
