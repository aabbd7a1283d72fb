/*
 * Takes a box from trigger entry through a timed swelling to an explosion. The trigger handler
 * filters who may light it and starts one routine, which owns the rest of the box's life: look,
 * growth, blast, effect and removal, in that order.
 */
#include "game/hazards/TNTScr.h"

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"

namespace cf {

void TNTScr::Describe(TypeBuilder<TNTScr>& t) {
    t.Field("time", &TNTScr::time, {0, 600})
        .Field("explTemplate", &TNTScr::explTemplate)
        .Field("radius", &TNTScr::radius, {0, 1000})
        .Field("power", &TNTScr::power, {-1e6f, 1e6f})
        .Field("dieDist", &TNTScr::dieDist, {0, 1000})
        .Field("explMat", &TNTScr::explMat);
}

void TNTScr::OnStart() {
    // Kept because every swelling step multiplies this base; scaling the current value instead
    // would compound the growth.
    startScale = GetObject().LocalScale();
}

void TNTScr::OnTriggerEnter(Collider& other) {
    // The flag, not the collider's removal, is what stops a second fuse.
    if (lit_)
        return;
    auto* guy = other.GetObject().GetComponentInParent<GuyScript>();
    if (!guy || guy->isDead)
        return;
    lit_ = true;
    Audio::PlayAt("fuse", GetObject().Position());
    if (auto* own = GetComponent<Collider>())
        Destroy(*own);
    StartRoutine(Explode());
}

Routine TNTScr::Explode() {
    Object& box = GetObject();
    if (auto* renderer = GetComponent<MeshRenderer>())
        renderer->SetMaterial(explMat);
    for (int i = 0; i < kSteps; ++i) {
        // Step 15 gives 1 + 0.3 * 15 / 30 = 1.15 times the base.
        box.SetLocalScale(startScale * (1 + kGrowth * static_cast<float>(i) / kSteps));
        co_await WaitSeconds(time / kSteps);
    }
    // The blast and the effect both read the box's position, so the box is destroyed last.
    Explosion();
    if (explTemplate)
        GetWorld().Instantiate(*explTemplate.Get(), box.Position(), Quat::Identity());
    Destroy(box);
}

void TNTScr::Explosion() {
    const Vec3 center = GetObject().Position();
    for (RigidBody* body : GetWorld().Get<Physics>().AllBodies()) {
        body->AddExplosionForce(power, center, radius, kUpwardsModifier, ForceMode::Force);
        // Measured to the body's object position, not to its surface, and independent of `radius`:
        // a person can be pushed without dying.
        if (Distance(body->GetObject().Position(), center) < dieDist)
            Crowd::Get().RemoveGuy(body->GetObject().GetComponentInParent<GuyScript>());
    }
}

CF_REGISTER_COMPONENT(TNTScr)

}  // namespace cf
