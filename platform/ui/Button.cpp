/*
 * Loads a button's bindings from data, refusing unregistered action names, and on a click runs the
 * bindings and then the listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"
#include "platform/ui/ButtonActions.h"

namespace cf {

void ButtonBinding::Describe(TypeBuilder<ButtonBinding>& t) {
    t.Field("target", &ButtonBinding::target).Field("action", &ButtonBinding::action);
    t.Field("argument", &ButtonBinding::argument);
}

void FieldCodec<ButtonBinding>::Read(ButtonBinding& value, const Json& json, LoadContext& ctx) {
    // The fields are read first because the check needs the action's name; an empty name is looked
    // up like any other.
    RecordCodec<ButtonBinding>::Read(value, json, ctx);
    if (ButtonActions::Find(value.action))
        return;
    ctx.Push("action");
    ctx.Fail("unknown button action '" + value.action + "'");
    ctx.Pop();
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
}

void Button::Click() {
    // Copies: a binding or listener may change this button's lists, or destroy it.
    std::vector<ButtonBinding> bindings = onClick;
    std::vector<std::function<void()>> listeners = listeners_;
    // Each target is resolved just before its own binding runs, so one that is gone by then
    // reaches the action as null.
    for (const ButtonBinding& binding : bindings)
        ButtonActions::Invoke(binding.action, binding.target.Get(), binding.argument);
    for (const auto& listener : listeners) listener();
}

CF_REGISTER_COMPONENT(Button)

template struct RecordCodec<ButtonBinding>;

}  // namespace cf
