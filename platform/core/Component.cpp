/*
 * Ties a component to its object and passes its changes of state on to the world, which runs the
 * hooks. Attached must come before the other calls here that follow object_, as it is null until
 * then.
 */
#include "platform/core/Component.h"

#include <string_view>

#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace cf {

Component::~Component() = default;

World& Component::GetWorld() const {
    return object_->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->ActiveInHierarchy();
}

void Component::Attached(Object& object) {
    object_ = &object;
    // typeid gives the most derived type, so this works only once the component is fully
    // constructed.
    const TypeInfo* info = Registry::Find(typeid(*this));
    contactHooks_ = info ? info->contactHooks : kAllContactHooks;
    frameHooks_ = info ? info->frameHooks : kAllFrameHooks;
    // Merged into the object's mask, so contact reports can pass over an object none of whose
    // components want the event.
    object.contactHooks_ |= contactHooks_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The flag changes even when the object is inactive or in the asset store; only the activation
    // is skipped then.
    enabled_ = enabled;
    World& world = GetWorld();
    if (world.IsAssetStore() || !object_->ActiveInHierarchy())
        return;
    if (enabled)
        world.ActivateComponent(*this);
    else
        world.DeactivateComponent(*this);
}

std::string_view Component::TypeName() const {
    const TypeInfo* info = Registry::Find(typeid(*this));
    return info ? std::string_view(info->name) : std::string_view();
}

void Component::StartRoutine(Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!object_->ActiveInHierarchy() || destroying_) {
        handle.destroy();  // a routine of an inactive or dying object never runs
        return;
    }
    // The owner is set before the first resume, so it is in place while the routine's body runs.
    handle.promise().owner = this;
    handle.resume();
    // A routine that ended without suspending is freed here; a suspended one keeps its frame.
    if (handle.done())
        handle.destroy();
}

void Destroy(Component& c) {
    c.GetWorld().Destroy(c);
}

void DestroyImmediate(Component& c) {
    c.GetWorld().DestroyImmediate(c);
}

}  // namespace cf
