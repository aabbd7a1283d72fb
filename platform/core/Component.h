#pragma once
// The base of the behaviours attached to scene objects, with the hooks the frame calls on them
// (see World.h for the frame order).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/ComponentHooks.h"
#include "platform/core/Ref.h"

namespace cf {

class World;
class Object;
class Collider;
struct Collision;
class Routine;
template <class T>
class TypeBuilder;  // Registry.h: the field table a type's Describe fills

// A behaviour attached to a scene object. The engine calls the hooks below at fixed points of the
// frame (see the frame order above); all calls come on the main thread.
class Component : public Tracked {
public:
    ~Component() override;

    Object& GetObject() const { return *object_; }
    World& GetWorld() const;

    // The component's own switch. Hooks run only while it is enabled and its object is active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy was called; the component still reads as present until the end of the frame.
    bool DestroyRequested() const { return destroying_; }

    // The first component of type T on this component's object (defined in Object.h: include it
    // where this is called).
    template <class T>
    T* GetComponent() const;

    // Runs `routine` at once until its first suspension; it then belongs to this component and
    // ends when the component's object is deactivated or destroyed.
    void StartRoutine(Routine routine);

    // The registered type name (empty for components created only in code).
    std::string_view TypeName() const;

protected:
    Component() = default;

    // Once, when the component first becomes active in the hierarchy (at creation when its object
    // is active, otherwise at the object's first activation). Other components of the same copy
    // already exist, but may not have had their own OnCreate yet.
    virtual void OnCreate() {}
    // Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    // Once, before the component's first physics step or frame hook.
    virtual void OnStart() {}
    // Once per physics step, before the physics world advances.
    virtual void OnPhysicsStep() {}
    // Once per frame.
    virtual void OnFrame() {}
    // Once per frame in the overlay pass (immediate-mode debug drawing).
    virtual void OnOverlay() {}
    // Each time the component stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    // Once, when the component or its object is really destroyed, if OnCreate ran.
    virtual void OnDestroy() {}

public:
    // Contact hooks, called after the physics world has stepped. `other` is the collider of the
    // other party. The scene may be changed from here: destructions stay deferred to the frame end.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The contact hooks its type overrides (a mask of kTriggerEnterHook...); all of them for a type not
    // registered.
    std::uint8_t ContactHooks() const { return contactHooks_; }
    // The frame hooks its type overrides (a mask of kPhysicsStepHook...); all of them for a type not
    // registered. The frame loop visits a component only in the passes of these hooks.
    std::uint8_t FrameHooks() const { return frameHooks_; }

private:
    friend class World;
    friend class Object;
    void Attached(Object& object);

    Object* object_ = nullptr;
    std::uint8_t contactHooks_ = kAllContactHooks;
    std::uint8_t frameHooks_ = kAllFrameHooks;
    bool enabled_ = true;
    bool created_ = false;     // OnCreate ran
    bool started_ = false;     // OnStart ran
    bool active_ = false;      // OnEnable ran without a matching OnDisable
    bool destroying_ = false;  // Destroy was requested
    int routineCount_ = 0;
    // While started and active: its index in the world's list of each frame hook it overrides.
    std::size_t activeSlots_[3] = {0, 0, 0};  // by World::HookPass
};

// The form of World::Destroy and World::DestroyImmediate that finds the world through the target.
void Destroy(Component& c);
void DestroyImmediate(Component& c);

}  // namespace cf
