#pragma once
// Which of Component's contact and frame hooks a component type overrides, as masks: the engine
// passes a component over in the contact reports and frame passes of hooks its type leaves empty.

#include <cstdint>
#include <type_traits>

namespace cf {

class Component;

// The contact hooks of Component (Component.h) that a component type overrides, as a mask of these: contact
// reports pass over components and objects whose mask lacks the event's hook.
inline constexpr std::uint8_t kTriggerEnterHook = 1;
inline constexpr std::uint8_t kTriggerStayHook = 2;
inline constexpr std::uint8_t kCollisionEnterHook = 4;
inline constexpr std::uint8_t kAllContactHooks = 7;

// Whether T overrides the hook `Hook` of Component; a hook that T hides from view counts as
// overridden.
template <class T, class Hook>
constexpr bool OverridesHook(Hook T::*) {
    return true;
}
template <class Hook>
constexpr bool OverridesHook(Hook Component::*) {
    return false;
}
template <class T>
constexpr std::uint8_t ContactHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!requires { requires !OverridesHook(&T::OnTriggerEnter); })
        hooks |= kTriggerEnterHook;
    if constexpr (!requires { requires !OverridesHook(&T::OnTriggerStay); })
        hooks |= kTriggerStayHook;
    if constexpr (!requires { requires !OverridesHook(&T::OnCollisionEnter); })
        hooks |= kCollisionEnterHook;
    return hooks;
}

// The per-frame hooks of Component (Component.h) that a component type overrides, as a mask of these:
// the frame loop visits a component in a hook's pass only when its mask has that hook.
inline constexpr std::uint8_t kPhysicsStepHook = 1;
inline constexpr std::uint8_t kFrameHook = 2;
inline constexpr std::uint8_t kOverlayHook = 4;
inline constexpr std::uint8_t kAllFrameHooks = 7;

// Looks at the protected frame hooks of T from a class derived from it, where they are in view.
template <class T>
struct FrameHookProbe : T {
    static constexpr std::uint8_t Hooks() {
        std::uint8_t hooks = 0;
        if constexpr (!requires { requires !OverridesHook(&FrameHookProbe::OnPhysicsStep); })
            hooks |= kPhysicsStepHook;
        if constexpr (!requires { requires !OverridesHook(&FrameHookProbe::OnFrame); })
            hooks |= kFrameHook;
        if constexpr (!requires { requires !OverridesHook(&FrameHookProbe::OnOverlay); })
            hooks |= kOverlayHook;
        return hooks;
    }
};

// The frame hooks T overrides; all of them when T is final (no probe can derive from it) or hides
// an override from its derived classes.
template <class T>
constexpr std::uint8_t FrameHooksOf() {
    if constexpr (std::is_final_v<T>)
        return kAllFrameHooks;
    else
        return FrameHookProbe<T>::Hooks();
}

}  // namespace cf
