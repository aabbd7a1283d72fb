#pragma once
// The base of the engine services that take part in the frame (see World.h for the frame's phases
// and SystemOrder.h for the order in which the systems run).

#include "platform/core/SystemOrder.h"

namespace cf {

class Object;
class World;

// An engine service that takes part in the frame: physics, input, UI, animation, drawing, scenes.
// Systems are created on first use by World::Get<T>() and run in the order of SystemOrder.
class System {
public:
    virtual ~System() = default;
    // The system's place in the frame: an engine system's own value of SystemOrder, or a place
    // beside one (SystemOrder.h).
    virtual SystemPlace Order() const = 0;
    virtual void BeginFrame() {}
    virtual void StepPhysics(float /*step*/) {}
    virtual void AdvanceFrame(float /*dt*/) {}
    virtual void Overlay() {}
    virtual void Draw() {}
    virtual void EndFrame() {}
    // Called once per object just before it is really destroyed (its components are gone already).
    virtual void OnObjectDestroyed(Object& /*object*/) {}
};

}  // namespace cf
