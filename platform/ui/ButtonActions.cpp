#include "platform/ui/ButtonActions.h"

#include <map>

#include "platform/core/Component.h"

namespace cf {
namespace {

using ActionTable = std::map<std::string, ButtonActions::Action, std::less<>>;

// Shows or hides the target object: toggles it, or sets it active when the argument is not 0. A
// binding without a live target is an error.
ButtonActions::Action ActiveAction(std::string name, bool toggle) {
    return [name = std::move(name), toggle](Object* target, float argument) {
        if (!target) {
            Log::Error("button action '", name, "': no target");
            return;
        }
        target->SetActive(toggle ? !target->ActiveSelf() : argument != 0);
    };
}

ActionTable BuiltInActions() {
    ActionTable table;
    table["Object.SetActive"] = ActiveAction("Object.SetActive", false);
    table["Object.ToggleActive"] = ActiveAction("Object.ToggleActive", true);
    return table;
}

ActionTable& Table() {
    static ActionTable table = BuiltInActions();
    return table;
}

}  // namespace

bool ButtonActions::Register(std::string name, Action action) {
    Table()[std::move(name)] = std::move(action);
    return true;
}

const ButtonActions::Action* ButtonActions::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

void ButtonActions::Invoke(std::string_view name, Object* target, float argument) {
    const Action* action = Find(name);
    if (!action) {
        Log::Error("button action '", name, "' is not registered");
        return;
    }
    Action run = *action;  // the action may register actions while it runs
    run(target, argument);
}

}  // namespace cf
