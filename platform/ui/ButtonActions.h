#pragma once
// Named operations that authored buttons call. The game registers each operation a button may run
// once, at start-up, next to the operation:
//
//   // LevelManagement.cpp
//   [[maybe_unused]] static const bool cfNextLevelAction =
//       ButtonActions::Register("LevelManagement.NextLevel", &LevelManagement::NextLevel);
//
// and a scene binds a button's click to an action and a target object:
//
//   {"type": "Button", "onClick": [{"target": "", "action": "LevelManagement.NextLevel"}]}
//
// A method action runs on the first component of its class on the target object; an action with one
// numeric parameter gets the binding's `argument` converted to that parameter's type; a function
// action ignores the target. Registration must be done before data that names the action is loaded
// (the loader rejects unknown action names); registering a name again replaces its action.
//
// Built in: "Object.SetActive" activates the target object when the argument is not 0 and
// deactivates it when it is 0; "Object.ToggleActive" flips the target's own active flag. Both show
// and hide panels from data.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace cf {

class ButtonActions {
public:
    // target: the binding's target object (null when the binding has none or it is gone).
    using Action = std::function<void(Object* target, float argument)>;

    static bool Register(std::string name, Action action);
    static bool Register(std::string name, std::function<void()> function) {
        return Register(std::move(name), Action([f = std::move(function)](Object*, float) { f(); }));
    }
    template <class T, class R>
    static bool Register(std::string name, R (T::*method)()) {
        return RegisterOn<T>(std::move(name), [method](T& t, float) { (t.*method)(); });
    }
    template <class T, class R, class A>
    static bool Register(std::string name, R (T::*method)(A)) {
        return RegisterOn<T>(std::move(name),
                             [method](T& t, float arg) { (t.*method)(static_cast<A>(arg)); });
    }

    // The action of that name, or null.
    static const Action* Find(std::string_view name);
    // Runs the named action; an unknown name, a missing target or a target without the method's
    // component is logged as an error and runs nothing.
    static void Invoke(std::string_view name, Object* target, float argument);

private:
    template <class T, class Call>
    static bool RegisterOn(std::string name, Call call) {
        return Register(name, Action([name, call](Object* target, float argument) {
                            T* component = target ? target->GetComponent<T>() : nullptr;
                            if (!component) {
                                Log::Error("button action '", name,
                                           "': ", target ? "object '" + target->Name() + "'" : "no target",
                                           " has no component to run it on");
                                return;
                            }
                            call(*component, argument);
                        }));
    }
};

}  // namespace cf
