/*
 * Polls a person's state every frame and mirrors it in a label and a body tint. OnStart caches the
 * person, label and renderer and remembers the label's original colour, which Show needs to bring
 * the label back after hiding it.
 */
#include "game/crowd/FreeMarker.h"

#include <cmath>

#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void FreeMarker::Describe(TypeBuilder<FreeMarker>& t) {
    t.Field("marker", &FreeMarker::marker)
        .Field("height", &FreeMarker::height, {-1e3, 1e3})
        .Field("bob", &FreeMarker::bob, {0, 1e3})
        .Field("bobSpeed", &FreeMarker::bobSpeed, {0, 1e3})
        .Field("deadTint", &FreeMarker::deadTint, {0, 1});
}

void FreeMarker::OnStart() {
    guy_ = GetComponent<GuyScript>();
    label_ = marker ? marker->GetComponent<TextMesh>() : nullptr;
    body_ = GetObject().GetComponentInChildren<SkinnedRenderer>();
    if (const TextMesh* label = label_.Get())
        shown_ = label->color;
    // Neighbours bob out of step: the phase follows where the person starts.
    const Vec3 start = GetObject().Position();
    // People starting at (1, 2) and (2, 2) get phases 3.5 and 5.2, so they bob 1.7 radians apart.
    phase_ = std::fmod(start.x * 1.7f + start.y * 0.9f, 6.2831853f);
    // Applies the current state at once rather than waiting for the next frame.
    OnFrame();
}

void FreeMarker::OnFrame() {
    const GuyScript* guy = guy_.Get();
    if (!guy)
        return;
    Show(!guy->isDead && !guy->isBusy && !PeopleControlManager::IsInGroup(*guy));
    if (SkinnedRenderer* body = body_.Get())
        body->tint = guy->isDead ? deadTint : Color::White();
}

void FreeMarker::Show(bool free) {
    TextMesh* label = label_.Get();
    if (!label)
        return;
    // Hiding only sets alpha to 0.
    label->color = free ? shown_ : Color{shown_.r, shown_.g, shown_.b, 0};
    if (!free)
        return;
    const float t = static_cast<float>(GetWorld().GameTime());
    label->offset = {0, height + bob * std::sin(t * bobSpeed + phase_), 0};
}

CF_REGISTER_COMPONENT(FreeMarker)

}  // namespace cf
