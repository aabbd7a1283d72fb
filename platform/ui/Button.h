#pragma once
// A clickable user-interface element. A click is a press and a release of the pointer that both land
// on this button (on its object or on an element below it that catches the pointer, such as its
// image or label), while the button is active, enabled and interactable. The event system delivers
// clicks in the frame's input phase (before start hooks and physics).
//
//   {"type": "Button", "onClick": [{"target": "/Canvas", "action": "UIManager.StartGame"},
//                                  {"target": "", "action": "Slider.SetValue", "argument": 3}]}
//
// onClick lists authored bindings (platform/ButtonActions.h): `target` is a path from the file's root
// ("" the root itself), `action` a registered action name, `argument` a number for actions that take
// one. Code adds listeners with AddListener. A click runs the bindings in order, then the listeners in
// the order they were added; listeners added during a click run from the next click on.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

struct ButtonBinding {
    Ref<Object> target;
    std::string action;
    float argument = 0;

    static void Describe(TypeBuilder<ButtonBinding>& t);
};

// A binding naming an action that is not registered fails the load.
template <>
struct FieldCodec<ButtonBinding> : RecordCodec<ButtonBinding> {
    static void Read(ButtonBinding& value, const Json& json, LoadContext& ctx);
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // Runs the click's bindings and listeners now, whatever the button's state.
    void Click();

    static void Describe(TypeBuilder<Button>& t);

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace cf
